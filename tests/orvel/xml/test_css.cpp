// CSS declaration lists: tokens, values, shorthands and the tolerant
// handling of everything the small grammar does not know.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orvel/xml/css_reader.h"
#include "orvel/xml/css_style.h"

using namespace orvel;
using namespace orvel::xml;

namespace {

// What one slot must hold after parsing. An empty value with fromShorthand 1 stands for a part
// that the shorthand reset because no word was given for it, as the colour in "border: 1px solid".
struct Expected {
    int slot;
    const char *value;
    int important;
    // 1 for a value that was derived from a shorthand, 0 for one that the text set directly,
    // including the shorthand's own slot.
    int fromShorthand;
};

struct StyleCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    const char *text;
    std::vector<Expected> expected;  // every other slot stays empty
};

// A shorthand keeps its whole text in its own slot and hands single words to its parts. Four-sided
// values go top, right, bottom, left: with "1px 2px 3px" the missing left takes the 2px of the
// right, and a fifth word is ignored. "border: 1px solid" fills three parts and then all four
// sides of each, so 16 slots change. An !important mark stays with the shorthand and is not passed
// on to the parts.
const StyleCase styleCases[] = {
    {"NamesInAnyCase", "display: none; COLOR: red", {{cssDisplay, "none", 0, 0}, {cssColor, "red", 0, 0}}},
    {"ValuesKeepCase", "color: RED", {{cssColor, "RED", 0, 0}}},
    {"MarginOneWord", "margin: 1px", {{cssMargin, "1px", 0, 0}, {cssMarginTop, "1px", 0, 1}, {cssMarginRight, "1px", 0, 1}, {cssMarginBottom, "1px", 0, 1}, {cssMarginLeft, "1px", 0, 1}}},
    {"MarginTwoWords", "margin: 1px 2px", {{cssMargin, "1px 2px", 0, 0}, {cssMarginTop, "1px", 0, 1}, {cssMarginRight, "2px", 0, 1}, {cssMarginBottom, "1px", 0, 1}, {cssMarginLeft, "2px", 0, 1}}},
    {"MarginThreeWords", "margin: 1px 2px 3px", {{cssMargin, "1px 2px 3px", 0, 0}, {cssMarginTop, "1px", 0, 1}, {cssMarginRight, "2px", 0, 1}, {cssMarginBottom, "3px", 0, 1}, {cssMarginLeft, "2px", 0, 1}}},
    {"MarginFiveWordsUsesFour", "margin: 1 2 3 4 5", {{cssMargin, "1 2 3 4 5", 0, 0}, {cssMarginTop, "1", 0, 1}, {cssMarginRight, "2", 0, 1}, {cssMarginBottom, "3", 0, 1}, {cssMarginLeft, "4", 0, 1}}},
    {"PaddingFourWords", "padding:4 3 2 1", {{cssPadding, "4 3 2 1", 0, 0}, {cssPaddingTop, "4", 0, 1}, {cssPaddingRight, "3", 0, 1}, {cssPaddingBottom, "2", 0, 1}, {cssPaddingLeft, "1", 0, 1}}},
    {"BorderTwoWords", "border: 1px solid",
     {{cssBorder, "1px solid", 0, 0},
      {cssBorderWidth, "1px", 0, 1}, {cssBorderStyle, "solid", 0, 1}, {cssBorderColor, "", 0, 1},
      {cssBorderTopWidth, "1px", 0, 1}, {cssBorderRightWidth, "1px", 0, 1}, {cssBorderBottomWidth, "1px", 0, 1}, {cssBorderLeftWidth, "1px", 0, 1},
      {cssBorderTopStyle, "solid", 0, 1}, {cssBorderRightStyle, "solid", 0, 1}, {cssBorderBottomStyle, "solid", 0, 1}, {cssBorderLeftStyle, "solid", 0, 1},
      {cssBorderTopColor, "", 0, 1}, {cssBorderRightColor, "", 0, 1}, {cssBorderBottomColor, "", 0, 1}, {cssBorderLeftColor, "", 0, 1}}},
    {"BorderSide", "border-left: 2px dotted #fff", {{cssBorderLeft, "2px dotted #fff", 0, 0}, {cssBorderLeftWidth, "2px", 0, 1}, {cssBorderLeftStyle, "dotted", 0, 1}, {cssBorderLeftColor, "#fff", 0, 1}}},
    {"BorderColorFourSided", "border-color: red blue", {{cssBorderColor, "red blue", 0, 0}, {cssBorderTopColor, "red", 0, 1}, {cssBorderRightColor, "blue", 0, 1}, {cssBorderBottomColor, "red", 0, 1}, {cssBorderLeftColor, "blue", 0, 1}}},
    {"BackgroundOneWord", "background: red", {{cssBackground, "red", 0, 0}, {cssBackgroundColor, "red", 0, 1}, {cssBackgroundImage, "", 0, 1}}},
    {"BackgroundWithUrl", "background: #000 url(a b.png)", {{cssBackground, "#000 url(a b.png)", 0, 0}, {cssBackgroundColor, "#000", 0, 1}, {cssBackgroundImage, "url(a b.png)", 0, 1}}},
    {"Important", "color: red !important", {{cssColor, "red", 1, 0}}},
    {"ImportantSpacedAnyCase", "color: red ! Important", {{cssColor, "red", 1, 0}}},
    {"NotImportant", "color: red !later; width: 5", {{cssColor, "red", 0, 0}, {cssWidth, "5", 0, 0}}},
    {"ImportantOnShorthandPartsCleared", "margin: 1 !important", {{cssMargin, "1", 1, 0}, {cssMarginTop, "1", 0, 1}, {cssMarginRight, "1", 0, 1}, {cssMarginBottom, "1", 0, 1}, {cssMarginLeft, "1", 0, 1}}},
    {"QuotedValueStoresOnlyTheQuote", "font-family: \"Times New Roman\", serif; color: red", {{cssFontFamily, "\"", 0, 0}}},
    {"QuotedValueNextLineStillRead", "font-family: \"Times\", serif;\ncolor: red", {{cssFontFamily, "\"", 0, 0}, {cssColor, "red", 0, 0}}},
    {"NegativeValueStoresOnlyTheMinus", "margin-left: -4px; color: red", {{cssMarginLeft, "-", 0, 0}}},
    {"NegativeValueNextLine", "margin-left: -4px;\ncolor: red", {{cssMarginLeft, "-", 0, 0}, {cssColor, "red", 0, 0}}},
    {"CommentBetweenDeclarations", "color: red; /* x */ width: 5", {{cssColor, "red", 0, 0}, {cssWidth, "5", 0, 0}}},
    {"CommentClosedBySeveralStars", "/* x **/ width: 5; /***/ height: 6", {{cssWidth, "5", 0, 0}, {cssHeight, "6", 0, 0}}},
    {"UnterminatedComment", "width: 5; /* never closed height: 6", {{cssWidth, "5", 0, 0}}},
    {"UnknownPropertySkipped", "colour: red; color: blue", {{cssColor, "blue", 0, 0}}},
    {"MissingColonSwallowsTheLine", "color red; width: 7", {}},
    // The stray ';' becomes a name and the next word its (wrong) separator.
    {"MissingColonDesynchronises", "color red;\nwidth: 7", {}},
    {"MissingColonRecoversAfterAValue", "color red\nwidth: 7", {{cssWidth, "7", 0, 0}}},
    {"NoFinalSemicolon", "width: 10px", {{cssWidth, "10px", 0, 0}}},
    {"InnerBlanksKept", "font-family: Times New Roman ;", {{cssFontFamily, "Times New Roman", 0, 0}}},
    {"ClosingBraceEndsValueAndList", "color: red} width: 5", {{cssColor, "red", 0, 0}, {cssWidth, "5", 0, 0}}},
    {"BraceAsNameEnds", "} width: 5", {}},
    {"LaterDeclarationWins", "color: red; color: blue", {{cssColor, "blue", 0, 0}}},
    {"HashValue", "color:#a0b0c0", {{cssColor, "#a0b0c0", 0, 0}}},
    {"DuplicateTableRow", "padding-bottom: 3", {{cssPaddingBottom, "3", 0, 0}}},
    {"EmptyValue", "color:", {}},
    {"Empty", "", {}},
};

}  // namespace

