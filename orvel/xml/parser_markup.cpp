// The parser's markup other than elements: character references,
// processing instructions and the declaration, comments, CDATA sections,
// the document type, and raw element content.
#include <cstring>
#include <string>

#include "orvel/core/chartables.h"
#include "orvel/core/codepage.h"
#include "orvel/core/numbers.h"
#include "orvel/xml/entities.h"
#include "orvel/xml/mark.h"
#include "orvel/xml/parser.h"
#include "orvel/xml/text_nodes.h"

namespace orvel::xml {

namespace {

bool endsWith(const std::string &text, const char *suffix) {
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool endsWithIgnoringCase(const std::string &text, const std::string &suffix) {
    if (text.size() < suffix.size())
        return false;
    const std::size_t start = text.size() - suffix.size();
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (toLowerChar(text[start + i]) != toLowerChar(suffix[i]))
            return false;
    }
    return true;
}

}  // namespace

// --- character references ----------------------------------------------------------

char Parser::decodeEntity(const STRING &reference) const {
    const char *text = reference.c_str();
    std::size_t length = reference.strlen();
    if (length > 0 && text[length - 1] == ';')
        --length;
    if (length >= 2 && text[1] == '#') {
        std::size_t start = 2;
        while (start < length && isSpaceChar(text[start]))
            ++start;
        // Decimal only, within a signed byte: "&#x41;" and "&#228;" throw.
        const std::string number(text + start, length - start);
        return static_cast<char>(parseInt8(number.c_str()));
    }
    for (const EntityRow *row = xmlEntityTable; row->byte != 0; ++row) {
        if (reference.compare(row->name) == 0)
            return row->byte;
    }
    return 0;
}

STRING Parser::decodeEntities(const STRING &text) {
    const char *p = text.c_str();
    if (std::strchr(p, '&') == nullptr)
        return text;
    const std::size_t length = text.strlen();
    const CharSet charSet = text.getCharSet();
    std::string out;
    std::size_t i = 0;
    while (i < length) {
        if (p[i] != '&') {
            out += p[i++];
            continue;
        }
        std::size_t j = i + 1;
        while (j < length && p[j] != ';' && !isSpaceChar(p[j]))
            ++j;
        if (j < length && p[j] == ';') {
            const char decoded = decodeEntity(STRING(std::string(p + i, j + 1 - i).c_str()));
            if (decoded != 0) {
                if (charSet == csUTF8 && static_cast<unsigned char>(decoded) >= 0x80) {
                    char sequence[3];
                    out.append(sequence, encodeUtf8Byte(static_cast<unsigned char>(decoded), sequence));
                } else {
                    out += decoded;
                }
            }
            i = j + 1;
            continue;
        }
        // Broken at white space, or still open at the end of the text: the
        // characters are kept as they are.
        const std::size_t end = j < length ? j + 1 : length;
        const std::string broken(p + i, end - i);
        error("Invalid entity " + STRING(broken.c_str()));
        out += broken;
        i = end;
    }
    STRING result(out.c_str());
    if (!result.isEmpty() && (charSet == csUTF8 || charSet == csOEM))
        result.setCharSet(charSet);
    return result;
}

// --- instructions --------------------------------------------------------------------

void Parser::readInstruction(XmlContainer *container, const STRING &tag) {
    STRING target = tag.subString(1, tag.strlen());
    if (!target.isEmpty() && tag.getCharSet() == csUTF8)
        target.setCharSet(csUTF8);
    if (target.compare("xml") == 0 || target.compare("XML") == 0) {
        adopt(container, readDeclaration());
        return;
    }
    if (target.compare("xml-stylesheet") == 0) {
        auto sheet = std::make_unique<StyleSheet>();
        while (!eof()) {
            STRING name, value;
            readAttribute(name, value);
            if (name.isEmpty())
                break;
            sheet->setStringAttribute(name, value);
        }
        skipTo("?");
        skipTo(">");
        adopt(container, std::move(sheet));
        return;
    }
    const STRING content = readInstructionContent();
    adopt(container, std::make_unique<ProcInstruction>(target, content));
}

std::unique_ptr<Element> Parser::readDeclaration() {
    auto declaration = std::make_unique<Declaration>();
    while (!eof()) {
        STRING name, value;
        readAttribute(name, value);
        if (name.isEmpty()) {
            skipTo("?");
            skipTo(">");
            break;
        }
        declaration->setStringAttribute(name, value);
    }
    if (declaration->getAttribute("encoding").compareI("UTF-8") == 0)
        utf8 = true;
    return declaration;
}

STRING Parser::readInstructionContent() {
    std::string content;
    while (!eof()) {
        const char c = getNextChar();
        if (c == 0)
            continue;
        if (c == '>' && !content.empty() && content.back() == '?') {
            content.pop_back();
            break;
        }
        content += c;
    }
    STRING result(content.c_str());
    markUtf8(result);
    return result;
}

char Parser::skipTo(const char *set) {
    for (;;) {
        const char c = getNextChar();
        if (c == 0) {
            if (eof())
                return 0;
            continue;
        }
        if (std::strchr(set, c) != nullptr)
            return c;
    }
}

// --- comments, CDATA sections, document type -------------------------------------

std::unique_ptr<Element> Parser::readSpecial() {
    std::string keyword = "<!";
    for (;;) {
        const char c = getNextChar();
        if (c == 0) {
            if (eof())
                break;
            continue;
        }
        if (isSpaceChar(c) || c == '>' || c == '<') {
            putback(c);
            break;
        }
        keyword += c;
        if (keyword == "<!--" || keyword == "<![CDATA[" || keyword == "<!DOCTYPE")
            break;
    }

    if (keyword == "<!DOCTYPE") {
        // Internal subsets nest '<' ... '>'; the '>' at level 0 ends it.
        std::string text;
        int nesting = 0;
        while (!eof()) {
            const char c = getNextChar();
            if (c == 0)
                continue;
            if (c == '<') {
                ++nesting;
            } else if (c == '>') {
                if (nesting == 0)
                    break;
                --nesting;
            }
            text += c;
        }
        STRING result(text.c_str());
        markUtf8(result);
        return std::make_unique<DocType>(result);
    }

    const bool comment = keyword == "<!--";
    if (!comment && keyword != "<![CDATA[")
        return nullptr;  // e.g. <!ELEMENT: the rest is read as text
    const char *terminator = comment ? "-->" : "]]>";
    std::string text;
    do {
        const STRING chunk = readUntil('>');
        if (eof())
            return nullptr;  // unterminated: lost without an error
        text += chunk.c_str();
        text += '>';
    } while (!endsWith(text, terminator));
    text.resize(text.size() - 3);
    STRING result(text.c_str());
    markUtf8(result);
    if (comment)
        return std::make_unique<Comment>(result);
    return std::make_unique<CData>(result);
}

// --- raw content ------------------------------------------------------------------------

STRING Parser::readRawContent(const STRING &tag) {
    const std::string endTag = std::string("</") + tag.c_str() + ">";
    std::string text;
    while (!eof()) {
        const char c = getNextChar();
        if (c == 0)
            continue;
        text += c;
        if (endsWithIgnoringCase(text, endTag)) {
            text.resize(text.size() - endTag.size());
            break;
        }
    }
    STRING result(text.c_str());
    result.stripBlanks();
    markUtf8(result);
    return result;
}

}  // namespace orvel::xml
