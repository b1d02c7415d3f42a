// MandelbrotWindow's construction and message handlers (the window's members
// are spread over the files of this folder named in mandelbrot_window.h):
// painting,
// the deferred reaction to size changes, zooming with the mouse, panning and
// the iteration limit with the keys, the colour settings with characters.
#include "explorer/window/mandelbrot_window.h"

#include <algorithm>

#include "explorer/colour/depth_keys.h"
#include "explorer/view/deep_navigation.h"
#include "explorer/window/commands.h"
#include "explorer/viewfile/view_any_file.h"
#include "fenlo/device.h"

using fenlo::ProcessStatus;
using fenlo::psDoDefault;
using fenlo::psPostToParent;
using fenlo::psProcessed;

MandelbrotWindow::MandelbrotWindow()
{
    setText(kMandelbrotTitle);
}

// The buffers go with their holders; the window itself with the bases.
MandelbrotWindow::~MandelbrotWindow() = default;

fenlo::Size MandelbrotWindow::getClientSize() const
{
    if (!exists())
        return fenlo::Size{};
    RECT client{};
    GetClientRect(handle, &client);
    return fenlo::Size{client.right - client.left, client.bottom - client.top};
}

void MandelbrotWindow::updateMapping()
{
    const fenlo::Size size = getClientSize();
    MandelbrotView::updateMapping(size.width, size.height);
}

bool MandelbrotWindow::setRegion(double newXMin, double newXMax, double newYMin, double newYMax)
{
    if (!MandelbrotView::setRegion(newXMin, newXMax, newYMin, newYMax))
        return false;
    updateMapping();
    return true;
}

void MandelbrotWindow::resetView()
{
    reset();
    updateMapping();
}

void MandelbrotWindow::loadView(const orvel::STRING &fileName)
{
    if (loadViewFromAnyFile(*this, fileName)) {
        updateMapping();
        renderWithComputing();
    }
}

void MandelbrotWindow::renderWithComputing()
{
    // A new view makes a minibrot search of the old one worthless.
    stopMinibrotSearch();
    history.show(ViewRecord::of(*this));
    renderPicture(true, computeCount);
    invalidateWindow();
}

void MandelbrotWindow::renderWithRecoloring()
{
    history.show(ViewRecord::of(*this));
    renderPicture(true, storedCount);
    invalidateWindow();
}

void MandelbrotWindow::renderDepthColouring()
{
    // renderPicture counts afresh when the kept extras do not serve the colouring.
    renderWithRecoloring();
}

ProcessStatus MandelbrotWindow::handleRepaint(fenlo::Device &device)
{
    // The paint covers the band, possibly only in part: it is taken away as
    // a whole first, so that no piece of it stays and no later move inverts
    // the fresh pixels.
    if (rubberEnd.x >= 0 && !preciseRegion)
        endRubberBand();
    device.drawBitmap(picture);
    // A deep picture is painted again and again while it grows, and a drag
    // must go on over it: the band is inverted again on the fresh pixels
    // (the paint is clipped to what it covered), so it stays whole.
    if (rubberEnd.x >= 0) {
        SetROP2(device.hdc, R2_NOT);
        Rectangle(device.hdc, rubberStart.x, rubberStart.y, rubberEnd.x, rubberEnd.y);
    }
    return psDoDefault;
}

ProcessStatus MandelbrotWindow::handleCommand(int commandId)
{
    switch (commandId) {
    case commandNew:
        resetView();
        renderWithComputing();
        return psProcessed;
    case commandOpen:
        openViewCommand();
        return psProcessed;
    case commandSave:
        saveViewCommand();
        return psProcessed;
    case commandExit:
        close();
        return psProcessed;
    case commandExport:
        exportPictureCommand();
        return psProcessed;
    case commandCopy:
        copyPictureCommand();
        return psProcessed;
    case commandBack:
        goBack();
        return psProcessed;
    case commandForward:
        goForward();
        return psProcessed;
    default:
        return OverlappedWindow::handleCommand(commandId);
    }
}

// --- size ---------------------------------------------------------------------

ProcessStatus MandelbrotWindow::handleResize(const fenlo::Size &size)
{
    const fenlo::SizeType type = getSizeType(&size);
    updateMapping();
    if (type == fenlo::sizeMaximized)
        handleTimer();
    else if (type == fenlo::sizeNormal)
        startTimer(kResizeDelayMs);
    return OverlappedWindow::handleResize(size);
}

ProcessStatus MandelbrotWindow::handleEndMoveSize()
{
    handleTimer();
    return psDoDefault;
}

void MandelbrotWindow::handleTimer()
{
    // Stopped first: if the rendering fails, its error box runs a message
    // loop of its own, and a running timer would render (and fail) again
    // every tick behind it.
    stopTimer();
    renderPicture(false, computeCount);
    invalidateWindow();
}

// --- mouse --------------------------------------------------------------------

POINT MandelbrotWindow::clampToClient(POINT point) const
{
    // With the mouse captured, points beyond the window arrive too; a band
    // that reached past the left edge would have a negative x, which means
    // "no band" and would leave it on the screen.
    const fenlo::Size size = getClientSize();
    point.x = std::clamp<LONG>(point.x, 0, std::max(size.width, 0));
    point.y = std::clamp<LONG>(point.y, 0, std::max(size.height, 0));
    return point;
}