class CssStyleCases : public ::testing::TestWithParam<StyleCase> {};

// Compares the listed slots in full, then walks over all the others, so a declaration that spills
// into a slot it should not touch fails as well.
TEST_P(CssStyleCases, Parses) {
    const StyleCase &c = GetParam();
    CssStyle style;
    parseStyle(style, c.text);
    // Marks the slots that the case lists; without it the second loop would reject their values
    // too.
    std::vector<bool> checked(cssPropertyCount, false);
    for (const Expected &e : c.expected) {
        const CssValue &v = style[e.slot];
        EXPECT_STREQ(v.value.c_str(), e.value) << "slot " << e.slot;
        EXPECT_EQ(v.important, e.important) << "slot " << e.slot;
        EXPECT_EQ(v.fromShorthand, e.fromShorthand) << "slot " << e.slot;
        checked[e.slot] = true;
    }
    for (int slot = 0; slot < cssPropertyCount; ++slot) {
        if (!checked[slot]) {
            // For slots not listed only the value is checked, not the two flags.
            EXPECT_TRUE(style[slot].value.isEmpty()) << "slot " << slot << ": " << style[slot].value.c_str();
        }
    }
}

// Names each test after its row, so a failure reads like Cases/CssStyleCases.Parses/MarginOneWord
// instead of ending in a number.
INSTANTIATE_TEST_SUITE_P(Cases, CssStyleCases, ::testing::ValuesIn(styleCases),
                         [](const ::testing::TestParamInfo<StyleCase> &info) { return info.param.name; });

