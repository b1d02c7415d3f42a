// Single-character conversions between Windows-1252, Unicode and UTF-8.
// STRING builds its encodeUTF8/decodeUTF8 on these, and the text reader uses
// the decoder for its UTF-8 input, so both read malformed input identically.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvel {

// Code point of a Windows-1252 byte. The five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code points.
std::uint16_t cp1252ToUnicode(unsigned char byte);

// Windows-1252 byte of a code point; false if the code page has none.
bool unicodeToCp1252(std::uint32_t codePoint, unsigned char &byte);

// Writes the UTF-8 form of one Windows-1252 byte to out (1 to 3 bytes,
// no terminator) and returns the number of bytes written.
std::size_t encodeUtf8Byte(unsigned char byte, char out[3]);

// Number of leading 1-bits of a UTF-8 lead byte, at most 4.
int utf8LeadOnes(unsigned char lead);

// Payload bits of a lead byte with the given count of leading 1-bits.
std::uint32_t utf8LeadPayload(unsigned char lead, int leadOnes);

// Maps a decoded payload to a Windows-1252 character. The payload is reduced
// to its low 16 bits first. A payload without a byte, or one that would give
// NUL, sets conversionError and yields '?'.
char utf8PayloadToCp1252(std::uint32_t payload, bool &conversionError);

// Decodes one character from the NUL-terminated text at pos and advances pos.
// A continuation byte below 0x80 (or the end) is not consumed; it stops the
// character. Returns NUL at the end of the text (pos stays there).
// conversionError is set (never cleared) for characters Windows-1252 lacks.
char decodeUtf8Char(const char *text, std::size_t &pos, bool &conversionError);

}  // namespace orvel
