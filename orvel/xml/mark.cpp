// Instruction nodes: defaults, copying and the "<? ... ?>" form.
#include "orvel/xml/mark.h"

namespace orvel::xml {

STRING Mark::getValue(GenerateMode) const {
    return STRING("");
}

// The content of an instruction read from a file keeps the blanks that
// separated it from the target and from "?>"; a blank is added only where the
// content has none, so that writing what was read reproduces the text.
STRING Mark::generate(GenerateMode mode) const {
    STRING result("<?");
    result += getTag();
    const STRING attributes = getAttributes(mode);
    if (!attributes.isEmpty()) {
        result += " ";
        result += attributes;
    }
    const STRING value = getValue(mode);
    if (value.isEmpty()) {
        result += " ?>";
        return result;
    }
    if (!isCSpace(value[0]))
        result += " ";
    result += value;
    result += isCSpace(value[value.strlen() - 1]) ? "?>" : " ?>";
    return result;
}

Declaration::Declaration() : Special("xml") {
    setStringAttribute("version", "1.0");
    setStringAttribute("encoding", "iso-8859-1");
}

Element *Declaration::shallowCopy() const {
    return new Declaration();
}

StyleSheet::StyleSheet() : Special("xml-stylesheet") {
    setStringAttribute("type", "text/xsl");
    setStringAttribute("href", "");
}

Element *StyleSheet::shallowCopy() const {
    return new StyleSheet();
}

Element *ProcInstruction::shallowCopy() const {
    return new ProcInstruction(tag, content);
}

}  // namespace orvel::xml
