// The entity tables and the escaping helpers of the writer.
#include "orvel/xml/entities.h"

#include <cstring>

#include "orvel/core/codepage.h"

namespace orvel::xml {

const EntityRow xmlEntityTable[] = {
    {'&', "&amp;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
    {'\xA0', "&nbsp;"},
    {0, ""},
};

// Bytes are Windows-1252. 0xFF is written as "&yuml;": mapping it to a
// no-break space would silently change the text.
const EntityRow htmlEntityTable[] = {
    {'\xE4', "&auml;"},   {'\xC4', "&Auml;"},   {'\xE0', "&agrave;"},
    {'\xC0', "&Agrave;"}, {'\xE1', "&aacute;"}, {'\xC1', "&Aacute;"},
    {'\xE2', "&acirc;"},  {'\xC2', "&Acirc;"},  {'\xE8', "&egrave;"},
    {'\xC8', "&Egrave;"}, {'\xE9', "&eacute;"}, {'\xC9', "&Eacute;"},
    {'\xEA', "&ecirc;"},  {'\xCA', "&Ecirc;"},  {'\xEC', "&igrave;"},
    {'\xCC', "&Igrave;"}, {'\xED', "&iacute;"}, {'\xCD', "&Iacute;"},
    {'\xEE', "&icirc;"},  {'\xCE', "&Icirc;"},  {'\xF6', "&ouml;"},
    {'\xD6', "&Ouml;"},   {'\xF2', "&ograve;"}, {'\xD2', "&Ograve;"},
    {'\xF3', "&oacute;"}, {'\xD3', "&Oacute;"}, {'\xF4', "&ocirc;"},
    {'\xD4', "&Ocirc;"},  {'\xDF', "&szlig;"},  {'\xFC', "&uuml;"},
    {'\xDC', "&Uuml;"},   {'\xF9', "&ugrave;"}, {'\xD9', "&Ugrave;"},
    {'\xFA', "&uacute;"}, {'\xDA', "&Uacute;"}, {'\xFB', "&ucirc;"},
    {'\xDB', "&Ucirc;"},  {'\xFD', "&yacute;"}, {'\xDD', "&Yacute;"},
    {'\xA7', "&sect;"},   {'\xBF', "&iquest;"}, {'&', "&amp;"},
    {'<', "&lt;"},        {'>', "&gt;"},        {'"', "&quot;"},
    {'\xA0', "&nbsp;"},   {'\xA9', "&copy;"},   {'\xFF', "&yuml;"},
    {0, ""},
};

namespace {

// Byte -> entity of the first row with that byte. Escaping looks up every
// byte of a document, so the two tables get a direct index.
struct EntityIndex {
    explicit EntityIndex(const EntityRow *table) {
        const EntityRow *end = table;
        while (end->byte != 0)
            ++end;
        // From the last row to the first, so that the first row wins.
        for (const EntityRow *row = end; row != table;) {
            --row;
            names[static_cast<unsigned char>(row->byte)] = row->name;
        }
    }
    const char *names[256] = {};
};

}  // namespace

const char *findEntity(const EntityRow *table, char c) {
    if (c == 0)
        return nullptr;
    static const EntityIndex xmlIndex(xmlEntityTable);
    static const EntityIndex htmlIndex(htmlEntityTable);
    if (table == xmlEntityTable)
        return xmlIndex.names[static_cast<unsigned char>(c)];
    if (table == htmlEntityTable)
        return htmlIndex.names[static_cast<unsigned char>(c)];
    for (const EntityRow *row = table; row->byte != 0; ++row) {
        if (row->byte == c)
            return row->name;
    }
    return nullptr;
}

namespace {

bool isContinuationByte(unsigned char b) {
    return b >= 0x80 && b < 0xC0;
}

// Length of the UTF-8 sequence starting at text[i]: the lead byte and the
// continuation bytes that follow it, at most as many as the lead announces.
// A stray continuation byte or an invalid lead stands alone.
std::size_t sequenceLength(const char *text, std::size_t i, std::size_t length) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int expected = 0;
    if (lead >= 0xC0 && lead < 0xE0)
        expected = 1;
    else if (lead >= 0xE0 && lead < 0xF0)
        expected = 2;
    else if (lead >= 0xF0 && lead < 0xF8)
        expected = 3;
    std::size_t n = 1;
    while (expected > 0 && i + n < length && isContinuationByte(static_cast<unsigned char>(text[i + n]))) {
        ++n;
        --expected;
    }
    return n;
}

// The entity of a complete two-byte UTF-8 character, if the table has one
// for its Windows-1252 byte.
const char *findUtf8Entity(const EntityRow *table, const char *sequence, std::size_t n) {
    if (n != 2)
        return nullptr;
    const unsigned char lead = static_cast<unsigned char>(sequence[0]);
    if (lead < 0xC2 || lead >= 0xE0)
        return nullptr;
    const std::uint32_t codePoint = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(sequence[1]) & 0x3Fu);
    unsigned char byte = 0;
    if (!unicodeToCp1252(codePoint, byte))
        return nullptr;
    return findEntity(table, static_cast<char>(byte));
}

// The result is built from raw bytes (never through the UTF-8 conversion of
// appending) and marked like the source afterwards.
STRING encode(const STRING &text, const EntityRow *table) {
    STRING result;
    const char *p = text.c_str();
    const std::size_t length = text.strlen();
    const CharSet charSet = text.getCharSet();
    const bool utf8 = charSet == csUTF8 || charSet == csUnicode;
    std::size_t i = 0;
    while (i < length) {
        const char c = p[i];
        if (utf8 && static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t n = sequenceLength(p, i, length);
            if (const char *entity = findUtf8Entity(table, p + i, n)) {
                result += entity;
            } else {
                for (std::size_t k = 0; k < n; ++k)
                    result += p[i + k];
            }
            i += n;
            continue;
        }
        if (const char *entity = findEntity(table, c))
            result += entity;
        else
            result += c;
        ++i;
    }
    if (!result.isEmpty() && (utf8 || charSet == csOEM))
        result.setCharSet(charSet);
    return result;
}

STRING entityOf(const EntityRow *table, char c) {
    if (c == 0)
        return STRING("");
    if (const char *entity = findEntity(table, c))
        return STRING(entity);
    return STRING(c);
}

}  // namespace

