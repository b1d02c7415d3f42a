// STRING conversions between the character sets: UTF-8 <-> Windows-1252 and
// ANSI <-> OEM (through the small OS layer).
#include <cstring>

#include "orvel/core/codepage.h"
#include "orvel/core/string.h"
#include "orvel/core/string_buffer.h"
#include "orvel/os/oem.h"

namespace orvel {

STRING STRING::decodeUTF8() const {
    CharSet charSet = getCharSet();
    // csANSI is decoded too: text built from raw bytes is classified csANSI
    // as soon as it has a high byte, whatever its real encoding.
    if (isEmpty() || charSet == csASCII || charSet == csOEM) return *this;

    // Decoding never makes the text longer.
    STRING result;
    result.resize(m_buffer->length, false);
    if (result.m_buffer == nullptr) return result;
    const char *text = m_buffer->text();
    char *out = result.m_buffer->text();
    std::size_t pos = 0;
    std::size_t count = 0;
    bool error = false;
    for (char c; (c = decodeUtf8Char(text, pos, error)) != 0;) out[count++] = c;
    out[count] = 0;
    result.m_buffer->length = count;
    if (count == 0) result.resize(32, true);
    if (result.m_buffer != nullptr) result.m_buffer->charSet = csANSI;
    return result;
}

STRING STRING::encodeUTF8() const {
    if (isEmpty() || getCharSet() == csUTF8) return *this;
    const char *text = m_buffer->text();
    std::size_t encodedLength = 0;
    char sequence[3];
    for (std::size_t i = 0; i < m_buffer->length; ++i) {
        encodedLength += encodeUtf8Byte(static_cast<unsigned char>(text[i]), sequence);
    }
    STRING result;
    result.resize(encodedLength, false);
    if (result.m_buffer == nullptr) return result;
    char *out = result.m_buffer->text();
    std::size_t count = 0;
    for (std::size_t i = 0; i < m_buffer->length; ++i) {
        count += encodeUtf8Byte(static_cast<unsigned char>(text[i]), out + count);
    }
    out[count] = 0;
    result.m_buffer->length = count;
    result.m_buffer->charSet = csUTF8;
    return result;
}

STRING STRING::convertToCharset(CharSet target) const {
    CharSet source = getCharSet();
    if (m_buffer == nullptr || source == target) return *this;
    if (target != csANSI && target != csOEM && target != csUTF8) return *this;

    switch (source) {
    case csUTF8: {
        STRING ansi = decodeUTF8();
        // An empty text comes back from decodeUTF8 unchanged, still marked
        // UTF-8; converting that again would never end.
        if (target == csANSI || ansi.getCharSet() == csUTF8) return ansi;
        return ansi.convertToCharset(csOEM);
    }
    case csOEM:
    case csANSI: {
        if (target == csUTF8) {
            return source == csOEM ? convertToCharset(csANSI).encodeUTF8() : encodeUTF8();
        }
        // Same length in both code pages: one byte for one byte.
        STRING result;
        result.resize(m_buffer->length, false);
        if (result.m_buffer == nullptr) return result;
        if (source == csOEM) {
            os::oemToAnsi(m_buffer->text(), result.m_buffer->text());
        } else {
            os::ansiToOem(m_buffer->text(), result.m_buffer->text());
        }
        result.m_buffer->length = m_buffer->length;
        result.m_buffer->text()[m_buffer->length] = 0;
        result.m_buffer->charSet = target;
        return result;
    }
    default:
        return *this;
    }
}

}  // namespace orvel
