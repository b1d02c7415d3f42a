// Fuzz target: the character-set conversions of STRING and the text
// reader's UTF-8 decoding.
//
// Text marked as UTF-8 comes from files and may be any byte sequence:
// truncated sequences, overlong forms, bytes 0xF8..0xFF. The conversions
// must stay inside their buffers and agree with each other: Windows-1252
// text survives a trip through UTF-8, comparison is antisymmetric whatever
// the marking, and the text reader decodes a file exactly as decodeUTF8
// decodes the same bytes in memory.
#include <sstream>
#include <string>

#include "orvel/containers/array.h"
#include "orvel/core/string.h"
#include "orvel/io/text_reader.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvel;

namespace {

STRING marked(const std::string &text, std::uint8_t selector) {
    STRING s(text.c_str());
    static const CharSet marks[] = {csUnknown, csASCII, csOEM, csANSI, csUTF8, csUnicode};
    CharSet mark = marks[selector % 6];
    if (mark != csUnknown)
        s.setCharSet(mark);
    return s;
}

int sign(int value) { return (value > 0) - (value < 0); }

void checkConversions(const STRING &s) {
    s.testCharSet();
    STRING decoded = s.decodeUTF8();
    FUZZ_CHECK(decoded.length() <= s.length());

    STRING encoded = s.encodeUTF8();
    FUZZ_CHECK(encoded.length() >= s.length());
    if (s.getCharSet() != csUTF8 && !s.isEmpty()) {
        FUZZ_CHECK(encoded.getCharSet() == csUTF8);
        // Every Windows-1252 byte has a UTF-8 form that decodes to it again.
        FUZZ_CHECK(encoded.decodeUTF8() == s);
        FUZZ_CHECK(std::string(encoded.decodeUTF8().c_str()) == s.c_str());
    }

    STRING ansi = s.convertToCharset(csANSI);
    STRING oem = s.convertToCharset(csOEM);
    STRING utf8 = s.convertToCharset(csUTF8);
    FUZZ_CHECK(ansi.length() <= utf8.length() || s.getCharSet() == csUTF8);
    (void)oem;

    Array<wchar_t> units;
    s.toUtf16(units);
    FUZZ_CHECK(units.size() >= 1 && units.size() <= s.length() + 1);
    FUZZ_CHECK(units[units.size() - 1] == 0);
}

void checkComparison(const STRING &a, const STRING &b) {
    FUZZ_CHECK(sign(a.compare(b)) == -sign(b.compare(a)));
    FUZZ_CHECK(sign(a.compareI(b)) == -sign(b.compareI(a)));
    FUZZ_CHECK(a.compare(a) == 0);
    FUZZ_CHECK(a.compareI(a) == 0);

    STRING joined = a;
    joined += b;
    FUZZ_CHECK(joined.length() >= a.length());
    STRING left = a;
    left += b.c_str();
    STRING plus = a + b;
    (void)plus;
}

// The reader decodes from a stream what decodeUTF8 decodes from memory.
void checkReader(const std::string &text) {
    std::istringstream stream(text);
    TextReader reader(stream);
    reader.encoding = "UTF-8";
    std::string read;
    for (;;) {
        char c = reader.getNextChar();
        if (c == 0)
            break;
        read += c;
    }
    STRING s(text.c_str());
    s.setCharSet(csUTF8);
    FUZZ_CHECK(read == s.decodeUTF8().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::ByteSource input(data, size);
    std::uint8_t firstMark = input.byte();
    std::uint8_t secondMark = input.byte();
    std::string text = input.restAsText();
    // The second operand is the text's second half, so that comparisons see
    // both shared prefixes and unrelated texts.
    std::string second = text.substr(text.size() / 2);

    STRING a = marked(text, firstMark);
    STRING b = marked(second, secondMark);
    checkConversions(a);
    checkComparison(a, b);
    checkReader(text);
    return 0;
}
