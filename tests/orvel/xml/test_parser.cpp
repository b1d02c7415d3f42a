// The tolerant parser: what it builds from well-formed and broken input,
// the errors it records, and the few cases in which it throws.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvel/core/exceptions.h"
#include "orvel/xml/any.h"
#include "orvel/xml/mark.h"
#include "orvel/xml/parser.h"
#include "orvel/xml/support/tree_dump.h"
#include "orvel/xml/text_nodes.h"

using namespace orvel;
using namespace orvel::xml;
using xmltest::dump;
using xmltest::parse;

namespace {

struct ParseCase {
    const char *name;
    std::string input;
    const char *tree;
    std::vector<std::string> errors;
    bool keepBlankText = false;
};

const ParseCase parseCases[] = {
    {"ViewFile",
     "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n<mandelbrot>\r\n<area xMin=\"-2\" xMax=\"0.5\" "
     "yMin=\"-1.25\" yMax=\"1.25\" maxInterations=\"128\" paletteIndex=\"0\" colorMode=\"1\" doGray=\"false\" "
     "centerColor=\"0\" />\r\n</mandelbrot>",
     "?xml[version=1.0,encoding=iso-8859-1],mandelbrot(area[xMin=-2,xMax=0.5,yMin=-1.25,yMax=1.25,"
     "maxInterations=128,paletteIndex=0,colorMode=1,doGray=false,centerColor=0]())",
     {}},
    {"Empty", "", "", {}},
    {"SurroundingBlanksKept", "<a>  hello  </a>", "a(\"  hello  \")", {}},
    {"BlankOnlyContentKept", "<a>   </a>", "a(\"   \")", {}},
    {"BlankAroundElementsDropped", "<a> <b/> </a>", "a(b())", {}},
    {"BlankAroundElementsKept", "<a> <b/> </a>", "a(\" \",b(),\" \")", {}, true},
    {"TopLevelBlankAlwaysDropped", " <a/> ", "a()", {}, true},
    {"EndTagClosesParent", "<a><b></a>", "a(b())",
     {"1.10: end tag </a> does not match start tag <b>", "1.10: --> terminating parent"}},
    {"UnknownEndTagIgnored", "<a></c>", "a()",
     {"1.7: end tag </c> does not match start tag <a>", "1.7: --> ignoring", "1.7: a was not terminated correctly"}},
    {"IgnoredEndTagKeepsElementOpen", "<a><b></c></b>x</a>", "a(b(),\"x\")",
     {"1.10: end tag </c> does not match start tag <b>", "1.10: --> ignoring"}},
    {"EndTagCaseInsensitive", "<a></A>", "a()", {}},
    {"UnterminatedNesting", "<a><b>text", "a(b(\"text\"))",
     {"1.10: b was not terminated correctly", "1.10: a was not terminated correctly"}},
    {"ErrorPositionsCountLines", "<a>\n\n</b>", "a()",
     {"3.4: end tag </b> does not match start tag <a>", "3.4: --> ignoring", "3.4: a was not terminated correctly"}},
    {"StrayEndTagAtTopLevel", "</x><a/>", "a()",
     {"1.4: end tag </x> does not match start tag <>", "1.4: --> ignoring"}},
    {"EmptyEndTagDoesNotCloseTheDocument", "</><a/>", "a()",
     {"1.3: end tag </> does not match start tag <>", "1.3: --> ignoring"}},
    {"XmlCaseIsNotADeclaration", "<?Xml version=\"1.0\"?><r/>", "?Xml' version=\"1.0\"',r()", {}},
    {"UpperCaseDeclaration", "<?XML version=\"1.1\" standalone=\"yes\"?>",
     "?xml[version=1.1,encoding=iso-8859-1,standalone=yes]", {}},
    {"StyleSheetInstruction", "<?xml-stylesheet href=\"s.xsl\" type=\"text/css\"?><r/>",
     "?xml-stylesheet[type=text/css,href=s.xsl],r()", {}},
    {"ProcessingInstruction", "<?php a>b ?>", "?php' a>b '", {}},
    {"InstructionWithoutContent", "<?go?><r/>", "?go'',r()", {}},
    {"AttributeEntities", "<a v=\"x &amp; y &lt;z&gt;\"/>", "a[v=x & y <z>]()", {}},
    {"UnknownEntitiesRemoved", "<a>&auml;&quot;&apos;x</a>", "a(\"x\")", {}},
    {"NbspDecoded", "<a>x&nbsp;y</a>", "a(\"x\xA0y\")", {}},
    {"BrokenEntityKept", "<a>&amp y</a>", "a(\"&amp y\")", {"1.9: Invalid entity &amp "}},
    {"OpenEntityAtEndOfTextKept", "<a>x &amp</a>", "a(\"x &amp\")", {"1.9: Invalid entity &amp"}},
    {"NumericReference", "<a>&#65;&#+66;&#067;</a>", "a(\"ABC\")", {}},
    {"BlankInsideNumericReferenceBreaksIt", "<a>&# 66;</a>", "a(\"&# 66;\")", {"1.9: Invalid entity &# "}},
    {"NegativeNumericReference", "<a>&#-28;</a>", "a(\"\xE4\")", {}},
    {"ZeroReferenceAddsNothing", "<a>x&#0;y</a>", "a(\"xy\")", {}},
    {"Comment", "<!-- c --><r/>", "!--' c ',r()", {}},
    {"CommentWithMarkup", "<r><!-- <b> -> --></r>", "r(!--' <b> -> ')", {}},
    {"CData", "<r><![CDATA[a<b]]></r>", "r(CDATA'a<b')", {}},
    {"CDataWithGreaterThan", "<r><![CDATA[a>b]>]]></r>", "r(CDATA'a>b]>')", {}},
    {"DocTypeWithSubset", "<!DOCTYPE html [ <!ENTITY x 'y'> ]><html/>",
     "!DOCTYPE' html [ <!ENTITY x 'y'> ]',html()", {}},
    {"UnterminatedCommentLostSilently", "<r><!-- never closed", "r()",
     {"1.20: r was not terminated correctly"}},
    {"UnterminatedDocTypeKept", "<!DOCTYPE x", "!DOCTYPE' x'", {}},
    {"OtherDeclarationReadAsText", "<!ELEMENT foo><r/>", "\" foo>\",r()", {}},
    {"AttributeWithoutValueReadsOn", "<x a><y b=\"1\"/></x>", "x[a=1]()",
     {"1.19: end tag </x> does not match start tag <>", "1.19: --> ignoring"}},
    {"ApostropheDelimiter", "<a b='1' c=\"2'\"/>", "a[b=1,c=2']()", {}},
    {"AttributeNamesUnique", "<a x=\"1\" X=\"2\"/>", "a[x=2]()", {}},
    {"AttributeCutOffAtEnd", "<a b=", "a[b=]()", {"1.5: a was not terminated correctly"}},
    {"NulBytesSkipped", std::string("<a>x\0y</a>", 10), "a(\"xy\")", {}},
    {"TextAfterRoot", "<a>x</a>tail", "a(\"x\"),\"tail\"", {}},
    {"LessThanInTextStartsAnElement", "<p>a < b</p>", "p(\"a \",b())", {"1.12: p was not terminated correctly"}},
    {"EmptyTagName", "<>x</>", "(\"x\")", {}},
    {"NestedElements", "<a><b><c>x</c></b><d e=\"f\"/></a>", "a(b(c(\"x\")),d[e=f]())", {}},
    {"BlanksInsideTags", "< a  x = \"1\" ></ a >", "a[x=1]()", {}},
    {"MixedContent", "<p>one<b>two</b>three</p>", "p(\"one\",b(\"two\"),\"three\")", {}},
};

class ParserCases : public ::testing::TestWithParam<ParseCase> {};

}  // namespace

