// Building the view file's document from a view.
#include "explorer/viewfile/view_document.h"

#include <utility>

#include "explorer/viewfile/view_bounds.h"
#include "explorer/viewfile/view_colouring_attributes.h"
#include "explorer/viewfile/view_file_format.h"
#include "orvel/core/numbers.h"
#include "orvel/xml/any.h"
#include "orvel/xml/mark.h"

using orvel::STRING;
using orvel::xml::Element;

namespace {

// Hands child to parent. A fresh node is always taken over; should the
// container ever refuse it, the unique_ptr still deletes it.
Element *adopt(Element &parent, std::unique_ptr<Element> child) {
    Element *added = parent.addObject(child.get());
    if (added == child.get())
        child.release();
    return added;
}

}  // namespace

std::unique_ptr<orvel::xml::Document> buildViewDocument(const MandelbrotView &view,
                                                        const STRING &fileName) {
    auto document = std::make_unique<orvel::xml::Document>(fileName);
    adopt(*document, std::make_unique<orvel::xml::Declaration>());
    Element *root = adopt(*document, std::make_unique<orvel::xml::Any>(kViewRootTag));
    Element *area = adopt(*root, std::make_unique<orvel::xml::Any>(kViewAreaTag));

    // The order of the calls is the order of the attributes in the file.
    const auto bounds = boundAttributeTexts(view);
    area->setStringAttribute(kAttributeXMin, bounds[0]);
    area->setStringAttribute(kAttributeXMax, bounds[1]);
    area->setStringAttribute(kAttributeYMin, bounds[2]);
    area->setStringAttribute(kAttributeYMax, bounds[3]);
    area->setStringAttribute(kAttributeMaxIterations, orvel::formatNumber(view.maxIterations));
    area->setStringAttribute(kAttributePaletteIndex, orvel::formatNumber(view.paletteIndex));
    area->setStringAttribute(kAttributeColorMode, orvel::formatNumber(view.colorMode));
    area->setBoolAttribute(kAttributeDoGray, view.doGray);
    area->setStringAttribute(kAttributeCenterColor, orvel::formatNumber(view.centerColor));
    writeColouringAttributes(*area, view.depth);
    return document;
}

STRING generateViewText(const MandelbrotView &view) {
    return buildViewDocument(view, STRING())->generate(orvel::xml::xmlMode);
}
