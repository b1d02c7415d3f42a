// DynamicVar: a small tagged value, the type of XML attribute values.
//
// It holds nothing, a STRING (shared with copies, like any STRING), a 64-bit
// integer, a double, or one of two raw values (32 bits or 3 bytes) that are
// copied along but have no text form. Conversion to STRING is how the rest of
// the system reads a value; the raw kinds raise InvalidConversionError there.
#pragma once

#include <cstdint>

#include "orvel/core/string.h"

namespace orvel {

class DynamicVar {
public:
    enum Tag : std::uint32_t {
        tagEmpty = 0,
        tagString = 1,
        tagInteger = 2,  // 64-bit signed
        tagDouble = 3,
        tagValue32 = 4,  // 32-bit raw value, no text form
        tagValue24 = 5,  // 3-byte raw value, no text form
    };

    DynamicVar() noexcept = default;
    DynamicVar(const STRING &text) noexcept : m_tag(tagString), m_text(text) {}
    DynamicVar(const char *text) : m_tag(tagString), m_text(text) {}
    DynamicVar(int value) noexcept { setInteger(value); }
    DynamicVar(long value) noexcept { setInteger(value); }
    DynamicVar(long long value) noexcept { setInteger(value); }
    DynamicVar(double value) noexcept { setDouble(value); }

    DynamicVar(const DynamicVar &other) noexcept = default;
    DynamicVar(DynamicVar &&other) noexcept;
    DynamicVar &operator=(const DynamicVar &other) noexcept = default;
    DynamicVar &operator=(DynamicVar &&other) noexcept;
    ~DynamicVar() = default;

    Tag getTag() const noexcept { return m_tag; }
    bool isEmpty() const noexcept { return m_tag == tagEmpty; }

    // Releases a STRING value; the tag becomes tagEmpty.
    void reset() noexcept;

    void setString(const STRING &text) noexcept;
    void setInteger(std::int64_t value) noexcept;
    void setDouble(double value) noexcept;
    void setValue32(std::uint32_t value) noexcept;
    // Keeps the low 24 bits.
    void setValue24(std::uint32_t value) noexcept;

    // The stored value; InvalidConversionError if the tag is a different one.
    std::int64_t getInteger() const;
    double getDouble() const;
    std::uint32_t getValue32() const;
    std::uint32_t getValue24() const;

    // Text form: empty for tagEmpty, the STRING itself (shared), the decimal
    // text of an integer (formatNumber) or a double (formatFloat);
    // InvalidConversionError for the raw values.
    STRING toString() const;
    operator STRING() const { return toString(); }

private:
    Tag m_tag = tagEmpty;
    STRING m_text;  // only while the tag is tagString
    union {
        std::int64_t integer;
        double real;
        std::uint32_t value32;
    } m_value = {0};
};

}  // namespace orvel