TEST_P(ParserCases, BuildsTreeAndRecordsErrors) {
    const ParseCase &c = GetParam();
    const xmltest::Parsed parsed = parse(c.input, c.keepBlankText);
    EXPECT_EQ(dump(parsed.document.get()), c.tree);
    EXPECT_EQ(parsed.errors, c.errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParserCases, ::testing::ValuesIn(parseCases),
                         [](const ::testing::TestParamInfo<ParseCase> &info) { return info.param.name; });

TEST(Parser, MalformedNumericReferencesThrow) {
    struct Case {
        const char *input;
        int kind;  // 0 overflow, 1 underflow, 2 bad format
    };
    const Case cases[] = {
        {"<a>&#228;</a>", 0},
        {"<a v=\"&#128;\"/>", 0},
        {"<a>&#-129;</a>", 1},
        {"<a>&#x41;</a>", 2},
        {"<a><b><c>ok</c>&#1a;</b></a>", 2},
    };
    for (const Case &c : cases) {
        // The partial document must be deleted on the way out (the leak
        // checker of the sanitizer build watches this).
        try {
            parse(c.input);
            ADD_FAILURE() << c.input << " did not throw";
        } catch (const IntegerOverflowError &) {
            EXPECT_EQ(c.kind, 0) << c.input;
        } catch (const IntegerUnderflowError &) {
            EXPECT_EQ(c.kind, 1) << c.input;
        } catch (const BadNumericFormatError &e) {
            EXPECT_EQ(c.kind, 2) << c.input;
            EXPECT_STRNE(e.what(), "");
        }
    }
}

TEST(Parser, Utf8DeclarationMarksLaterText) {
    const std::string input =
        "<r a=\"\xC3\xA4\">\xC3\xA4</r>"
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<s b=\"\xC3\xA4\" c=\"plain\">\xC3\xB6<!--\xC3\xBC--><\xC3\xA4x/></s>";
    std::istringstream stream(input);
    Parser parser(stream);
    std::unique_ptr<Document> document(parser.readFile(false));
    EXPECT_TRUE(parser.utf8);
    Element *r = document->getElement("r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getAttribute("a").getCharSet(), csANSI) << "read before the declaration";
    Element *s = document->getElement("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getAttribute("b").getCharSet(), csUTF8);
    EXPECT_EQ(s->getAttribute("c").getCharSet(), csASCII);
    EXPECT_EQ(s->getElement(std::size_t(0))->getValue(plainMode).getCharSet(), csUTF8);
    EXPECT_EQ(s->getElement(std::size_t(1))->getValue(plainMode).getCharSet(), csUTF8);
    EXPECT_EQ(s->getElement(std::size_t(2))->getTag().getCharSet(), csUTF8);
    // A reference decoded into UTF-8 text is stored as its UTF-8 sequence.
    std::istringstream stream2("<?xml encoding=\"UTF-8\"?><t>\xC3\xA4&nbsp;</t>");
    Parser parser2(stream2);
    std::unique_ptr<Document> document2(parser2.readFile(false));
    const STRING text = document2->getRoot()->getElement(std::size_t(0))->getValue(plainMode);
    EXPECT_STREQ(text.c_str(), "\xC3\xA4\xC2\xA0");
    EXPECT_EQ(text.getCharSet(), csUTF8);
}

TEST(Parser, EveryReadFileStartsWithoutUtf8) {
    std::istringstream stream("<?xml encoding=\"UTF-8\"?><a>\xC3\xA4</a>");
    Parser parser(stream);
    parser.utf8 = true;
    std::unique_ptr<Document> document(parser.readFile(false));
    EXPECT_TRUE(parser.utf8);
    std::istringstream latin("<a>\xE4</a>");
    Parser other(latin);
    other.utf8 = true;
    std::unique_ptr<Document> latinDocument(other.readFile(false));
    EXPECT_FALSE(other.utf8);
    EXPECT_EQ(latinDocument->getRoot()->getElement(std::size_t(0))->getValue(plainMode).getCharSet(), csANSI);
}

TEST(Parser, EqualNamesShareOneBuffer) {
    const xmltest::Parsed parsed = parse("<r><item k=\"1\"/><item k=\"2\"/></r>");
    Element *root = parsed.document->getRoot();
    ASSERT_EQ(root->getNumObjects(), 2u);
    EXPECT_EQ(root->getElement(std::size_t(0))->getTag().c_str(), root->getElement(std::size_t(1))->getTag().c_str());
}

TEST(Parser, NestingDeeperThanTheLimitStaysWithinIt) {
    // Far deeper than any stack could hold with one recursion level per
    // element (a level takes a few hundred bytes, more with sanitizers).
    const std::size_t count = 200000;
    std::string input;
    input.reserve(count * 3 + 16);
    for (std::size_t i = 0; i < count; ++i)
        input += "<a>";
    input += "x";
    const xmltest::Parsed parsed = parse(input);
    // Walk down the first children: the depth is bounded by the limit.
    std::size_t depth = 0;
    const Element *node = parsed.document->getRoot();
    const Element *deepest = node;
    while (node != nullptr && node->getNumObjects() > 0) {
        deepest = node;
        node = node->getElement(std::size_t(0));
        ++depth;
    }
    EXPECT_LE(depth, Parser::maxDepth + 1);
    EXPECT_GE(depth, Parser::maxDepth);
    // Everything was read: the deepest container holds the rest of the
    // elements (empty) and the text.
    EXPECT_EQ(deepest->getNumObjects(), count - Parser::maxDepth + 1);
    ASSERT_FALSE(parsed.errors.empty());
    EXPECT_NE(parsed.errors[0].find("nested deeper than 1000 levels"), std::string::npos) << parsed.errors[0];
    EXPECT_EQ(parsed.errors.size(), 1 + Parser::maxDepth);
}

TEST(Parser, DeeplyNestedEndTagsStillClose) {
    std::string input;
    for (unsigned i = 0; i < Parser::maxDepth + 5; ++i)
        input += "<a>";
    for (unsigned i = 0; i < Parser::maxDepth + 5; ++i)
        input += "</a>";
    input += "<b/>";
    const xmltest::Parsed parsed = parse(input);
    // The flattened elements' end tags close the enclosing levels early, so
    // the extra end tags are reported at the top; the parse reaches <b/>.
    EXPECT_NE(parsed.document->getElement("b"), nullptr);
}

TEST(Parser, ReadsFilesAndNamesTheDocument) {
    const std::string path = std::string(APFEL_BINARY_DIR) + "/xml_parser_test.Apfel";
    {
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n<mandelbrot>\n<area xMin=\"-2\" />\n</mandelbrot>";
    }
    Parser parser(STRING(path.c_str()));
    std::unique_ptr<Document> document(parser.readFile(false));
    std::remove(path.c_str());
    std::string expectedName = path;
    for (char &ch : expectedName) {
        if (ch == '/')
            ch = '\\';
    }
    EXPECT_EQ(std::string(document->fileName.c_str()), expectedName);
    ASSERT_NE(document->getRoot(), nullptr);
    EXPECT_STREQ(document->getRoot()->findElement("area")->getAttribute("XMIN").c_str(), "-2");
    EXPECT_EQ(parser.errors.size(), 0u);
}

TEST(Parser, MissingFileThrowsOpenReadError) {
    const std::string path = std::string(APFEL_BINARY_DIR) + "/no/such/file.Apfel";
    EXPECT_THROW(Parser parser(STRING(path.c_str())), OpenReadError);
}

TEST(Parser, CustomFactoryAndRawContent) {
    // Elements with raw content keep their text as one CDATA section; elements
    // without end tag take no content.
    struct Script : Any {
        using Any::Any;
        bool hasRawContent() const override { return true; }
    };
    struct Void : Any {
        using Any::Any;
        bool hasNoEndTag() const override { return true; }
    };
    struct HtmlParser : Parser {
        using Parser::Parser;
        Element *createElement(const STRING &tag) override {
            if (tag.compareI("script") == 0)
                return new Script(tag);
            if (tag.compareI("br") == 0)
                return new Void(tag);
            return Parser::createElement(tag);
        }
    };
    std::istringstream stream("<p><script> if (a < b && c) x(); </SCRIPT>text<br>more</p>");
    HtmlParser parser(stream);
    std::unique_ptr<Document> document(parser.readFile(false));
    EXPECT_EQ(dump(document.get()), "p(script(CDATA'if (a < b && c) x();'),\"text\",br(),\"more\")");
    EXPECT_TRUE(parser.errors.isEmpty());
}

TEST(Parser, DecodeEntityTable) {
    std::istringstream stream("");
    Parser parser(stream);
    struct Case {
        const char *reference;
        char expected;
    };
    const Case cases[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&nbsp;", '\xA0'}, {"&AMP;", 0},
        {"&quot;", 0},  {"&apos;", 0}, {"&auml;", 0}, {"&#65;", 'A'},     {"&#-1;", '\xFF'},
        {"&#;", 0},     {"&# 66;", 'B'},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parser.decodeEntity(c.reference), c.expected) << c.reference;
}
