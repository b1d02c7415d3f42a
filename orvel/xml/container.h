// XmlContainer: the node kinds that own an ordered list of children
// (elements and the document).
//
// A container owns its children and deletes them, the last first, when it
// is destroyed; removing or replacing a child hands it back to the caller.
// hasPCData is kept exact on every change, because it switches the writer's
// layout newlines off for mixed content.
#pragma once

#include "orvel/containers/array.h"
#include "orvel/xml/attributes.h"

namespace orvel::xml {

class XmlContainer : public XmlWithAttributes {
public:
    ~XmlContainer() override;

    // The generated text of all children with the layout newlines.
    STRING getValue(GenerateMode mode) const override;

    Document *getAllowedChildren(Array<STRING> &names) const override;
    bool checkChild(Element *child) override;
    // Appends child and takes it over. A child that already belongs to a
    // container stays there, and a text node "Object stored elsewhere: ..."
    // is appended instead; one that the schema rejects stays the caller's and
    // "Invalid object found: ..." is appended. The result is child exactly
    // when it was taken over.
    Element *addObject(Element *child, bool noCheck = false) override;
    Element *replaceObject(Element *old, Element *replacement, bool moveContent) override;
    Element *removeObject(std::size_t index) override;
    Element *removeObject(Element *child) override;
    Element *getElement(const STRING &localName, const STRING &namespaceURI = STRING()) const override;
    Element *getElement(std::size_t index) const override;
    std::size_t getNumObjects() const override;

    // Owned; in document order.
    Array<Element *> children;

private:
    // Position of child among the children, or -1 if it is not one of them.
    std::ptrdiff_t indexOf(const Element *child) const;
    void updateHasPCData();
};

}  // namespace orvel::xml
