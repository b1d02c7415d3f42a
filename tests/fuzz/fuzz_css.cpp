// Fuzz target: reading CSS declaration lists into a CssStyle.
//
// A "style" attribute of any element in any parsed document reaches this
// reader, so arbitrary text (unbalanced comments, quotes and brackets, a
// shorthand with dozens of words, UTF-8 marking) must be read without
// running past the text or looping. A style is only ever filled: reading
// the same text twice gives the same values.
#include <string>

#include "orvel/containers/array.h"
#include "orvel/core/string.h"
#include "orvel/xml/css_reader.h"
#include "orvel/xml/css_style.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvel;
using namespace orvel::xml;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::ByteSource input(data, size);
    bool utf8 = input.byte() & 1;
    STRING text(input.restAsText().c_str());
    if (utf8)
        text.setCharSet(csUTF8);

    CssStyle style;
    parseStyle(style, text);
    CssStyle again = style;
    parseStyle(again, text);
    for (int slot = 0; slot < cssPropertyCount; ++slot) {
        FUZZ_CHECK(again[slot].value == style[slot].value);
        FUZZ_CHECK(again[slot].important == style[slot].important);
        FUZZ_CHECK(style[slot].reserved == 0);
    }

    Array<STRING> words;
    CssReader::splitWords(text, words);
    for (std::size_t i = 0; i < words.size(); ++i)
        FUZZ_CHECK(!words[i].isEmpty());
    return 0;
}
