// Rebuilding a number error with a shown text and the attribute's name.
#include "explorer/viewfile/attribute_error.h"

#include <string>

#include "explorer/viewfile/shown_text.h"

namespace {

using namespace orvel;

// The reader's error is its fixed text, ": " and the text it was given.
std::string causeOf(const BadNumericFormatError &error) {
    // Only the first ": " splits the message, so colons within the offending text survive: "Bad
    // Numeric Format: a: b" gives "a: b". Without a separator the cause is empty.
    const std::string message = error.what();
    const std::size_t colon = message.find(": ");
    return colon == std::string::npos ? std::string() : message.substr(colon + 2);
}

// Error is taken by value under its concrete type, because throw uses the static type: through a
// base reference the kind would be lost.
template <typename Error>
[[noreturn]] void raise(Error error, const std::string &where) {
    error.addCause(STRING(where.c_str()));
    throw error;
}

} // namespace

void rethrowForAttribute(const BadNumericFormatError &error, const char *attribute, bool present) {
    const STRING shown(shownText(causeOf(error)).c_str());
    const std::string where = present ? std::string("in the attribute \"") + attribute + "\""
                                      : std::string("the attribute \"") + attribute + "\" is missing";
    // Each kind is tested by name so that handlers for a specific error still catch the rebuilt
    // one. No else is needed, as raise never returns.
    if (dynamic_cast<const IntegerOverflowError *>(&error))
        raise(IntegerOverflowError(shown), where);
    if (dynamic_cast<const IntegerUnderflowError *>(&error))
        raise(IntegerUnderflowError(shown), where);
    if (dynamic_cast<const ExponentOverflowError *>(&error))
        raise(ExponentOverflowError(shown), where);
    if (dynamic_cast<const ExponentUnderflowError *>(&error))
        raise(ExponentUnderflowError(shown), where);
    if (dynamic_cast<const FloatOverflowError *>(&error))
        raise(FloatOverflowError(shown), where);
    if (dynamic_cast<const FloatUnderflowError *>(&error))
        raise(FloatUnderflowError(shown), where);
    // Any other kind ends up as the plain base error. The shown text is added first and the
    // attribute second, giving the order "12x: in the attribute ...".
    BadNumericFormatError plain;
    plain.addCause(shown);
    raise(plain, where);
}
