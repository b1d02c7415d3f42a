// The library's millisecond clock: the high-resolution counter in
// milliseconds, cut to 32 bits. Time limits and the renderer's time display
// take differences of two readings in 32-bit arithmetic, which stay right
// across the wrap of the 32-bit value.
#pragma once

#include <cstdint>

namespace orvel {

std::int32_t currentMilliseconds();

// The conversion behind currentMilliseconds: counter ticks at frequency ticks
// per second as milliseconds, cut to 32 bits.
std::int32_t counterToMilliseconds(std::int64_t counter, std::int64_t frequency);

// Milliseconds from startMs to now, for time limits.
std::uint32_t millisecondsSince(std::int32_t startMs);

}  // namespace orvel
