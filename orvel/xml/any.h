// Any: an ordinary element with a tag name, the node kind the parser creates
// for every element and the program builds its documents from.
//
// Whether it is inline, block-level or visible follows the "display" value
// of its own "style" attribute.
#pragma once

#include "orvel/xml/container.h"

namespace orvel::xml {

class Any : public XmlContainer {
public:
    explicit Any(const char *tag) : tag(tag) {}
    explicit Any(const STRING &tag) : tag(tag) {}

    STRING getTag() const override { return tag; }
    void setTag(const STRING &newTag) override { tag = newTag; }
    bool isInline() const override;
    bool isBlock() const override;
    bool hasNoEndTag() const override { return false; }
    bool isVisible() const override;
    Element *shallowCopy() const override;

    STRING tag;

private:
    // Position of the style's display value in the known list, -1 if unset
    // or unknown.
    int displayIndex() const;
};

}  // namespace orvel::xml
