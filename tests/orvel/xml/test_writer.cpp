// The writer: output dialects, layout newlines, the node kinds' own forms
// and the entity tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orvel/xml/any.h"
#include "orvel/xml/document.h"
#include "orvel/xml/entities.h"
#include "orvel/xml/mark.h"
#include "orvel/xml/text_nodes.h"

using namespace orvel;
using namespace orvel::xml;

namespace {

std::string text(const STRING &s) {
    return std::string(s.c_str());
}

STRING utf8(const char *bytes) {
    STRING s(bytes);
    s.setCharSet(csUTF8);
    return s;
}

// The document the explorer saves for its initial view.
std::unique_ptr<Document> initialViewDocument() {
    auto document = std::make_unique<Document>("view.Apfel");
    document->addObject(new Declaration());
    Element *root = document->addObject(new Any("mandelbrot"));
    Element *area = root->addObject(new Any("area"));
    area->setStringAttribute("xMin", "-2");
    area->setStringAttribute("xMax", "0.5");
    area->setStringAttribute("yMin", "-1.25");
    area->setStringAttribute("yMax", "1.25");
    area->setStringAttribute("maxInterations", "128");
    area->setStringAttribute("paletteIndex", "0");
    area->setStringAttribute("colorMode", "1");
    area->setBoolAttribute("doGray", false);
    area->setStringAttribute("centerColor", "0");
    return document;
}

}  // namespace

TEST(XmlWriter, ViewFileOfTheInitialView) {
    const auto document = initialViewDocument();
    const char *expected =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n"
        "<mandelbrot>\n"
        "<area xMin=\"-2\" xMax=\"0.5\" yMin=\"-1.25\" yMax=\"1.25\" maxInterations=\"128\" "
        "paletteIndex=\"0\" colorMode=\"1\" doGray=\"false\" centerColor=\"0\" />\n"
        "</mandelbrot>";
    EXPECT_EQ(text(document->generate(xmlMode)), expected);
    EXPECT_EQ(text(document->generateXml()), expected);
}

TEST(XmlWriter, EmptyDocumentGivesEmptyText) {
    Document document("d");
    EXPECT_TRUE(document.generate(xmlMode).isEmpty());
    EXPECT_TRUE(document.generate(htmlMode).isEmpty());
}

// One small tree per case, written in one mode.
struct WriterCase {
    const char *name;
    std::unique_ptr<Element> (*build)();
    GenerateMode mode;
    const char *expected;
};

std::unique_ptr<Element> mixedParagraph() {
    auto p = std::make_unique<Any>("p");
    p->addObject(new PCData("a<b & c"));
    return p;
}

std::unique_ptr<Element> quotedAttribute() {
    auto e = std::make_unique<Any>("e");
    e->setStringAttribute("title", "say \"hi\" & go");
    return e;
}

std::unique_ptr<Element> brElement() { return std::make_unique<Any>("br"); }
std::unique_ptr<Element> upperBrElement() { return std::make_unique<Any>("BR"); }
std::unique_ptr<Element> divElement() { return std::make_unique<Any>("div"); }

std::unique_ptr<Element> htmlAttribute() {
    auto e = std::make_unique<Any>("a");
    e->setStringAttribute("href", "x?a=1&b=2");
    return e;
}

std::unique_ptr<Element> cdataOnly() {
    auto e = std::make_unique<Any>("script");
    e->addObject(new CData("a<b"));
    return e;
}

std::unique_ptr<Element> nestedElements() {
    auto e = std::make_unique<Any>("a");
    Element *b = e->addObject(new Any("b"));
    b->addObject(new Any("c"));
    e->addObject(new Any("d"));
    return e;
}

std::unique_ptr<Element> mixedContent() {
    auto e = std::make_unique<Any>("p");
    e->addObject(new PCData("one"));
    e->addObject(new Any("b"))->addObject(new PCData("two"));
    e->addObject(new PCData("three"));
    e->addObject(new PCData("four"));
    return e;
}

std::unique_ptr<Element> blankBetweenBlocks() {
    auto e = std::make_unique<Any>("body");
    e->addObject(new Any("div"));
    e->addObject(new PCData(" "));
    e->addObject(new Any("div"));
    return e;
}

std::unique_ptr<Element> blankBetweenInlines() {
    auto e = std::make_unique<Any>("p");
    e->addObject(new Any("i"))->setStringAttribute("style", "display: inline");
    e->addObject(new PCData(" "));
    e->addObject(new Any("b"))->setStringAttribute("style", "display: inline");
    return e;
}

std::unique_ptr<Element> trailingBlank() {
    auto e = std::make_unique<Any>("p");
    e->addObject(new PCData("x"));
    e->addObject(new PCData(" "));
    return e;
}

