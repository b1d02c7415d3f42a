// Code lengths of a length-limited prefix code for a histogram, as deflate's
// dynamic blocks need them (at most 15 bits for literals, lengths and
// distances, 7 for the code that sends the code lengths).
#pragma once

#include <cstdint>

// Writes lengths[0..count) for the symbols' frequencies, each at most
// maxLength bits, zero for a symbol that does not occur. The code is always
// complete (the Kraft sum is exactly one), which strict decoders demand:
// when fewer than two symbols occur, the first symbols that do not occur get
// a code as well. Requires 2 <= count and count <= 2^maxLength, maxLength <= 15.
// Depends on the frequencies alone (ties broken by symbol).
void huffmanLengths(const std::uint32_t *frequencies, int count, int maxLength, std::uint8_t *lengths);
