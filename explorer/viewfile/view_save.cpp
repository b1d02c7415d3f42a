// Saving a view: the document's text, written so that the old file survives
// any failure.
#include "explorer/viewfile/view_save.h"

#include "explorer/viewfile/text_file_writer.h"
#include "explorer/viewfile/view_document.h"

void saveViewFile(const MandelbrotView &view, const orvel::STRING &fileName) {
    writeTextFile(fileName, buildViewDocument(view, fileName)->generate(orvel::xml::xmlMode));
}