std::unique_ptr<Element> leadingBlankBeforeBlock() {
    auto e = std::make_unique<Any>("p");
    e->addObject(new PCData(" "));
    e->addObject(new Any("div"));
    return e;
}

std::unique_ptr<Element> blocksWithoutText() {
    auto e = std::make_unique<Any>("body");
    e->addObject(new Any("div"));
    e->addObject(new Any("div"));
    return e;
}

std::unique_ptr<Element> inlinesWithoutText() {
    auto e = std::make_unique<Any>("p");
    e->addObject(new Any("i"))->setStringAttribute("style", "display: inline");
    e->addObject(new Any("b"))->setStringAttribute("style", "display: inline");
    e->addObject(new Any("div"));
    return e;
}

std::unique_ptr<Element> textThenUpperBr() {
    auto e = std::make_unique<Any>("p");
    e->addObject(new PCData("line"));
    e->addObject(new Any("BR"));
    e->addObject(new PCData("next\n"));
    e->addObject(new Any("BR"));
    e->addObject(new Any("br"));
    return e;
}

std::unique_ptr<Element> latinText() {
    auto e = std::make_unique<Any>("p");
    e->addObject(new PCData("Gr\xF6\xDF" "e \xE5\xA0\"q\" \xFF"));
    return e;
}

std::unique_ptr<Element> plainText() {
    auto e = std::make_unique<Any>("p");
    e->setStringAttribute("a", "<\"&\">");
    e->addObject(new PCData("<&>"));
    e->addObject(new Any("b"));
    return e;
}

std::unique_ptr<Element> elementWithComment() {
    auto e = std::make_unique<Any>("a");
    e->addObject(new Comment("note"));
    return e;
}

const WriterCase writerCases[] = {
    {"PCDataEscapedWithoutNewlines", mixedParagraph, xmlMode, "<p>a&lt;b &amp; c</p>"},
    {"QuoteBecomesApostropheInXml", quotedAttribute, xmlMode, "<e title=\"say 'hi' &amp; go\" />"},
    {"QuoteBecomesEntityInXhtml", quotedAttribute, xhtmlMode, "<e title=\"say &quot;hi&quot; &amp; go\" />"},
    {"QuoteBecomesApostropheInHtml", quotedAttribute, htmlMode, "<e title=\"say 'hi' & go\"></e>"},
    {"HtmlVoidElement", brElement, htmlMode, "<br>"},
    {"HtmlVoidElementAnyCase", upperBrElement, htmlMode, "<BR>"},
    {"HtmlEmptyElement", divElement, htmlMode, "<div></div>"},
    {"XmlEmptyElement", divElement, xmlMode, "<div />"},
    {"PlainEmptyElement", divElement, plainMode, "<div />"},
    {"HtmlAttributeUnescaped", htmlAttribute, htmlMode, "<a href=\"x?a=1&b=2\"></a>"},
    {"CDataOnlyChild", cdataOnly, xmlMode, "<script>\n<![CDATA[a<b]]>\n</script>"},
    {"CDataInHtmlIsBareText", cdataOnly, htmlMode, "<script>a<b</script>"},
    {"NestedElementsXml", nestedElements, xmlMode, "<a>\n<b>\n<c />\n</b>\n<d />\n</a>"},
    {"NestedElementsPlain", nestedElements, plainMode, "<a><b><c /></b><d /></a>"},
    {"NestedBlocksXhtml", nestedElements, xhtmlMode, "<a><b><c /></b>\n<d /></a>"},
    {"MixedContentHasNoLayout", mixedContent, xmlMode, "<p>one<b>two</b>threefour</p>"},
    {"MixedContentHasNoLayoutInHtml", mixedContent, htmlMode, "<p>one<b>two</b>threefour</p>"},
    {"BlankBetweenBlocksDropped", blankBetweenBlocks, xhtmlMode, "<body><div /><div /></body>"},
    {"BlankBetweenInlinesKept", blankBetweenInlines, xhtmlMode, "<p><i style=\"display: inline\" /> <b style=\"display: inline\" /></p>"},
    {"TrailingBlankAfterTextKept", trailingBlank, xmlMode, "<p>x </p>"},
    {"LeadingBlankBeforeBlockDropped", leadingBlankBeforeBlock, xmlMode, "<p><div /></p>"},
    {"BlockSiblingsXhtml", blocksWithoutText, xhtmlMode, "<body><div />\n<div /></body>"},
    {"InlineSiblingsShareALineInHtml", inlinesWithoutText, htmlMode, "<p><i style=\"display: inline\"></i><b style=\"display: inline\"></b>\n<div></div></p>"},
    {"InlineSiblingsXml", inlinesWithoutText, xmlMode, "<p>\n<i style=\"display: inline\" />\n<b style=\"display: inline\" />\n<div />\n</p>"},
    {"UpperCaseBrAfterText", textThenUpperBr, htmlMode, "<p>line\n<BR>next\n<BR><br></p>"},
    {"UpperCaseBrOnlyInHtml", textThenUpperBr, xhtmlMode, "<p>line<BR />next\n<BR /><br /></p>"},
    {"LatinTextXml", latinText, xmlMode, "<p>Gr\xF6\xDF" "e \xE5&nbsp;\"q\" \xFF</p>"},
    {"LatinTextXhtml", latinText, xhtmlMode, "<p>Gr&ouml;&szlig;e \xE5&nbsp;&quot;q&quot; &yuml;</p>"},
    {"PlainModeUnescaped", plainText, plainMode, "<p a=\"<'&'>\"><&><b /></p>"},
    {"CommentChildGetsNewlines", elementWithComment, xmlMode, "<a>\n<!-- note -->\n</a>"},
};

