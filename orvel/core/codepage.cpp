// Windows-1252 <-> Unicode table and the single-character UTF-8 steps that
// STRING and the text reader share.
#include "orvel/core/codepage.h"

namespace orvel {

namespace {

// Code points of the bytes 0x80..0x9F; 0xA0..0xFF are the same values.
// Unassigned bytes keep their own value.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::uint16_t cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

bool unicodeToCp1252(std::uint32_t codePoint, unsigned char &byte) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        byte = static_cast<unsigned char>(codePoint);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::size_t encodeUtf8Byte(unsigned char byte, char out[3]) {
    std::uint32_t cp = cp1252ToUnicode(byte);
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

int utf8LeadOnes(unsigned char lead) {
    int ones = 0;
    while (ones < 4 && (lead & (0x80 >> ones)) != 0) ++ones;
    return ones;
}

std::uint32_t utf8LeadPayload(unsigned char lead, int leadOnes) {
    return lead & (0xFFu >> (leadOnes + 1));
}

char utf8PayloadToCp1252(std::uint32_t payload, bool &conversionError) {
    payload &= 0xFFFF;
    unsigned char byte = 0;
    if (payload < 0x80) {
        byte = static_cast<unsigned char>(payload);
    } else if (!unicodeToCp1252(payload, byte)) {
        byte = 0;
    }
    if (byte == 0) {
        conversionError = true;
        return '?';
    }
    return static_cast<char>(byte);
}

char decodeUtf8Char(const char *text, std::size_t &pos, bool &conversionError) {
    unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead == 0) return 0;
    ++pos;
    if (lead < 0x80) return static_cast<char>(lead);
    int ones = utf8LeadOnes(lead);
    std::uint32_t payload = utf8LeadPayload(lead, ones);
    for (int i = 1; i < ones; ++i) {
        unsigned char next = static_cast<unsigned char>(text[pos]);
        if (next < 0x80) break;  // not a continuation (or the end): leave it
        ++pos;
        payload = (payload << 6) | (next & 0x3Fu);
    }
    return utf8PayloadToCp1252(payload, conversionError);
}

}  // namespace orvel
