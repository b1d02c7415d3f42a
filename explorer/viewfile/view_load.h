// Loading a view from a ".Apfel" file.
//
// The reader is tolerant about the document and strict about the numbers:
//   - the root element's tag plays no part; "area" is looked for among the
//     root's children first, then below each child in document order;
//     element tags are compared with case, attribute names without;
//   - the attributes are converted in the file's order (xMin, xMax, yMin,
//     yMax, maxInterations, paletteIndex, colorMode, doGray, centerColor).
//     The five values after the bounds go into the view as soon as each is
//     read, the bounds are held back and applied last with setRegion;
//   - a missing attribute counts as empty text and, like any unreadable
//     number, raises the reader's BadNumericFormatError (the cause is
//     "(empty)" then), which names the attribute and shows the text cut and
//     escaped (attribute_error.h). Loading stops there: the values read
//     before stay applied and the region is not changed. The four bounds are
//     read, as doubles and in full precision, before any value is applied
//     (view_bounds.h);
//   - a region too deep for the program raises ViewTooDeepError.
//
// Values that would harm the program are made safe on the way in: the
// iteration limit goes through MandelbrotView::setMaxIterations (0 up to
// kMaxIterationsCap, so neither a negative limit nor 2147483647 iterations
// per pixel get through), and paletteIndex and centerColor are reduced modulo
// the size of their tables, exactly as the colouring and the cycling keys
// reduce them, so that the picture, the overlay and the keys all agree.
//
// Each function returns whether the region was accepted, which is when the
// caller must compute the picture anew. False means the region is unchanged:
// no root, no "area", or bounds not strictly ordered.
#pragma once

#include <istream>

#include "explorer/view/view.h"
#include "orvel/core/string.h"
#include "orvel/xml/document.h"

// Reads the file. Double quotes round the name (as the shell passes it on a
// command line) are removed first. A file that cannot be opened raises
// OpenReadError; XML syntax errors are passed over, except a malformed
// numeric character reference, which raises its conversion error.
bool loadViewFile(MandelbrotView &view, const orvel::STRING &fileName);

// The same for a view file's text in a stream (which the caller keeps open).
bool loadViewStream(MandelbrotView &view, std::istream &stream);

// Reads one bound of the region from its attribute text.
using ViewBoundReader = double (*)(const orvel::STRING &text);

// The same for a document already read. The bounds are read with
// orvel::getDoubleValue unless another reader is given (pictures carry their
// bounds in full precision and read them exactly).
bool applyViewDocument(MandelbrotView &view, const orvel::xml::Document &document,
                       ViewBoundReader readBound = nullptr);

// The "area" element that holds the view: a direct child of the root wins
// over any deeper one. Null when the document has no root or no "area".
const orvel::xml::Element *findViewArea(const orvel::xml::Document &document);
