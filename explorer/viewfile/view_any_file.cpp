// Telling a picture from a view file and loading the view from either.
#include "explorer/viewfile/view_any_file.h"

#include <fstream>
#include <memory>
#include <string>

#include "explorer/viewfile/no_view_error.h"
#include "explorer/viewfile/regular_file.h"
#include "explorer/viewfile/view_load.h"
#include "explorer/viewfile/view_png.h"
#include "orvel/xml/parser.h"

using orvel::STRING;

namespace {

bool loadViewFileStrictly(MandelbrotView &view, const STRING &fileName) {
    orvel::xml::Parser parser(fileName);
    std::unique_ptr<orvel::xml::Document> document(parser.readFile(false));
    if (findViewArea(*document) == nullptr)
        throw NoViewError(fileName, "it is neither a view file nor a picture that carries a view");
    return applyViewDocument(view, *document);
}

} // namespace

bool loadViewFromAnyFile(MandelbrotView &view, const STRING &fileName, MissingView missing) {
    STRING name = fileName;
    name.stripQuotes();
    if (fileKind(name.c_str()) == FileKind::other)
        throw NoViewError(name, "it is not a regular file but a device, pipe or socket, which is not read");
    std::string text;
    PngViewSearch search = PngViewSearch::notPng;
    {
        // A file that cannot be opened here is left to the view file's
        // reader, which reports it as it always has.
        std::ifstream in(name.c_str(), std::ios::in | std::ios::binary);
        if (in)
            search = findViewText(in, text);
    }
    switch (search) {
    case PngViewSearch::found:
        return applyViewText(view, text);
    case PngViewSearch::missing:
        throw NoViewError(name, "the picture carries no view");
    case PngViewSearch::damaged:
        throw NoViewError(name, "the view in the picture is damaged");
    case PngViewSearch::notPng:
        break;
    }
    if (missing == MissingView::report)
        return loadViewFileStrictly(view, name);
    return loadViewFile(view, name);
}