TEST(CssStyle, ValuesNotMentionedKeepTheirState) {
    CssStyle style;
    parseStyle(style, "color: red !important; width: 5");
    // parseStyle writes into the style it is given without clearing it first. Only width is
    // mentioned here, so color must keep both its value and its important flag from the first
    // call.
    parseStyle(style, "width: 6");
    EXPECT_STREQ(style[cssColor].value.c_str(), "red");
    EXPECT_EQ(style[cssColor].important, 1);
    EXPECT_STREQ(style[cssWidth].value.c_str(), "6");
    CssStyle copy;
    copy = style;
    EXPECT_STREQ(copy[cssColor].value.c_str(), "red");
    // Clearing resets flags as well as values. The copy made before must not change, which shows
    // that the two styles share no state.
    style.clear();
    EXPECT_TRUE(style[cssColor].value.isEmpty());
    EXPECT_EQ(style[cssColor].important, 0);
    EXPECT_STREQ(copy[cssWidth].value.c_str(), "6");
}

TEST(CssStyle, PropertyTable) {
    // One row more than there are slots: since every slot is reached below, exactly one of them is
    // named by two rows. A new property changes both numbers.
    EXPECT_EQ(cssPropertyTableSize, 55u);
    EXPECT_EQ(cssPropertyCount, 54);
    // Names are found in any case, while an unknown or empty name gives null, so callers have to
    // check before using the result.
    const CssPropertyInfo *display = findCssProperty("DISPLAY");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->slot, cssDisplay);
    EXPECT_STREQ(display->initialValue, "inline");
    EXPECT_TRUE(findCssProperty("border-top")->shorthand);
    EXPECT_FALSE(findCssProperty("border-top-color")->shorthand);
    EXPECT_TRUE(findCssProperty("color")->inherited);
    EXPECT_EQ(findCssProperty("colour"), nullptr);
    EXPECT_EQ(findCssProperty(""), nullptr);
    // Every slot is reachable by some name.
    std::vector<bool> reached(cssPropertyCount, false);
    for (std::size_t i = 0; i < cssPropertyTableSize; ++i)
        reached[cssPropertyTable[i].slot] = true;
    for (int slot = 0; slot < cssPropertyCount; ++slot)
        EXPECT_TRUE(reached[slot]) << slot;
}

