// MandelbrotWindow's commands for keeping what was found (the window's
// members are spread over the files of this folder named in
// mandelbrot_window.h): exporting the picture (Control+E), copying it
// (Control+C), going back and forward through the views shown (Control+Z,
// Backspace, Control+Y) and opening a file dropped on the window.
//
// Every picture leaves with its view: the PNG carries it in a text chunk and
// the clipboard gets it as text next to the bitmap, so that whatever was
// kept can be opened again exactly.
#include "explorer/window/mandelbrot_window.h"

#include <new>
#include <string>
#include <vector>

#include "explorer/viewfile/file_write_error.h"
#include "explorer/viewfile/text_file_writer.h"
#include "explorer/viewfile/view_any_file.h"
#include "explorer/viewfile/view_png.h"
#include "explorer/window/clipboard_copy.h"
#include "fenlo/application.h"
#include "fenlo/save_file_as_dialog.h"
#include "orvel/core/exceptions.h"

namespace {

// The string table's ids of the export dialog's texts.
constexpr int kExportTitleId = 30;
constexpr int kExportFilterId = 31;

orvel::STRING applicationString(int id)
{
    return fenlo::appObject ? fenlo::appObject->getString(id) : orvel::STRING();
}

// The view's text with the line ends a Windows text file has.
std::string withCrLf(const orvel::STRING &text)
{
    std::string out;
    for (const char *p = text.c_str(); *p; ++p) {
        if (*p == '\n')
            out += '\r';
        out += *p;
    }
    return out;
}

}  // namespace

void MandelbrotWindow::exportPictureCommand()
{
    fenlo::SaveFileAsDialog dialog;
    dialog.setUp(this, applicationString(kExportTitleId), applicationString(kExportFilterId));
    // A name typed without an extension gets ".png".
    dialog.ofn.lpstrDefExt = "png";
    if (dialog.run())
        exportPicture(dialog.getFileName());
}

void MandelbrotWindow::exportPicture(const orvel::STRING &fileName)
{
    if (!picture.pixels || picture.size.width <= 0 || picture.size.height <= 0)
        throw orvel::LibraryException("There is no picture to export");
    // The overlay was drawn with GDI; its last strokes may still be queued.
    GdiFlush();
    std::vector<unsigned char> png;
    try {
        png = encodePng(picture.pixels, picture.size.width, picture.size.height, this);
    } catch (const std::bad_alloc &) {
        png.clear();
    }
    if (png.empty())
        throw FileWriteError(fileName, orvel::STRING("not enough memory to encode the picture"));
    writeBinaryFile(fileName, png.data(), png.size());
    noteIncompletePicture("exported");
}

void MandelbrotWindow::copyPictureCommand()
{
    if (!picture.pixels || picture.size.width <= 0 || picture.size.height <= 0)
        throw orvel::LibraryException("There is no picture to copy");
    GdiFlush();
    copyToClipboard(handle, packedDib(picture.pixels, picture.size.width, picture.size.height),
                    withCrLf(exactViewText(*this)));
    noteIncompletePicture("copied");
}

void MandelbrotWindow::goBack()
{
    if (const std::optional<ViewRecord> view = history.back()) {
        view->applyTo(*this);
        updateMapping();
        renderWithComputing();
    }
}

void MandelbrotWindow::goForward()
{
    if (const std::optional<ViewRecord> view = history.forward()) {
        view->applyTo(*this);
        updateMapping();
        renderWithComputing();
    }
}

void MandelbrotWindow::handleDroppedFile(const char *fileName, int ordinal, int)
{
    // Several files: the first one is opened, the others are passed over.
    if (ordinal != 1)
        return;
    if (loadViewFromAnyFile(*this, orvel::STRING(fileName), MissingView::report)) {
        updateMapping();
        renderWithComputing();
    }
}
