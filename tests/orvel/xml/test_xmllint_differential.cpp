// Differential test: well-formed XML files that Debian ships are read by our
// parser and by libxml2 (xmllint), and both readings are compared in the
// canonical form of XML (element names, attributes, text, comments and
// instructions; attributes sorted, empty elements written out).
//
// The parser differs from libxml2 on purpose in a few points. Each is named
// below and applied to libxml2's side (by rewriting its copy of the input)
// or to ours, so that everything else must match byte for byte:
//   1. "&quot;" and "&apos;" are removed from the text, not decoded.
//   2. The document type declaration is kept as text and never applied: no
//      attribute defaults or entities come from a DTD.
//   3. Attribute values are kept as written: tabs and line ends in them are
//      not turned into blanks.
//
// Native only: xmllint is a Linux program. Files that are missing are
// skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "orvel/xml/any.h"
#include "orvel/xml/mark.h"
#include "orvel/xml/parser.h"
#include "orvel/xml/text_nodes.h"

using namespace orvel;
using namespace orvel::xml;

namespace {

#ifndef _WIN32
// From packages the project installs (wine, cmake, the X server's keyboard
// data, fontconfig).
const char *const shippedFiles[] = {
    "/usr/share/metainfo/org.winehq.wine.appdata.xml",
    "/usr/share/cmake-3.25/Templates/MSBuild/nasm.xml",
    "/usr/share/X11/xkb/rules/evdev.xml",
    "/usr/share/fontconfig/conf.avail/35-lang-normalize.conf",
    "/usr/share/fontconfig/conf.avail/10-autohint.conf",
    "/usr/share/fontconfig/conf.avail/30-metric-aliases.conf",
};

std::string readWholeFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool fileExists(const char *path) {
    std::ifstream in(path);
    return in.good();
}

void removeAll(std::string &text, const std::string &what) {
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos))
        text.erase(pos, what.size());
}

// Differences 1 and 2, applied to libxml2's copy of the input.
std::string withoutDeliberateDifferences(std::string text) {
    removeAll(text, "&quot;");
    removeAll(text, "&apos;");
    const std::size_t start = text.find("<!DOCTYPE");
    if (start != std::string::npos) {
        const std::size_t close = text.find('>', start);
        const std::size_t subset = text.find('[', start);
        std::size_t end = close;
        if (subset != std::string::npos && subset < close)
            end = text.find("]>", subset) + 1;
        text.erase(start, end + 1 - start);
    }
    return text;
}

#endif

// --- canonical form of our tree ----------------------------------------------------

std::string escapeText(const std::string &text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#xD;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string escapeAttribute(const std::string &value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        // Difference 3: libxml2 has turned these into blanks already.
        case '\t':
        case '\n':
        case '\r': out += ' '; break;
        default: out += c;
        }
    }
    return out;
}

std::string str(const STRING &s) {
    return s.c_str();
}

std::string namespaceOfPrefix(const Element *element, const std::string &prefix) {
    if (prefix == "xml")
        return "http://www.w3.org/XML/1998/namespace";
    return str(element->getInheritedAttribute(STRING(("xmlns:" + prefix).c_str())));
}

std::string inheritedAbove(const Element *element, const std::string &name) {
    if (element->parent == nullptr)
        return "";
    return str(element->parent->getInheritedAttribute(STRING(name.c_str())));
}

std::string canonicalAttributes(const Element *element) {
    std::vector<std::pair<std::string, std::string>> namespaces;  // (prefix, text)
    std::vector<std::pair<std::pair<std::string, std::string>, std::string>> attributes;
    for (std::size_t i = 0; i < element->getNumAttributes(); ++i) {
        const std::string name = str(element->getAttributeName(i));
        const std::string value = str(element->getAttributeValue(i));
        const std::string text = " " + name + "=\"" + escapeAttribute(value) + "\"";
        if (name == "xmlns" || name.rfind("xmlns:", 0) == 0) {
            // A declaration that repeats what is in scope is not written.
            if (inheritedAbove(element, name) == value)
                continue;
            namespaces.emplace_back(name == "xmlns" ? "" : name.substr(6), text);
            continue;
        }
        const std::size_t colon = name.find(':');
        const std::string uri = colon == std::string::npos ? "" : namespaceOfPrefix(element, name.substr(0, colon));
        const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
        attributes.push_back({{uri, local}, text});
    }
    std::sort(namespaces.begin(), namespaces.end());
    std::sort(attributes.begin(), attributes.end());
    std::string out;
    for (const auto &n : namespaces)
        out += n.second;
    for (const auto &a : attributes)
        out += a.second;
    return out;
}

std::string canonical(const Element *node);

std::string canonicalChildren(const Element *node) {
    std::string out;
    for (std::size_t i = 0; i < node->getNumObjects(); ++i)
        out += canonical(node->getElement(i));
    return out;
}

