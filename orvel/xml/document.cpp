// Document: copying, output and the attribute operations it refuses.
#include "orvel/xml/document.h"

namespace orvel::xml {

Element *Document::shallowCopy() const {
    return new Document(fileName);
}

STRING Document::generateXml() const {
    return getValue(xmlMode);
}

bool Document::checkAttribute(const STRING &, const STRING &) {
    return false;
}

Element *Document::setAttributeValue(std::size_t, const STRING &) {
    return this;
}

Element *Document::setStringAttribute(const STRING &, const STRING &) {
    return this;
}

void Document::setAttributeName(std::size_t, const STRING &) {}

}  // namespace orvel::xml
