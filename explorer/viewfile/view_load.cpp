// Loading a view: finding "area" and applying its attributes in file order.
#include "explorer/viewfile/view_load.h"

#include <memory>

#include "explorer/colour/palette.h"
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
    auto attribute = [area](const char *name) {
        return area->getAttribute(STRING(name)).convertToCharset(orvel::csANSI);
    };

    double xMin = readBound(attribute(kAttributeXMin));
    double xMax = readBound(attribute(kAttributeXMax));
    double yMin = readBound(attribute(kAttributeYMin));
    double yMax = readBound(attribute(kAttributeYMax));
    view.setMaxIterations(orvel::getIntegerValue(attribute(kAttributeMaxIterations)));
    view.paletteIndex = orvel::getUnsignedValue(attribute(kAttributePaletteIndex)) % kPaletteCount;
    view.colorMode = orvel::getIntegerValue(attribute(kAttributeColorMode));
    view.doGray = orvel::getBoolValue(attribute(kAttributeDoGray));
    view.centerColor = orvel::getUnsignedValue(attribute(kAttributeCenterColor)) % kCenterColorCount;
    view.depth = readColouringAttributes(*area);
    return applyBoundAttributes(view, Region{xMin, xMax, yMin, yMax},
                                {attribute(kAttributeXMin), attribute(kAttributeXMax), attribute(kAttributeYMin),
                                 attribute(kAttributeYMax)});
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
