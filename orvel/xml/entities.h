// Character entities: the two escaping tables of the writer and the helpers
// that escape text and format attributes with them.
//
// The XML table is small (&, <, >, no-break space) and is also the table
// the parser decodes; the HTML table adds the Latin-1 letters of German,
// French and Spanish text and the double quote. Text is Windows-1252 unless
// its STRING is marked as UTF-8; UTF-8 text is escaped per character so that
// multi-byte characters are never split.
#pragma once

#include "orvel/core/string.h"
#include "orvel/xml/element.h"

namespace orvel::xml {

// One table row: the byte and its entity text, NUL-terminated (17 bytes).
// A table ends with a row whose byte is 0.
struct EntityRow {
    char byte;
    char name[16];
};

extern const EntityRow xmlEntityTable[];
extern const EntityRow htmlEntityTable[];

// The entity text of c in table, or null if the table has none.
const char *findEntity(const EntityRow *table, char c);

// text with every character that has a table row replaced by its entity.
STRING xmlEncode(const STRING &text);
STRING htmlEncode(const STRING &text);
// The entity for c, or the one-character text of c; "" for NUL.
STRING xmlEntity(char c);
STRING htmlEntity(char c);

// name="value": the value escaped for the mode (XML table in xmlMode, HTML
// table in xhtmlMode, none otherwise), then every remaining double quote
// turned into an apostrophe.
STRING formatAttribute(const STRING &name, const STRING &value, GenerateMode mode);

}  // namespace orvel::xml