STRING xmlEncode(const STRING &text) {
    return encode(text, xmlEntityTable);
}

STRING htmlEncode(const STRING &text) {
    return encode(text, htmlEntityTable);
}

STRING xmlEntity(char c) {
    return entityOf(xmlEntityTable, c);
}

STRING htmlEntity(char c) {
    return entityOf(htmlEntityTable, c);
}

STRING formatAttribute(const STRING &name, const STRING &value, GenerateMode mode) {
    STRING prepared;
    if (mode == xmlMode)
        prepared = xmlEncode(value);
    else if (mode == xhtmlMode)
        prepared = htmlEncode(value);
    else
        prepared = value;
    // A double quote would end the value early; it is never part of a
    // multi-byte UTF-8 character, so a byte-wise replacement is safe.
    if (std::strchr(prepared.c_str(), '"') != nullptr) {
        STRING replaced;
        const char *p = prepared.c_str();
        for (std::size_t i = 0, n = prepared.strlen(); i < n; ++i)
            replaced += p[i] == '"' ? '\'' : p[i];
        const CharSet charSet = prepared.getCharSet();
        if (charSet == csUTF8 || charSet == csUnicode || charSet == csOEM)
            replaced.setCharSet(charSet);
        prepared = replaced;
    }
    STRING result(name);
    result += "=\"";
    result += prepared;
    result += "\"";
    return result;
}

}  // namespace orvel::xml
