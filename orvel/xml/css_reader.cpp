// The CSS declaration reader. Its rules are byte-oriented and intentionally
// simple (see css_reader.h); the loops here are iterative so that long runs of
// comments or "!" in hostile input cannot exhaust the stack.
#include "orvel/xml/css_reader.h"

#include <cstring>

#include "orvel/io/memory_stream.h"
#include "orvel/xml/element.h"

namespace orvel::xml {

namespace {

// isalnum of the "C" locale; bytes at or above 0x80 are no letters here.
bool isAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isSingleCharToken(char c) {
    return c != 0 && std::strchr(",.#<>{}[]():+@'=", c) != nullptr;
}

void setFromShorthand(CssStyle &style, int slot, const STRING &value) {
    CssValue &entry = style[slot];
    entry.value = value;
    entry.important = 0;
    entry.fromShorthand = 1;
}

STRING wordAt(const Array<STRING> &words, std::size_t index) {
    return index < words.size() ? words[index] : STRING();
}

// Sides in the order top, right, bottom, left.
struct FourSided {
    int shorthand;
    int sides[4];
};

const FourSided fourSidedShorthands[] = {
    {cssMargin, {cssMarginTop, cssMarginRight, cssMarginBottom, cssMarginLeft}},
    {cssPadding, {cssPaddingTop, cssPaddingRight, cssPaddingBottom, cssPaddingLeft}},
    {cssBorderColor, {cssBorderTopColor, cssBorderRightColor, cssBorderBottomColor, cssBorderLeftColor}},
    {cssBorderStyle, {cssBorderTopStyle, cssBorderRightStyle, cssBorderBottomStyle, cssBorderLeftStyle}},
    {cssBorderWidth, {cssBorderTopWidth, cssBorderRightWidth, cssBorderBottomWidth, cssBorderLeftWidth}},
};

// Width, style and colour of one side.
struct BorderSide {
    int shorthand;
    int width, style, color;
};

const BorderSide borderSides[] = {
    {cssBorderLeft, cssBorderLeftWidth, cssBorderLeftStyle, cssBorderLeftColor},
    {cssBorderRight, cssBorderRightWidth, cssBorderRightStyle, cssBorderRightColor},
    {cssBorderTop, cssBorderTopWidth, cssBorderTopStyle, cssBorderTopColor},
    {cssBorderBottom, cssBorderBottomWidth, cssBorderBottomStyle, cssBorderBottomColor},
};

}  // namespace

void parseStyle(CssStyle &style, const STRING &text) {
    IMemoryStream stream(text);
    CssReader reader(stream, text.getCharSet());
    reader.parseDeclarations(style);
}

CssReader::CssReader(std::istream &input, CharSet charSet) : m_input(input), m_charSet(charSet) {}

char CssReader::getChar() {
    const int c = m_input.get();
    return c == std::istream::traits_type::eof() ? 0 : static_cast<char>(c);
}

void CssReader::putBack(char c) {
    m_input.putback(c);
}

void CssReader::markText(STRING &text) const {
    if (m_charSet == csUTF8 && text.getCharSet() == csANSI)
        text.setCharSet(csUTF8);
}

void CssReader::parseDeclarations(CssStyle &style) {
    for (;;) {
        const STRING name = nextToken();
        if (name.isEmpty() || name.compareI("}") == 0)
            return;
        const STRING separator = nextToken();
        if (separator.compare(":") != 0)
            continue;
        bool important = false;
        const STRING value = readValue(important);
        const CssPropertyInfo *property = findCssProperty(name);
        if (!property)
            continue;
        CssValue &entry = style[property->slot];
        entry.value = value;
        entry.important = important ? 1 : 0;
        entry.fromShorthand = 0;
        if (property->shorthand)
            expandShorthand(style, property->slot);
    }
}

STRING CssReader::nextToken() {
    for (;;) {
        char c = getChar();
        while (isCSpace(c))
            c = getChar();
        if (c == 0)
            return STRING();
        STRING token(c);
        if (isSingleCharToken(c))
            return token;
        if (isAlnum(c)) {
            for (;;) {
                c = getChar();
                if (isAlnum(c) || c == '-' || c == '_') {
                    token += c;
                    continue;
                }
                if (c != 0 && c != '\n' && c != '\r')
                    putBack(c);
                break;
            }
            markText(token);
            return token;
        }
        // A symbol run.
        while (token.compare("/*") != 0 && token.compare("*/") != 0 && token.compare("//") != 0) {
            c = getChar();
            if (c == 0 || c == '\n' || c == '\r')
                break;
            token += c;
        }
        if (token.compare("/*") == 0) {
            skipComment();
            continue;
        }
        markText(token);
        return token;
    }
}

void CssReader::skipComment() {
    char c = getChar();
    while (c != 0) {
        if (c == '*') {
            c = getChar();
            if (c == '/')
                return;
            continue;  // c may be another '*'
        }
        c = getChar();
    }
}

STRING CssReader::readRawValue(char &terminator) {
    terminator = 0;
    char c = getChar();
    while (isCSpace(c))
        c = getChar();
    if (c == 0)
        return STRING();
    STRING text(c);
    if (isAlnum(c) || c == '#') {
        for (;;) {
            c = getChar();
            if (c == 0 || c == '\n' || c == '\r' || c == '!' || c == ';' || c == '}') {
                terminator = c;
                break;
            }
            text += c;
        }
    }
    text.stripBlanks();
    markText(text);
    return text;
}

STRING CssReader::readValue(bool &important) {
    important = false;
    char terminator = 0;
    const STRING text = readRawValue(terminator);
    // Only the word directly after the first '!' decides; further '!'
    // chains are consumed as they would be by nested reads.
    bool first = true;
    while (terminator == '!') {
        const STRING flag = readRawValue(terminator);
        if (first)
            important = flag.compareI("important") == 0;
        first = false;
    }
    return text;
}

void CssReader::splitWords(const STRING &text, Array<STRING> &words) {
    words.clear();
    STRING word;
    bool quoted = false;
    int depth = 0;
    const std::size_t length = text.strlen();
    const char *p = text.c_str();
    const bool utf8 = text.getCharSet() == csUTF8;
    auto flush = [&]() {
        if (word.isEmpty())
            return;
        if (utf8 && word.getCharSet() == csANSI)
            word.setCharSet(csUTF8);
        words.addElement(word);
        word = STRING();
    };
    for (std::size_t i = 0; i < length; ++i) {
        const char c = p[i];
        if (c == ' ' && !quoted && depth == 0) {
            flush();
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '(' || c == '['))
            ++depth;
        else if (!quoted && (c == ')' || c == ']') && depth > 0)
            --depth;
        word += c;
    }
    flush();
}

