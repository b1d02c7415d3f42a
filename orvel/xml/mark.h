// Processing-instruction-like nodes: "<?target attributes ?>".
//
// Mark is the common part (a target name and attributes, no children);
// Special marks the instructions the library interprets itself, the XML
// declaration and the style sheet link; ProcInstruction keeps any other
// instruction as free text.
#pragma once

#include "orvel/xml/attributes.h"

namespace orvel::xml {

class Mark : public XmlWithAttributes {
public:
    explicit Mark(const STRING &tag) : tag(tag) {}

    STRING getTag() const override { return tag; }
    void setTag(const STRING &newTag) override { tag = newTag; }
    STRING getValue(GenerateMode mode) const override;
    bool isInline() const override { return false; }
    bool isBlock() const override { return true; }
    bool hasNoEndTag() const override { return false; }
    STRING generate(GenerateMode mode) const override;

    // The instruction's target, such as "xml" or "xml-stylesheet".
    STRING tag;
};

class Special : public Mark {
public:
    using Mark::Mark;
};

// <?xml version="1.0" encoding="iso-8859-1" ?> by default.
class Declaration : public Special {
public:
    Declaration();
    Element *shallowCopy() const override;
};

// <?xml-stylesheet type="text/xsl" href="" ?> by default.
class StyleSheet : public Special {
public:
    StyleSheet();
    Element *shallowCopy() const override;
};

class ProcInstruction : public Mark {
public:
    ProcInstruction(const STRING &target, const STRING &content) : Mark(target), content(content) {}

    STRING getValue(GenerateMode mode) const override { return content; }
    void setValue(const STRING &value) override { content = value; }
    Element *shallowCopy() const override;

    // Everything between the target and "?>".
    STRING content;
};

}  // namespace orvel::xml
