// STRING::toUtf16: the text as NUL-terminated 16-bit units for the wide
// Windows calls (FindFirstFileW and friends). It lives with the containers
// because its result is an Array.
//
// UTF-8 text is decoded without the 4-byte limit of the Windows-1252 decoder:
// a lead byte's leading 1-bits give the sequence length (up to 7 for 0xFE).
// The byte 0xFF, which starts no sequence at all, becomes U+FFFD on its own.
// Payloads keep their low 16 bits; no surrogate pairs are formed.
#include <cstdint>

#include "orvel/containers/array.h"
#include "orvel/core/codepage.h"
#include "orvel/core/string.h"

namespace orvel {

namespace {

constexpr std::uint16_t replacementCharacter = 0xFFFD;

int leadingOnes(unsigned char byte) {
    int count = 0;
    while (count < 8 && (byte & (0x80u >> count)) != 0)
        ++count;
    return count;
}

}  // namespace

void STRING::toUtf16(Array<wchar_t> &out) const {
    out.clear();
    const std::size_t length = strlen();
    out.reserve(length);
    const auto *text = reinterpret_cast<const unsigned char *>(c_str());
    std::size_t pos = 0;
    if (getCharSet() == csUTF8) {
        while (pos < length) {
            const unsigned char lead = text[pos++];
            if (lead < 0x80) {
                out.addElement(static_cast<wchar_t>(lead));
                continue;
            }
            const int ones = leadingOnes(lead);
            if (ones == 8) {
                out.addElement(static_cast<wchar_t>(replacementCharacter));
                continue;
            }
            std::uint64_t payload = lead & (0xFFu >> (ones + 1));
            for (int i = 1; i < ones && pos < length && text[pos] >= 0x80; ++i)
                payload = (payload << 6) | (text[pos++] & 0x3Fu);
            out.addElement(static_cast<wchar_t>(payload & 0xFFFFu));
        }
    } else {
        while (pos < length) {
            const unsigned char byte = text[pos++];
            out.addElement(static_cast<wchar_t>(byte < 0x80 ? byte : cp1252ToUnicode(byte)));
        }
    }
    out.addElement(L'\0');
}

}  // namespace orvel
