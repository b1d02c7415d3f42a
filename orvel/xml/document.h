// Document: the root of a node tree, named after its file.
//
// Its content is the whole file: the declaration and other instructions,
// then the root element (getRoot). Deleting the document deletes the tree.
// A document takes no attributes; it is written as its content alone.
#pragma once

#include "orvel/xml/container.h"

namespace orvel::xml {

class Document : public XmlContainer {
public:
    explicit Document(const STRING &fileName) : fileName(fileName) {}

    STRING getTag() const override { return STRING(""); }
    bool isInline() const override { return false; }
    bool isBlock() const override { return true; }
    bool hasNoEndTag() const override { return false; }
    Element *shallowCopy() const override;
    STRING generateXml() const override;

    // Attributes cannot be set on a document.
    bool checkAttribute(const STRING &name, const STRING &value) override;
    Element *setAttributeValue(std::size_t index, const STRING &value) override;
    Element *setStringAttribute(const STRING &name, const STRING &value) override;
    void setAttributeName(std::size_t index, const STRING &name) override;

    STRING fileName;
};

}  // namespace orvel::xml
