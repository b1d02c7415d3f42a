// Setters, getters and the text form of DynamicVar.
#include "orvel/containers/dynamic_var.h"

#include <utility>

#include "orvel/core/exceptions.h"
#include "orvel/core/numbers.h"

namespace orvel {

DynamicVar::DynamicVar(DynamicVar &&other) noexcept
    : m_tag(other.m_tag), m_text(std::move(other.m_text)), m_value(other.m_value) {
    other.reset();
}

DynamicVar &DynamicVar::operator=(DynamicVar &&other) noexcept {
    if (this != &other) {
        m_tag = other.m_tag;
        m_text = std::move(other.m_text);
        m_value = other.m_value;
        other.reset();
    }
    return *this;
}

void DynamicVar::reset() noexcept {
    m_tag = tagEmpty;
    m_text = STRING();
    m_value.integer = 0;
}

void DynamicVar::setString(const STRING &text) noexcept {
    STRING keep(text);  // text may be this value's own STRING
    reset();
    m_tag = tagString;
    m_text = std::move(keep);
}

void DynamicVar::setInteger(std::int64_t value) noexcept {
    reset();
    m_tag = tagInteger;
    m_value.integer = value;
}

void DynamicVar::setDouble(double value) noexcept {
    reset();
    m_tag = tagDouble;
    m_value.real = value;
}

void DynamicVar::setValue32(std::uint32_t value) noexcept {
    reset();
    m_tag = tagValue32;
    m_value.value32 = value;
}

void DynamicVar::setValue24(std::uint32_t value) noexcept {
    reset();
    m_tag = tagValue24;
    m_value.value32 = value & 0xFFFFFFu;
}

std::int64_t DynamicVar::getInteger() const {
    if (m_tag != tagInteger)
        throw InvalidConversionError();
    return m_value.integer;
}

double DynamicVar::getDouble() const {
    if (m_tag != tagDouble)
        throw InvalidConversionError();
    return m_value.real;
}

std::uint32_t DynamicVar::getValue32() const {
    if (m_tag != tagValue32)
        throw InvalidConversionError();
    return m_value.value32;
}

std::uint32_t DynamicVar::getValue24() const {
    if (m_tag != tagValue24)
        throw InvalidConversionError();
    return m_value.value32;
}

STRING DynamicVar::toString() const {
    switch (m_tag) {
    case tagEmpty:
        return emptyString;
    case tagString:
        return m_text;
    case tagInteger:
        return formatNumber(static_cast<long long>(m_value.integer));
    case tagDouble:
        return formatFloat(m_value.real);
    default:
        throw InvalidConversionError();
    }
}

}  // namespace orvel