TEST(CssReader, Tokens) {
    struct Case {
        const char *input;
        std::vector<std::string> tokens;
    };
    // The semicolon takes the rest of its line into its own token, without the line break.
    // Hyphens, underscores and digits belong to a word, and a minus can also begin one. A comment
    // only separates tokens, but a lone closing mark or a double slash is a token of its own. A
    // carriage return ends a word like any other blank.
    const Case cases[] = {
        {"  color:red", {"color", ":", "red"}},
        {"a-b_c9 x", {"a-b_c9", "x"}},
        {",.#<>{}[]():+@'=", {",", ".", "#", "<", ">", "{", "}", "[", "]", "(", ")", ":", "+", "@", "'", "="}},
        {"; rest of line\nnext", {"; rest of line", "next"}},
        {"a /* skipped */ b", {"a", "b"}},
        {"/* one *//* two */x", {"x"}},
        {"*/ x", {"*/", "x"}},
        {"// x", {"//", "x"}},
        {"-4px", {"-4px"}},
        {"word\rnext", {"word", "next"}},
    };
    for (const Case &c : cases) {
        std::istringstream input(c.input);
        CssReader reader(input);
        std::vector<std::string> tokens;
        // An empty token means the end of the input, so the reader must not return one for a
        // skipped comment, or the loop would stop too early.
        for (STRING token = reader.nextToken(); !token.isEmpty(); token = reader.nextToken())
            tokens.emplace_back(token.c_str());
        EXPECT_EQ(tokens, c.tokens) << c.input;
    }
}

TEST(CssReader, ManyCommentsDoNotExhaustTheStack) {
    std::string text;
    // Comments directly behind one another: a reader that called itself again after each would
    // need 200000 nested calls.
    for (int i = 0; i < 200000; ++i)
        text += "/**/";
    text += "width: 1";
    // The same load for marks inside a value. None of them spells important, so all are dropped
    // and the value stays 1.
    for (int i = 0; i < 200000; ++i)
        text += "!a";
    CssStyle style;
    parseStyle(style, text.c_str());
    EXPECT_STREQ(style[cssWidth].value.c_str(), "1");
}

// Blanks separate words only outside quotes and brackets, and quotes stay part of the word.
TEST(CssReader, SplitWords) {
    struct Case {
        const char *text;
        std::vector<std::string> words;
    };
    // Nesting has to be counted: in "f(g(a b) c) d" the first closing bracket ends only g, so the
    // blank before c is still inside f and does not split. A tab does not separate, and a blank at
    // the end adds no empty word.
    const Case cases[] = {
        {"1px  2px ", {"1px", "2px"}},
        {"\"Times New Roman\" serif", {"\"Times New Roman\"", "serif"}},
        {"url(a b) rgb(1, 2, 3)", {"url(a b)", "rgb(1, 2, 3)"}},
        {"f(g(a b) c) d", {"f(g(a b) c)", "d"}},
        {"[a b] c", {"[a b]", "c"}},
        {"a\tb", {"a\tb"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        // A fresh array for each case, so no words are left over from the one before.
        Array<STRING> words;
        CssReader::splitWords(c.text, words);
        std::vector<std::string> got;
        for (const STRING &w : words)
            got.emplace_back(w.c_str());
        EXPECT_EQ(got, c.words) << c.text;
    }
}

TEST(CssReader, UtfEightValuesStayUtfEight) {
    // The two escaped bytes are one letter in UTF-8. The r behind them is no hex digit and so ends
    // the escape; a letter from a to f there would be read as part of it.
    STRING text("font-family: Arial \xC3\xA4rger");
    // The bytes alone do not say how they are encoded, so the text is labelled and the label has
    // to reach the parsed value along with the bytes.
    text.setCharSet(csUTF8);
    CssStyle style;
    parseStyle(style, text);
    EXPECT_STREQ(style[cssFontFamily].value.c_str(), "Arial \xC3\xA4rger");
    EXPECT_EQ(style[cssFontFamily].value.getCharSet(), csUTF8);
}