std::string canonicalInstruction(const ProcInstruction *pi) {
    std::string data = str(pi->content);
    data.erase(0, data.find_first_not_of(" \t\r\n") == std::string::npos ? data.size()
                                                                          : data.find_first_not_of(" \t\r\n"));
    return "<?" + str(pi->tag) + (data.empty() ? "" : " " + data) + "?>";
}

std::string canonical(const Element *node) {
    if (auto *text = dynamic_cast<const PCData *>(node))
        return escapeText(str(text->text));
    if (auto *text = dynamic_cast<const CData *>(node))
        return escapeText(str(text->text));
    if (auto *comment = dynamic_cast<const Comment *>(node))
        return "<!--" + str(comment->text) + "-->";
    if (auto *pi = dynamic_cast<const ProcInstruction *>(node))
        return canonicalInstruction(pi);
    if (dynamic_cast<const DocType *>(node) || dynamic_cast<const Mark *>(node))
        return "";
    const std::string tag = str(node->getTag());
    return "<" + tag + canonicalAttributes(node) + ">" + canonicalChildren(node) + "</" + tag + ">";
}

// Nodes before the root element are followed by a line end, nodes after it
// are preceded by one.
std::string canonicalDocument(const Document &document) {
    std::string out;
    bool afterRoot = false;
    for (std::size_t i = 0; i < document.getNumObjects(); ++i) {
        const Element *child = document.getElement(i);
        const std::string text = canonical(child);
        if (text.empty() || dynamic_cast<const PCData *>(child))
            continue;
        if (afterRoot)
            out += "\n";
        out += text;
        if (dynamic_cast<const XmlContainer *>(child))
            afterRoot = true;
        else if (!afterRoot)
            out += "\n";
    }
    return out;
}

#ifndef _WIN32
// --- libxml2's reading --------------------------------------------------------------

bool xmllintAvailable() {
    return std::system("xmllint --version > /dev/null 2>&1") == 0;
}

std::string canonicalByXmllint(const std::string &input, const std::string &stem) {
    const std::string dir = APFEL_BINARY_DIR;
    const std::string inPath = dir + "/xmllint-" + stem + ".in";
    const std::string outPath = dir + "/xmllint-" + stem + ".out";
    {
        std::ofstream out(inPath, std::ios::binary);
        out << input;
    }
    const std::string command = "xmllint --c14n '" + inPath + "' > '" + outPath + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    std::string result = readWholeFile(outPath);
    std::remove(inPath.c_str());
    std::remove(outPath.c_str());
    if (status != 0)
        ADD_FAILURE() << "xmllint failed on the copy of " << stem;
    return result;
}

std::string firstDifference(const std::string &ours, const std::string &theirs) {
    std::size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i])
        ++i;
    const std::size_t from = i > 60 ? i - 60 : 0;
    return "at byte " + std::to_string(i) + "\n  ours:    ..." + ours.substr(from, 120) +
           "\n  libxml2: ..." + theirs.substr(from, 120);
}

#endif

}  // namespace

TEST(XmllintDifferential, ShippedFilesReadAlike) {
#ifdef _WIN32
    GTEST_SKIP() << "xmllint runs natively only";
#else
    if (!xmllintAvailable())
        GTEST_SKIP() << "xmllint is not installed";
    int compared = 0;
    for (const char *path : shippedFiles) {
        if (!fileExists(path))
            continue;
        SCOPED_TRACE(path);
        std::string stem = path;
        stem = stem.substr(stem.rfind('/') + 1);

        Parser parser{STRING(path)};
        std::unique_ptr<Document> document(parser.readFile(true));
        EXPECT_TRUE(parser.errors.isEmpty()) << str(parser.errors.isEmpty() ? STRING() : parser.errors[0]);
        const std::string ours = canonicalDocument(*document);

        const std::string theirs = canonicalByXmllint(withoutDeliberateDifferences(readWholeFile(path)), stem);
        EXPECT_FALSE(theirs.empty());
        EXPECT_TRUE(ours == theirs) << firstDifference(ours, theirs);
        ++compared;
    }
    if (compared == 0)
        GTEST_SKIP() << "none of the shipped files is present";
#endif
}

// The comparison itself must see the differences it is meant to catch.
TEST(XmllintDifferential, CanonicalFormShowsStructure) {
    std::istringstream stream(
        "<!-- c --><r xmlns=\"u\" b=\"2\" a=\"x&amp;y\"><e xmlns=\"u\" p:z=\"1\" xmlns:p=\"v\"/>t&lt;<![CDATA[<]]></r>");
    Parser parser(stream);
    std::unique_ptr<Document> document(parser.readFile(true));
    EXPECT_EQ(canonicalDocument(*document),
              "<!-- c -->\n<r xmlns=\"u\" a=\"x&amp;y\" b=\"2\"><e xmlns:p=\"v\" p:z=\"1\"></e>t&lt;&lt;</r>");
}
