// Element: the root of every node class of the XML library.
//
// A document is a tree of polymorphic nodes. Everything that differs between
// node kinds (tag, text, attributes, children, output, copying, schema checks)
// goes through the one virtual interface declared here; every class fills in
// what applies to it and inherits harmless defaults for the rest, so a node
// that cannot hold attributes or children answers such requests with empty
// results instead of failing. The non-virtual helpers below (namespaces,
// lookups, the CSS style) are written purely in terms of that interface.
#pragma once

#include <cstddef>
#include <memory>

#include "orvel/containers/array.h"
#include "orvel/core/string.h"
#include "orvel/xml/css_style.h"

namespace orvel::xml {

// The output dialect of generate, getValue and getAttributes.
enum GenerateMode {
    plainMode = 0,  // text as stored: no escaping, no layout
    xmlMode = 1,    // XML entities, layout newlines
    xhtmlMode = 2,  // HTML entity names, XML-style empty tags
    htmlMode = 3,   // HTML: no empty-tag syntax, no end tag for void elements
};

class XmlContainer;
class Document;

class Element {
public:
    Element() = default;
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;
    virtual ~Element();

    // --- the virtual interface ------------------------------------------------
    virtual STRING getTag() const = 0;
    virtual void setTag(const STRING &tag);
    virtual STRING getValue(GenerateMode mode) const = 0;
    virtual void setValue(const STRING &value);
    virtual bool isInline() const = 0;
    virtual bool isBlock() const = 0;
    // When true, the writer writes no end tag for an empty element and the
    // parser reads no content after the start tag.
    virtual bool hasNoEndTag() const = 0;
    virtual bool isVisible() const;
    virtual STRING generate(GenerateMode mode) const;
    // A new node of the same kind without attributes and children.
    virtual Element *shallowCopy() const = 0;
    // A deep copy owned by the caller.
    virtual Element *clone() const;
    virtual void copyInto(Element *target) const;

    virtual bool checkAttribute(const STRING &name, const STRING &value);
    virtual void getAllowedAttributes(Array<STRING> &names);
    virtual void getAllowedValues(std::size_t index, Array<STRING> &values);
    // IndexError when index is not below the attribute count.
    virtual Element *setAttributeValue(std::size_t index, const STRING &value);
    // Replaces the value of the attribute whose name matches without regard
    // to case (keeping its position and spelling), or appends a new one.
    virtual Element *setStringAttribute(const STRING &name, const STRING &value);
    virtual void setAttributeName(std::size_t index, const STRING &name);
    virtual void deleteAttribute(std::size_t index);
    virtual void deleteAttribute(const STRING &name);
    virtual STRING getAttributes(GenerateMode mode) const;
    virtual STRING getAttributeValue(std::size_t index) const;
    // The value, or an empty STRING without buffer when there is none.
    virtual STRING getAttribute(const STRING &name) const;
    virtual STRING getAttributeName(std::size_t index) const;
    virtual std::size_t getNumAttributes() const;
    virtual bool isCaseSensitive() const;
    // Content is raw text: not escaped when written, read as one CData.
    virtual bool hasRawContent() const;

    virtual Document *getAllowedChildren(Array<STRING> &names) const;
    virtual bool checkChild(Element *child);
    // Takes child over and returns it; see XmlContainer for the cases in
    // which a diagnostic text node is added instead (the caller then keeps
    // child). Nodes that cannot hold children return child without adding it.
    virtual Element *addObject(Element *child, bool noCheck = false);
    // Returns old, which the caller then owns; null if nothing was replaced.
    virtual Element *replaceObject(Element *old, Element *replacement, bool moveContent);
    // The removed child, now owned by the caller; null if there was none.
    // (Pass a size_t: a literal 0 would be ambiguous with the pointer form.)
    virtual Element *removeObject(std::size_t index);
    virtual Element *removeObject(Element *child);
    // First direct child with this local name (and namespace, if given).
    virtual Element *getElement(const STRING &localName, const STRING &namespaceURI = STRING()) const;
    virtual Element *getElement(std::size_t index) const;
    virtual std::size_t getNumObjects() const;
    virtual STRING generateXml() const;

    // --- helpers built on the interface ------------------------------------------
    Element *setBoolAttribute(const STRING &name, bool value);
    STRING getNamespacePrefix() const;
    STRING getLocalName() const;
    STRING getInheritedAttribute(const STRING &name) const;
    STRING getNamespace() const;
    STRING findNamespacePrefix(const STRING &uri) const;
    XmlContainer *findAncestorByPrefix(const STRING &prefix) const;
    Document *getSchema() const;
    // The element's style, built from its "style" attribute on first use.
    CssStyle *getCssStyle() const;
    // The first child that is a container: the root element of a document.
    XmlContainer *getRoot() const;
    // getElement on this node, then depth first on each child in order.
    Element *findElement(const STRING &localName, const STRING &namespaceURI = STRING()) const;
    void getChildElements(Array<Element *> &result, const STRING &localName,
                          const STRING &namespaceURI = STRING()) const;
    // All matching descendants, each child's own matches before the child.
    void getAllElements(Array<Element *> &result, const STRING &localName,
                        const STRING &namespaceURI = STRING()) const;

    // --- members ----------------------------------------------------------------
    // The container that owns this node; null for a free node and a document.
    XmlContainer *parent = nullptr;
    // Schema binding (never set in this system; not owned).
    Document *schema = nullptr;
    Element *schemaElement = nullptr;
    Element *schemaType = nullptr;
    // Carried along by copyInto; nothing else reads it.
    STRING extraText;
    // Cache of the computed style; mutable because it is built lazily by
    // const queries such as isInline.
    mutable std::unique_ptr<CssStyle> style;
    // A container holds at least one PCData child (no layout newlines then).
    bool hasPCData = false;
    // The node was added with schema checks switched off.
    bool noCheck = false;

private:
    void collectAllElements(Array<Element *> &result, const STRING &localName,
                            const STRING &namespaceURI) const;
};

// The C library's white space in the "C" locale (no no-break space).
inline bool isCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace orvel::xml
