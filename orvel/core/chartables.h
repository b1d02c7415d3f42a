// Character tables of the orvel library for the 256 bytes of Windows-1252:
// character classes, case mapping and the two collation orders used by
// STRING::compare and STRING::compareI. Every name comparison in the system
// goes through these tables, so they must not depend on the C locale.
#pragma once

#include <array>
#include <cstdint>

namespace orvel {

// Class bits; each byte has exactly one class.
enum CharClass : std::uint8_t {
    ccDigit = 0x01,
    ccUpper = 0x02,
    ccLower = 0x04,
    ccPunctuation = 0x08,
    ccSymbol = 0x10,
    ccSpace = 0x20,
    ccControl = 0x40,  // control characters and unassigned bytes
};

using CharTable = std::array<std::uint8_t, 256>;

extern const CharTable charClassTable;
extern const CharTable toUpperTable;
extern const CharTable toLowerTable;
// Distinct weight 0..255 per byte: NUL, digits, upper-case letters (accented
// forms after their base letter), lower-case letters, punctuation, symbols,
// white space, control characters.
extern const CharTable collationWeights;
// The case-sensitive weight of the byte's upper-case form.
extern const CharTable collationWeightsI;

inline std::uint8_t charClass(char c) { return charClassTable[static_cast<std::uint8_t>(c)]; }
inline bool isDigitChar(char c) { return charClass(c) == ccDigit; }
inline bool isUpperChar(char c) { return charClass(c) == ccUpper; }
inline bool isLowerChar(char c) { return charClass(c) == ccLower; }
inline bool isLetterChar(char c) { return (charClass(c) & (ccUpper | ccLower)) != 0; }
inline bool isSpaceChar(char c) { return charClass(c) == ccSpace; }

inline char toUpperChar(char c) { return static_cast<char>(toUpperTable[static_cast<std::uint8_t>(c)]); }
inline char toLowerChar(char c) { return static_cast<char>(toLowerTable[static_cast<std::uint8_t>(c)]); }

inline int collationWeight(char c) { return collationWeights[static_cast<std::uint8_t>(c)]; }
inline int collationWeightI(char c) { return collationWeightsI[static_cast<std::uint8_t>(c)]; }

}  // namespace orvel
