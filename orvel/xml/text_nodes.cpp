// Text nodes: their values and their own output forms.
#include "orvel/xml/text_nodes.h"

#include "orvel/xml/container.h"
#include "orvel/xml/entities.h"

namespace orvel::xml {

STRING XmlText::getTag() const {
    return STRING("");
}

STRING XmlText::getValue(GenerateMode) const {
    return text;
}

void XmlText::setValue(const STRING &value) {
    text = value;
}

STRING PCData::getValue(GenerateMode mode) const {
    if (mode == plainMode || (parent != nullptr && parent->hasRawContent()))
        return text;
    if (mode == xmlMode)
        return xmlEncode(text);
    return htmlEncode(text);
}

Element *PCData::shallowCopy() const {
    return new PCData(text);
}

STRING CData::generate(GenerateMode mode) const {
    if (mode != xmlMode)
        return text;
    STRING result("<![CDATA[");
    result += text;
    result += "]]>";
    return result;
}

Element *CData::shallowCopy() const {
    return new CData(text);
}

STRING Comment::generate(GenerateMode) const {
    if (text.isEmpty())
        return STRING();
    STRING result("<!--");
    if (!isCSpace(text[0]))
        result += " ";
    result += text;
    if (!isCSpace(text[text.strlen() - 1]))
        result += " ";
    result += "-->";
    return result;
}

Element *Comment::shallowCopy() const {
    return new Comment(text);
}

STRING DocType::generate(GenerateMode) const {
    if (text.isEmpty())
        return STRING();
    STRING result("<!DOCTYPE");
    if (!isCSpace(text[0]))
        result += " ";
    result += text;
    result += ">";
    return result;
}

Element *DocType::shallowCopy() const {
    return new DocType(text);
}

}  // namespace orvel::xml
