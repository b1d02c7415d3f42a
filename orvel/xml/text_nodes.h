// Nodes that hold one text and have neither attributes nor children:
// character data, CDATA sections, comments and the document type.
#pragma once

#include "orvel/xml/element.h"

namespace orvel::xml {

class XmlText : public Element {
public:
    explicit XmlText(const STRING &text) : text(text) {}

    STRING getTag() const override;
    STRING getValue(GenerateMode mode) const override;
    void setValue(const STRING &value) override;
    bool isInline() const override { return true; }
    bool isBlock() const override { return false; }
    bool hasNoEndTag() const override { return false; }
    bool isVisible() const override { return true; }

    STRING text;
};

// Character data: escaped on output unless the parent holds raw content.
class PCData : public XmlText {
public:
    explicit PCData(const STRING &text) : XmlText(text) {}
    STRING getValue(GenerateMode mode) const override;
    Element *shallowCopy() const override;
};

class CData : public XmlText {
public:
    explicit CData(const STRING &text) : XmlText(text) {}
    STRING generate(GenerateMode mode) const override;
    Element *shallowCopy() const override;
};

class Comment : public XmlText {
public:
    explicit Comment(const STRING &text) : XmlText(text) {}
    bool isVisible() const override { return false; }
    STRING generate(GenerateMode mode) const override;
    Element *shallowCopy() const override;
};

// The document type declaration: its whole text after the keyword.
class DocType : public XmlText {
public:
    explicit DocType(const STRING &text) : XmlText(text) {}
    bool isVisible() const override { return false; }
    STRING generate(GenerateMode mode) const override;
    Element *shallowCopy() const override;
};

}  // namespace orvel::xml