class XmlWriterCases : public ::testing::TestWithParam<WriterCase> {};

TEST_P(XmlWriterCases, Generates) {
    const WriterCase &c = GetParam();
    EXPECT_EQ(text(c.build()->generate(c.mode)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XmlWriterCases, ::testing::ValuesIn(writerCases),
                         [](const ::testing::TestParamInfo<WriterCase> &info) { return info.param.name; });

TEST(XmlWriter, OwnFormsOfTextNodes) {
    struct Case {
        std::unique_ptr<Element> node;
        GenerateMode mode;
        const char *expected;
    };
    Case cases[] = {
        {std::make_unique<Comment>("x"), xmlMode, "<!-- x -->"},
        {std::make_unique<Comment>(" x "), xmlMode, "<!-- x -->"},
        {std::make_unique<Comment>("x\n"), htmlMode, "<!-- x\n-->"},
        {std::make_unique<Comment>("a<b"), plainMode, "<!-- a<b -->"},
        {std::make_unique<Comment>(""), xmlMode, ""},
        {std::make_unique<DocType>(" html"), xmlMode, "<!DOCTYPE html>"},
        {std::make_unique<DocType>("html"), htmlMode, "<!DOCTYPE html>"},
        {std::make_unique<DocType>(""), xmlMode, ""},
        {std::make_unique<CData>("a<b"), xmlMode, "<![CDATA[a<b]]>"},
        {std::make_unique<CData>("a<b"), xhtmlMode, "a<b"},
        {std::make_unique<PCData>("a<b"), plainMode, "a<b"},
        {std::make_unique<PCData>("a<b"), htmlMode, "a&lt;b"},
    };
    for (Case &c : cases)
        EXPECT_EQ(text(c.node->generate(c.mode)), c.expected);
}

TEST(XmlWriter, InstructionForms) {
    Declaration declaration;
    declaration.setStringAttribute("encoding", "UTF-8");
    EXPECT_EQ(text(declaration.generate(xmlMode)), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    StyleSheet sheet;
    EXPECT_EQ(text(sheet.generate(xmlMode)), "<?xml-stylesheet type=\"text/xsl\" href=\"\" ?>");
    // A blank is added only where the content has none, so that the content
    // read back from a file (which keeps its blanks) is written unchanged.
    EXPECT_EQ(text(ProcInstruction("php", "a>b").generate(xmlMode)), "<?php a>b ?>");
    EXPECT_EQ(text(ProcInstruction("php", " a>b ").generate(xmlMode)), "<?php a>b ?>");
    EXPECT_EQ(text(ProcInstruction("php", "").generate(xmlMode)), "<?php ?>");
    EXPECT_TRUE(declaration.getValue(xmlMode).isEmpty());
    EXPECT_TRUE(declaration.getValue(xmlMode).getCharSet() != csUnknown);
}

TEST(XmlWriter, RawContentIsNotEscapedAndGetsNewlines) {
    struct Script : Any {
        Script() : Any("script") {}
        bool hasRawContent() const override { return true; }
    };
    Script script;
    script.addObject(new PCData("if (a < b) x();"));
    EXPECT_EQ(text(script.generate(htmlMode)), "<script>\nif (a < b) x();\n</script>");
    EXPECT_EQ(text(script.generate(xmlMode)), "<script>\nif (a < b) x();\n</script>");
}

TEST(XmlWriter, NoEndTagElementsEndAfterTheStartTag) {
    struct Input : Any {
        Input() : Any("input") {}
        bool hasNoEndTag() const override { return true; }
    };
    Input input;
    input.setStringAttribute("type", "text");
    EXPECT_EQ(text(input.generate(xmlMode)), "<input type=\"text\">");
}

TEST(XmlWriter, AttributesListIsNullWithoutAttributes) {
    Any e("e");
    EXPECT_TRUE(e.getAttributes(xmlMode).isEmpty());
    EXPECT_EQ(e.getAttributes(xmlMode).getCharSet(), csUnknown);
    e.setStringAttribute("a", "1");
    e.setStringAttribute("b", "x>y");
    EXPECT_EQ(text(e.getAttributes(xmlMode)), "a=\"1\" b=\"x&gt;y\"");
}

// --- entities -----------------------------------------------------------------------------

TEST(XmlEntities, SingleCharacters) {
    struct Case {
        char c;
        const char *xml, *html;
    };
    const Case cases[] = {
        {'&', "&amp;", "&amp;"},
        {'<', "&lt;", "&lt;"},
        {'>', "&gt;", "&gt;"},
        {'"', "\"", "&quot;"},
        {'\'', "'", "'"},
        {'\xA0', "&nbsp;", "&nbsp;"},
        {'\xE4', "\xE4", "&auml;"},
        {'\xC4', "\xC4", "&Auml;"},
        {'\xDF', "\xDF", "&szlig;"},
        {'\xA7', "\xA7", "&sect;"},
        {'\xBF', "\xBF", "&iquest;"},
        {'\xA9', "\xA9", "&copy;"},
        {'\xDD', "\xDD", "&Yacute;"},
        {'\xFF', "\xFF", "&yuml;"},
        {'\xE5', "\xE5", "\xE5"},  // letters without a row stay as they are
        {'\xE7', "\xE7", "\xE7"},
        {'a', "a", "a"},
        {0, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text(xmlEntity(c.c)), c.xml) << int(static_cast<unsigned char>(c.c));
        EXPECT_EQ(text(htmlEntity(c.c)), c.html) << int(static_cast<unsigned char>(c.c));
    }
}

TEST(XmlEntities, HtmlTableHasTheListedRows) {
    std::size_t rows = 0;
    for (const EntityRow *row = htmlEntityTable; row->byte != 0; ++row)
        ++rows;
    EXPECT_EQ(rows, 48u);
    EXPECT_EQ(sizeof(EntityRow), 17u);
}

TEST(XmlEntities, EncodeWholeTexts) {
    EXPECT_TRUE(xmlEncode(STRING()).isEmpty());
    EXPECT_EQ(text(xmlEncode("a&b<c>d\"e")), "a&amp;b&lt;c&gt;d\"e");
    EXPECT_EQ(text(htmlEncode("\xC4rger & \xDC" "bel")), "&Auml;rger &amp; &Uuml;bel");
}

TEST(XmlEntities, UtfEightCharactersStayIntact) {
    // U+00E4 (C3 A4), U+00A0 (C2 A0), U+20AC (E2 82 AC), U+1F600 (F0 9F 98 80),
    // and U+0120 (C4 A0), whose continuation byte A0 must not be taken for a
    // no-break space.
    const STRING source = utf8("\xC3\xA4 \xC2\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC4\xA0 <");
    const STRING xml = xmlEncode(source);
    EXPECT_EQ(text(xml), "\xC3\xA4 &nbsp; \xE2\x82\xAC \xF0\x9F\x98\x80 \xC4\xA0 &lt;");
    EXPECT_EQ(xml.getCharSet(), csUTF8);
    const STRING html = htmlEncode(source);
    EXPECT_EQ(text(html), "&auml; &nbsp; \xE2\x82\xAC \xF0\x9F\x98\x80 \xC4\xA0 &lt;");
    EXPECT_EQ(html.getCharSet(), csUTF8);
    // Malformed sequences are copied byte for byte.
    EXPECT_EQ(text(xmlEncode(utf8("\xA0x\xC3"))), "\xA0x\xC3");
}

TEST(XmlEntities, UtfEightTextInADocument) {
    Any p("p");
    p.setStringAttribute("title", utf8("\xC3\xA4\xC2\xA0"));
    p.addObject(new PCData(utf8("\xC3\xB6<")));
    const STRING out = p.generate(xmlMode);
    EXPECT_EQ(out.getCharSet(), csUTF8);
    EXPECT_EQ(text(out), "<p title=\"\xC3\xA4&nbsp;\">\xC3\xB6&lt;</p>");
}

TEST(XmlEntities, FormatAttribute) {
    struct Case {
        GenerateMode mode;
        const char *expected;
    };
    const Case cases[] = {
        {plainMode, "n=\"'\xE4' <&>\""},
        {xmlMode, "n=\"'\xE4' &lt;&amp;&gt;\""},
        {xhtmlMode, "n=\"&quot;&auml;&quot; &lt;&amp;&gt;\""},
        {htmlMode, "n=\"'\xE4' <&>\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(formatAttribute("n", "\"\xE4\" <&>", c.mode)), c.expected) << c.mode;
}
