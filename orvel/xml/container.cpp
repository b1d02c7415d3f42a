// Child ownership and the output of a container's content.
#include "orvel/xml/container.h"

#include <memory>

#include "orvel/xml/text_nodes.h"

namespace orvel::xml {

namespace {

bool isPCData(const Element *node) {
    return dynamic_cast<const PCData *>(node) != nullptr;
}

// node is container itself or one of its ancestors: adding it below
// container would make the tree a cycle. Only a node with children can be
// an ancestor, which keeps the walk away from the common case of adding a
// fresh node.
bool wouldCycle(const XmlContainer *container, const Element *node) {
    if (node == container)
        return true;
    if (node->getNumObjects() == 0)
        return false;
    for (const Element *up = container->parent; up != nullptr; up = up->parent) {
        if (up == node)
            return true;
    }
    return false;
}

}  // namespace

XmlContainer::~XmlContainer() {
    for (std::size_t i = children.size(); i > 0; --i) {
        Element *child = children[i - 1];
        child->parent = nullptr;
        delete child;
    }
}

STRING XmlContainer::getValue(GenerateMode mode) const {
    STRING result;
    const Element *lastWritten = nullptr;
    const std::size_t count = children.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Element *current = children[i];
        const Element *next = i + 1 < count ? children[i + 1] : nullptr;
        const STRING childTag = current->getTag();
        const STRING childText = current->generate(mode);
        if (mode == htmlMode && childTag.compare("BR") == 0 && !result.endsWith('\n'))
            result += "\n";
        bool append = true;
        if (childText.compare(" ") == 0) {
            // A lone blank only matters between inline content.
            if (lastWritten == nullptr || !lastWritten->isInline()) {
                if (next == nullptr)
                    return result;
                append = next->isInline();
            }
        }
        if (append) {
            result += childText;
            lastWritten = current;
        }
        if (next == nullptr)
            break;
        if (result.endsWith('\n'))
            continue;
        if (mode == plainMode || hasPCData)
            continue;
        if (mode == xmlMode || !(current->isInline() && next->isInline()))
            result += "\n";
    }
    return result;
}

Document *XmlContainer::getAllowedChildren(Array<STRING> &names) const {
    names.clear();
    // Without a schema there is nothing to list.
    return nullptr;
}

bool XmlContainer::checkChild(Element *) {
    // No schema is ever bound, so every child is allowed.
    return true;
}

Element *XmlContainer::addObject(Element *child, bool noCheck) {
    if (child == nullptr)
        return nullptr;
    std::unique_ptr<Element> diagnostic;
    if (child->parent != nullptr) {
        diagnostic = std::make_unique<PCData>("Object stored elsewhere: " + child->getTag() + " within " +
                                              getTag() + "\n");
    } else if (wouldCycle(this, child) || (!noCheck && !checkChild(child))) {
        diagnostic = std::make_unique<PCData>("Invalid object found: " + child->getTag() + " within " +
                                              getTag() + "\n");
    }
    Element *node = diagnostic ? diagnostic.get() : child;
    children.addElement(node);
    diagnostic.release();  // now owned by children
    node->parent = this;
    node->noCheck = noCheck;
    if (isPCData(node))
        hasPCData = true;
    return node;
}

std::ptrdiff_t XmlContainer::indexOf(const Element *child) const {
    if (child == nullptr || child->parent != this)
        return -1;
    const std::size_t count = getNumObjects();
    for (std::size_t i = 0; i < count; ++i) {
        if (getElement(i) == child)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

void XmlContainer::updateHasPCData() {
    hasPCData = false;
    for (const Element *child : children) {
        if (isPCData(child)) {
            hasPCData = true;
            return;
        }
    }
}

Element *XmlContainer::replaceObject(Element *old, Element *replacement, bool moveContent) {
    const std::ptrdiff_t index = indexOf(old);
    if (index < 0 || replacement == nullptr)
        return nullptr;
    // A replacement that is old itself, belongs to another container or
    // would close a cycle cannot be stored without corrupting ownership.
    if (replacement == old || replacement->parent != nullptr || wouldCycle(this, replacement))
        return nullptr;
    old->parent = nullptr;
    children[static_cast<std::size_t>(index)] = replacement;
    replacement->parent = this;
    if (moveContent) {
        const std::size_t attributeCount = old->getNumAttributes();
        // Children move only into a node that can hold them; otherwise they
        // stay with old, which the caller receives.
        if (dynamic_cast<XmlContainer *>(replacement) != nullptr) {
            while (old->getNumObjects() > 0) {
                std::unique_ptr<Element> moved(old->removeObject(std::size_t(0)));
                if (replacement->addObject(moved.get(), true) == moved.get())
                    moved.release();
            }
        }
        for (std::size_t i = 0; i < attributeCount; ++i)
            replacement->setStringAttribute(old->getAttributeName(i), old->getAttributeValue(i));
    }
    if (isPCData(replacement))
        hasPCData = true;
    else if (isPCData(old))
        updateHasPCData();
    return old;
}

Element *XmlContainer::removeObject(std::size_t index) {
    Element *child = getElement(index);
    if (child == nullptr)
        return nullptr;
    child->parent = nullptr;
    children.removeElementAt(index);
    if (isPCData(child))
        updateHasPCData();
    return child;
}

Element *XmlContainer::removeObject(Element *child) {
    const std::ptrdiff_t index = indexOf(child);
    if (index < 0)
        return nullptr;
    return removeObject(static_cast<std::size_t>(index));
}

Element *XmlContainer::getElement(const STRING &localName, const STRING &namespaceURI) const {
    for (Element *child : children) {
        if (child->getLocalName().compare(localName) != 0)
            continue;
        if (!namespaceURI.isEmpty() && child->getNamespace().compare(namespaceURI) != 0)
            continue;
        return child;
    }
    return nullptr;
}

Element *XmlContainer::getElement(std::size_t index) const {
    if (index >= children.size())
        return nullptr;
    return children[index];
}

std::size_t XmlContainer::getNumObjects() const {
    return children.size();
}

}  // namespace orvel::xml
