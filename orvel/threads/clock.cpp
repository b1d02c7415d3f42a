// Reads the high-resolution counter once per call; nothing is cached, so the
// clock is safe to use from any thread.
#include "orvel/threads/clock.h"

#include "orvel/os/os_threads.h"

namespace orvel {

std::int32_t currentMilliseconds() {
    const std::int64_t frequency = os::performanceFrequency();
    return counterToMilliseconds(os::performanceCounter(), frequency);
}

std::int32_t counterToMilliseconds(std::int64_t counter, std::int64_t frequency) {
    std::int64_t milliseconds = counter;
    if (frequency != 1000 && frequency > 0) {
        // Split into whole seconds and the rest, so that counter * 1000 cannot
        // overflow after a long uptime with a fast counter.
        milliseconds = counter / frequency * 1000 + counter % frequency * 1000 / frequency;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(milliseconds));
}

std::uint32_t millisecondsSince(std::int32_t startMs) {
    return static_cast<std::uint32_t>(currentMilliseconds()) - static_cast<std::uint32_t>(startMs);
}

}  // namespace orvel
