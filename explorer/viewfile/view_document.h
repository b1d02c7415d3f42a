// The XML document of a ".Apfel" view file and its text.
//
// A view file is an XML declaration followed by one "mandelbrot" element that
// holds one "area" element; the view's nine values are the attributes of
// "area", in a fixed order. Written in XML mode, the initial view gives:
//
//     <?xml version="1.0" encoding="iso-8859-1" ?>
//     <mandelbrot>
//     <area xMin="-2" xMax="0.5" yMin="-1.25" yMax="1.25" maxInterations="128" paletteIndex="0" colorMode="1" doGray="false" centerColor="0" />
//     </mandelbrot>
//
// The bounds are written with automatic precision (up to 15 fractional
// digits), so a region read back equals the saved one to that precision.
#pragma once

#include <memory>

#include "explorer/view/view.h"
#include "orvel/core/string.h"
#include "orvel/xml/document.h"

// A new document, named fileName, holding view. The caller owns it.
std::unique_ptr<orvel::xml::Document> buildViewDocument(const MandelbrotView &view,
                                                        const orvel::STRING &fileName);

// The file text for view: the document generated in XML mode, its lines
// separated by "\n" and no line end after the last line. A text-mode stream
// writes each "\n" as CR LF on Windows.
orvel::STRING generateViewText(const MandelbrotView &view);
