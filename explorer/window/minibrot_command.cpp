// The minibrot key. The search runs here on the window's thread: in the double
// regime it takes a few milliseconds. It is a plain, stoppable function of the
// view (minibrot_zoom.h), so that deep views can hand it to a worker the way
// deep pictures are computed.
#include "explorer/minibrot/minibrot_zoom.h"
#include "explorer/window/info_overlay.h"
#include "explorer/window/mandelbrot_window.h"

void MandelbrotWindow::zoomToMinibrotCommand()
{
    const MinibrotZoom zoom = zoomToMinibrot(*this);
    if (zoom.changed) {
        updateMapping();
        renderWithComputing();
    } else {
        renderWithRecoloring();
    }
    if (showInfo && picture.pixels)
        drawOverlayNote(*this, picture, orvel::STRING(zoom.note.c_str()));
}
