// Reading CSS declaration lists ("color: red; margin: 0 4px") into a
// CssStyle, as found in the "style" attribute of an element.
//
// The grammar is deliberately small and tolerant: unknown properties,
// missing colons and stray characters are skipped, never reported. A value
// must start with a letter, a digit or '#'; anything else stores only its
// first character. Shorthands (margin, padding, border, background) are
// expanded into their parts.
#pragma once

#include <istream>

#include "orvel/containers/array.h"
#include "orvel/core/string.h"
#include "orvel/xml/css_style.h"

namespace orvel::xml {

// Stores the declared values of text into style; properties not mentioned
// keep their values.
void parseStyle(CssStyle &style, const STRING &text);

// The tokenizer and declaration loop behind parseStyle, reading the input
// byte by byte; the end of the input reads as NUL.
class CssReader {
public:
    // Values read are marked with charSet when it is csUTF8, so UTF-8 text
    // from an element stays UTF-8 in its style.
    explicit CssReader(std::istream &input, CharSet charSet = csUnknown);

    // The declaration loop: name, ':', value, until the input or a '}' ends.
    void parseDeclarations(CssStyle &style);

    // A word (letters, digits, '-', '_'), a single-character token, or a
    // symbol run that ends at a line end or when it forms "/*", "*/" or
    // "//". Comments are skipped. Empty at the end of the input.
    STRING nextToken();
    // Skips up to and including the next "*/" (or to the end).
    void skipComment();
    // One value up to ';', '!', '}' or the line end, stripped of blanks;
    // important is set when "!important" follows.
    STRING readValue(bool &important);

    // Cuts text at blanks that are outside double quotes, parentheses and
    // square brackets; no empty words.
    static void splitWords(const STRING &text, Array<STRING> &words);
    // Distributes the value of a shorthand slot over its parts.
    static void expandShorthand(CssStyle &style, int slot);

private:
    char getChar();
    void putBack(char c);
    STRING readRawValue(char &terminator);
    void markText(STRING &text) const;

    std::istream &m_input;
    CharSet m_charSet;
};

}  // namespace orvel::xml
