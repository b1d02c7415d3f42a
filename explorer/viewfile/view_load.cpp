// Loading a view: finding "area" and applying its attributes in file order.
#include "explorer/viewfile/view_load.h"

#include <memory>

#include "explorer/colour/palette.h"
#include "explorer/viewfile/attribute_error.h"
#include "explorer/viewfile/view_bounds.h"
#include "explorer/viewfile/view_colouring_attributes.h"
#include "explorer/viewfile/view_file_format.h"
#include "orvel/core/numbers.h"
#include "orvel/xml/parser.h"

using orvel::STRING;
using orvel::xml::Element;

namespace {

bool readDocument(MandelbrotView &view, orvel::xml::Parser &parser) {
    std::unique_ptr<orvel::xml::Document> document(parser.readFile(false));
    return applyViewDocument(view, *document);
}

double readBoundText(const STRING &text) {
    return orvel::getDoubleValue(text);
}

}  // namespace

const Element *findViewArea(const orvel::xml::Document &document) {
    const Element *root = document.getRoot();
    if (root == nullptr)
        return nullptr;
    if (const Element *area = root->getElement(STRING(kViewAreaTag)))
        return area;
    for (std::size_t i = 0; i < root->getNumObjects(); ++i) {
        if (const Element *area = root->getElement(i)->findElement(STRING(kViewAreaTag)))
            return area;
    }
    return nullptr;
}

bool applyViewDocument(MandelbrotView &view, const orvel::xml::Document &document,
                       ViewBoundReader readBound) {
    if (readBound == nullptr)
        readBound = readBoundText;
    const Element *area = findViewArea(document);
    if (area == nullptr)
        return false;
    // In Windows-1252, as the program's texts are: the number readers see
    // bytes only, so a text they cannot read goes into their error (and from
    // there into a message box) as it is, and text from a UTF-8 file would
    // show two characters for each letter beyond ASCII.
    auto text = [area](const char *name) {
        return area->getAttribute(STRING(name)).convertToCharset(orvel::csANSI);
    };
    auto present = [area](const char *name) {
        for (std::size_t i = 0; i < area->getNumAttributes(); ++i)
            if (area->getAttributeName(i).compareI(STRING(name)) == 0)
                return true;
        return false;
    };
    // Each value read with its reader; an error names the attribute.
    auto read = [&](const char *name, auto reader) {
        const STRING value = text(name);
        return readAttributeValue(name, present(name), [&] { return reader(value); });
    };

    // Each bound is read twice, as a double (the double regime's value and
    // errors, as always) and in full precision, before anything is applied.
    Region doubles;
    PreciseRegion precise;
    double *nearest[4] = {&doubles.xMin, &doubles.xMax, &doubles.yMin, &doubles.yMax};
    DeepReal *exact[4] = {&precise.xMin, &precise.xMax, &precise.yMin, &precise.yMax};
    for (int i = 0; i < 4; ++i) {
        *nearest[i] = read(kBoundAttributes[i], readBound);
        *exact[i] = preciseBound(text(kBoundAttributes[i]), kBoundAttributes[i]);
    }
    view.setMaxIterations(read(kAttributeMaxIterations, [](const STRING &t) { return orvel::getIntegerValue(t); }));
    view.paletteIndex =
        read(kAttributePaletteIndex, [](const STRING &t) { return orvel::getUnsignedValue(t); }) % kPaletteCount;
    view.colorMode = read(kAttributeColorMode, [](const STRING &t) { return orvel::getIntegerValue(t); });
    view.doGray = read(kAttributeDoGray, [](const STRING &t) { return orvel::getBoolValue(t); });
    view.centerColor =
        read(kAttributeCenterColor, [](const STRING &t) { return orvel::getUnsignedValue(t); }) % kCenterColorCount;
    view.depth = readColouringAttributes(*area);
    return applyBounds(view, doubles, precise);
}

bool loadViewFile(MandelbrotView &view, const STRING &fileName) {
    STRING name = fileName;
    name.stripQuotes();
    orvel::xml::Parser parser(name);
    return readDocument(view, parser);
}

bool loadViewStream(MandelbrotView &view, std::istream &stream) {
    orvel::xml::Parser parser(stream);
    return readDocument(view, parser);
}
