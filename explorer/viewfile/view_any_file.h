// Loading a view from either kind of file that holds one: a ".Apfel" view
// file or a PNG picture that carries its view (view_png.h). The kind is told
// by the content (the PNG signature), not by the name, so a renamed file
// opens all the same.
#pragma once

#include "explorer/view/view.h"
#include "orvel/core/string.h"

// How strictly a file that holds no view is treated.
enum class MissingView {
    // As opening a view file always has: an XML file without an "area"
    // element changes nothing, silently.
    ignore,
    // Any file without a view raises NoViewError (for files dropped on the
    // window, which may be anything at all).
    report,
};

// Loads the view in fileName (double quotes round it are removed, as for a
// view file) and returns whether its region was accepted, which is when the
// caller must compute the picture anew. A view file follows loadViewFile's
// rules and errors exactly. A PNG without the view's chunk, or with a damaged
// one, raises NoViewError before anything changes; its view is read with the
// bounds exact. A file that cannot be opened raises OpenReadError; a device,
// pipe or socket raises NoViewError before anything reads from it.
bool loadViewFromAnyFile(MandelbrotView &view, const orvel::STRING &fileName,
                         MissingView missing = MissingView::ignore);