void MandelbrotWindow::drawRubberBand()
{
    fenlo::WindowDevice device(*this);
    SetROP2(device.hdc, R2_NOT);
    Rectangle(device.hdc, rubberStart.x, rubberStart.y, rubberEnd.x, rubberEnd.y);
}

void MandelbrotWindow::endRubberBand()
{
    if (rubberEnd.x >= 0) {
        if (exists())
            drawRubberBand();
        rubberEnd.x = -1;
    }
    // Released last: giving up the capture sends WM_CAPTURECHANGED, which
    // comes back here and must find the band gone already.
    while (captureCount > 0)
        releaseMouse();
}

// Another window took the mouse (or the system did, for a menu or a box): the
// button-up will not come here, so the drag ends now, without zooming.
ProcessStatus MandelbrotWindow::handleCaptureChanged()
{
    endRubberBand();
    return OverlappedWindow::handleCaptureChanged();
}

ProcessStatus MandelbrotWindow::handleMouseMove(unsigned keys, POINT point)
{
    // Only a drag that began with a plain press of the left button (which
    // took the capture) draws a band.
    if (!(keys & MK_LBUTTON) || captureCount == 0)
        return psProcessed;
    if (rubberEnd.x >= 0)
        drawRubberBand();
    rubberEnd = clampToClient(point);
    drawRubberBand();
    return psProcessed;
}

ProcessStatus MandelbrotWindow::handleLeftButton(UINT message, unsigned keys, POINT point)
{
    if (keys & MK_CONTROL) {
        // Control pressed during a drag: the drag ends here.
        endRubberBand();
        setRegion(homeRegion);
        renderWithComputing();
        return psProcessed;
    }
    if (message == WM_LBUTTONDOWN) {
        // A band still there (its button-up went astray) goes first.
        endRubberBand();
        rubberStart = clampToClient(point);
        captureMouse();
    } else if (message == WM_LBUTTONUP) {
        const bool dragged = rubberEnd.x >= 0;
        const POINT start = rubberStart;
        const POINT end = rubberEnd;
        endRubberBand();
        if (dragged) {
            const double x0 = std::min(start.x, end.x);
            const double x1 = std::max(start.x, end.x);
            const double y0 = std::min(start.y, end.y);
            const double y1 = std::max(start.y, end.y);
            // The lower edge is the larger row; deep views zoom in full precision.
            if (zoomToRectangle(*this, x0, y0, x1, y1)) {
                updateMapping();
                renderWithComputing();
            }
        }
    }
    return psProcessed;
}

ProcessStatus MandelbrotWindow::handleRightButton(UINT message, unsigned keys, POINT)
{
    if (keys & MK_CONTROL) {
        setRegion(homeRegion);
        renderWithComputing();
    } else if (message == WM_RBUTTONUP) {
        if (zoomOut(*this)) {
            updateMapping();
            renderWithComputing();
        }
    }
    return psProcessed;
}

// --- keyboard -----------------------------------------------------------------

ProcessStatus MandelbrotWindow::handleKeyUp(int virtualKey)
{
    const double divisor = controlKey ? 2.0 : 8.0;
    // Shift keeps the lower edge, Alt the upper one.
    const IterationStep step = controlKey ? IterationStep::factor
                               : shiftKey ? IterationStep::fine
                                          : IterationStep::coarse;
    PanKey pan = PanKey::none;
    switch (virtualKey) {
    case VK_LEFT:
        pan = PanKey::left;
        break;
    case VK_RIGHT:
        pan = PanKey::right;
        break;
    case VK_UP:
        pan = PanKey::up;
        break;
    case VK_DOWN:
        pan = PanKey::down;
        break;
    case VK_ADD:
    case VK_OEM_PLUS:
        increaseIterations(step);
        break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        decreaseIterations(step);
        break;
    case VK_ESCAPE:
        // Stops a minibrot search, and a deep picture keeping what there is of it.
        return (haltMinibrotSearch() | haltDeepPicture()) ? psProcessed : psDoDefault;
    default:
        return psDoDefault;
    }
    // The limit keys set the unchanged region again.
    if (panRegion(*this, pan, divisor, shiftKey, altKey)) {
        updateMapping();
        renderWithComputing();
    }
    return psProcessed;
}

ProcessStatus MandelbrotWindow::handleCharacter(int character)
{
    switch (character) {
    case 'b':
        nextCenterColor();
        renderWithRecoloring();
        break;
    case 'B':
        previousCenterColor();
        renderWithRecoloring();
        break;
    case 'e':
        nextColorMode();
        renderWithRecoloring();
        break;
    case 'g':
        doGray = !doGray;
        renderWithRecoloring();
        break;
    case 'l':
        showInfo = !showInfo;
        renderWithRecoloring();
        break;
    case 'p':
        nextPalette();
        renderWithRecoloring();
        break;
    case 'P':
        previousPalette();
        renderWithRecoloring();
        break;
    case 'm':
        zoomToMinibrotCommand();
        break;
    case 'q':
        close();
        break;
    case 'r':
        setRegion(homeRegion);
        renderWithComputing();
        break;
    case 'R':
        resetView();
        renderWithComputing();
        break;
    default:
        if (changeDepthColouring(depth, character))
            renderDepthColouring();
        break;
    }
    return psProcessed;
}
