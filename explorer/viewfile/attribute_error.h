// Errors of a view's numbers that say which attribute they come from.
//
// The number readers put the whole offending text into their error and know
// nothing of attributes, so "Bad Numeric Format: (empty)" names nothing and a
// 5,000-digit number is echoed whole. Every value of a view is read through
// readAttributeValue, which turns such an error into the same kind of error
// with the text shown by shownText and the attribute named:
//   Bad Numeric Format: 12x: in the attribute "maxInterations"
//   Bad Numeric Format: (empty): the attribute "centerColor" is missing
#pragma once

#include "orvel/core/exceptions.h"

// Raises error's kind again with its text cut and escaped and attribute
// named; present says whether the attribute was there at all.
[[noreturn]] void rethrowForAttribute(const orvel::BadNumericFormatError &error, const char *attribute,
                                      bool present);

// read() for the attribute's value, its number errors made to name it.
template <typename Read>
auto readAttributeValue(const char *attribute, bool present, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const orvel::BadNumericFormatError &error) {
        rethrowForAttribute(error, attribute, present);
    }
}