void CssReader::expandShorthand(CssStyle &style, int slot) {
    Array<STRING> words;
    splitWords(style[slot].value, words);
    for (const FourSided &shorthand : fourSidedShorthands) {
        if (shorthand.shorthand != slot)
            continue;
        const int top = shorthand.sides[0], right = shorthand.sides[1];
        const int bottom = shorthand.sides[2], left = shorthand.sides[3];
        switch (words.size()) {
        case 0:
        case 1:
            setFromShorthand(style, top, wordAt(words, 0));
            setFromShorthand(style, right, wordAt(words, 0));
            setFromShorthand(style, bottom, wordAt(words, 0));
            setFromShorthand(style, left, wordAt(words, 0));
            break;
        case 2:
            setFromShorthand(style, top, words[0]);
            setFromShorthand(style, bottom, words[0]);
            setFromShorthand(style, right, words[1]);
            setFromShorthand(style, left, words[1]);
            break;
        case 3:
            setFromShorthand(style, top, words[0]);
            setFromShorthand(style, right, words[1]);
            setFromShorthand(style, left, words[1]);
            setFromShorthand(style, bottom, words[2]);
            break;
        default:
            setFromShorthand(style, top, words[0]);
            setFromShorthand(style, right, words[1]);
            setFromShorthand(style, bottom, words[2]);
            setFromShorthand(style, left, words[3]);
            break;
        }
        return;
    }
    for (const BorderSide &side : borderSides) {
        if (side.shorthand != slot)
            continue;
        setFromShorthand(style, side.width, wordAt(words, 0));
        setFromShorthand(style, side.style, wordAt(words, 1));
        setFromShorthand(style, side.color, wordAt(words, 2));
        return;
    }
    if (slot == cssBackground) {
        setFromShorthand(style, cssBackgroundColor, wordAt(words, 0));
        setFromShorthand(style, cssBackgroundImage, wordAt(words, 1));
    } else if (slot == cssBorder) {
        setFromShorthand(style, cssBorderWidth, wordAt(words, 0));
        setFromShorthand(style, cssBorderStyle, wordAt(words, 1));
        setFromShorthand(style, cssBorderColor, wordAt(words, 2));
        expandShorthand(style, cssBorderWidth);
        expandShorthand(style, cssBorderStyle);
        expandShorthand(style, cssBorderColor);
    }
}

}  // namespace orvel::xml
