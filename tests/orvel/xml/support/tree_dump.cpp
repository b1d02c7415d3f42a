// Tree pictures and in-memory parsing for the XML tests.
#include "orvel/xml/support/tree_dump.h"

#include <sstream>

#include "orvel/xml/any.h"
#include "orvel/xml/mark.h"
#include "orvel/xml/parser.h"
#include "orvel/xml/text_nodes.h"

using namespace orvel;
using namespace orvel::xml;

namespace xmltest {

namespace {

// Gives nothing at all for a node without attributes, so its tag stands bare; otherwise for
// example [a=1,b=2] in the node's own order. Values are not escaped.
std::string attributesOf(const Element *node) {
    if (node->getNumAttributes() == 0)
        return "";
    std::string out = "[";
    for (std::size_t i = 0; i < node->getNumAttributes(); ++i) {
        if (i > 0)
            out += ",";
        out += node->getAttributeName(i).c_str();
        out += "=";
        out += node->getAttributeValue(i).c_str();
    }
    return out + "]";
}

// Calls dump for each child, which calls back here for elements, so the whole tree is walked depth
// first. A null child shows as (null).
std::string childrenOf(const Element *node) {
    std::string out;
    for (std::size_t i = 0; i < node->getNumObjects(); ++i) {
        if (i > 0)
            out += ",";
        out += dump(node->getElement(i));
    }
    return out;
}

}  // namespace

// Tests for the special node types first, as all of them are Elements too and would otherwise be
// drawn as tag(...) by the last line.
std::string dump(const Element *node) {
    if (node == nullptr)
        return "(null)";
    if (dynamic_cast<const Document *>(node))
        return childrenOf(node);
    if (auto *text = dynamic_cast<const PCData *>(node))
        return "\"" + std::string(text->text.c_str()) + "\"";
    if (auto *text = dynamic_cast<const CData *>(node))
        return "CDATA'" + std::string(text->text.c_str()) + "'";
    if (auto *text = dynamic_cast<const Comment *>(node))
        return "!--'" + std::string(text->text.c_str()) + "'";
    if (auto *text = dynamic_cast<const DocType *>(node))
        return "!DOCTYPE'" + std::string(text->text.c_str()) + "'";
    // The content is put in quotes even when it is empty, which keeps an instruction apart from a
    // Mark with the same tag.
    if (auto *pi = dynamic_cast<const ProcInstruction *>(node))
        return "?" + std::string(pi->tag.c_str()) + attributesOf(node) + "'" + pi->content.c_str() + "'";
    if (dynamic_cast<const Mark *>(node))
        return "?" + std::string(node->getTag().c_str()) + attributesOf(node);
    return std::string(node->getTag().c_str()) + attributesOf(node) + "(" + childrenOf(node) + ")";
}

// The stream takes the whole string with its length, so NUL bytes reach the parser.
Parsed parse(const std::string &text, bool keepBlankText) {
    std::istringstream input(text);
    Parser parser(input);
    Parsed result;
    // The result takes ownership of the document, which therefore outlives the parser.
    result.document.reset(parser.readFile(keepBlankText));
    // Copied into plain strings, because the parser and its error list are gone when this function
    // returns.
    for (const STRING &e : parser.errors)
        result.errors.emplace_back(e.c_str());
    return result;
}

}  // namespace xmltest
