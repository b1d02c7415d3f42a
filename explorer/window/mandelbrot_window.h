// MandelbrotWindow: the explorer's one window. Its whole client area is the
// picture of the current view; the mouse zooms (rubber band, right click,
// Control+click home), the keyboard pans, changes the iteration limit and the
// colouring. The window is the view (MandelbrotView, the platform-free half)
// plus what needs Windows: the pixel buffers, the renderer that fills them on
// a thread pool, the overlay, and the message handlers.
//
// The members are defined in several files of this folder, each holding one
// part of the window: mandelbrot_window.cpp (construction and message
// handlers), render_picture.cpp (the renderer), deep_rendering.cpp (deep
// pictures computed in the background) and file_commands.cpp (open and save).
//
// Every handler that changes what is shown renders (renderPicture) and then
// invalidates; the paint handler only copies the bitmap. In the double regime
// the rendering returns with the finished picture. A deep picture may take
// minutes: it is computed off the window's thread in passes from coarse to
// fine, and the window shows it as it grows and stays free for any input,
// which stops it and starts the next one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "explorer/deep/orbit_cache.h"
#include "explorer/kernel/count_function.h"
#include "explorer/minibrot/minibrot_zoom.h"
#include "explorer/picture/kept_extras.h"
#include "explorer/picture/progressive_picture.h"
#include "explorer/view/view.h"
#include "explorer/view/view_history.h"
#include "explorer/window/background_work.h"
#include "explorer/window/row_processor.h"
#include "fenlo/bitmap.h"
#include "fenlo/overlapped_window.h"

// The window title, Windows-1252 bytes.
inline constexpr const char *kMandelbrotTitle = "Apfelm\xE4nchen mit Mandelbrot";

// A picture with more pixels than this is refused before anything is
// allocated: its 32-bit bitmap alone would pass 2 GiB, beyond what GDI sizes
// a DIB section with.
inline constexpr std::uint64_t kMaxPicturePixels = 0x7FFFFFFF / 4;

// The delay after the last size change before the picture follows the size.
inline constexpr unsigned kResizeDelayMs = 500;

struct OverlayTexts;

class MandelbrotWindow : public fenlo::OverlappedWindow, public MandelbrotView {
public:
    MandelbrotWindow();
    ~MandelbrotWindow() override;

    // --- handlers -------------------------------------------------------------
    fenlo::ProcessStatus handleRepaint(fenlo::Device &device) override;
    fenlo::ProcessStatus handleCommand(int commandId) override;
    fenlo::ProcessStatus handleMouseMove(unsigned keys, POINT point) override;
    fenlo::ProcessStatus handleLeftButton(UINT message, unsigned keys, POINT point) override;
    fenlo::ProcessStatus handleRightButton(UINT message, unsigned keys, POINT point) override;
    fenlo::ProcessStatus handleCaptureChanged() override;
    fenlo::ProcessStatus handleResize(const fenlo::Size &size) override;
    fenlo::ProcessStatus handleEndMoveSize() override;
    void handleTimer() override;
    fenlo::ProcessStatus handleKeyUp(int virtualKey) override;
    fenlo::ProcessStatus handleCharacter(int character) override;

    // --- view -------------------------------------------------------------------
    // Sets the maps from the current client size (0 x 0 without a window).
    void updateMapping();
    // MandelbrotView::setRegion, with the maps taken from the client size.
    bool setRegion(double newXMin, double newXMax, double newYMin, double newYMax);
    bool setRegion(const Region &r) { return setRegion(r.xMin, r.xMax, r.yMin, r.yMax); }
    // Home region, limit, colours back to the start; the overlay switch stays.
    void resetView();
    // Applies a ".Apfel" view file or a PNG that carries its view (told by
    // the content; quotes round the name are removed) and
    // computes the picture when its region was accepted. The file's errors
    // (cannot be opened, unreadable numbers) are thrown.
    void loadView(const orvel::STRING &fileName);
    // Writes the current view as a ".Apfel" file under exactly that name; a
    // file that cannot be written raises FileWriteError.
    void saveView(const orvel::STRING &fileName);

    // --- file commands (file_commands.cpp) -------------------------------------
    // Control+O: asks for a view file and loads it; cancel changes nothing.
    void openViewCommand();
    // Control+S: asks for a name (".Apfel" added when the file's own name has no '.')
    // and saves the view there; cancel changes nothing.
    void saveViewCommand();

    // --- keeping what is found (keep_commands.cpp) -----------------------------
    // Control+E: asks for a PNG name and exports the picture there.
    void exportPictureCommand();
    // Writes the picture as shown (window size, overlay if on) as a PNG that
    // carries the view; an existing file is replaced only by a complete new
    // one. Raises FileWriteError (the old file stays) or a LibraryException
    // when there is no picture.
    void exportPicture(const orvel::STRING &fileName);
    // Control+C: the picture as a bitmap (CF_DIB) and the view as the view
    // file's text (CF_TEXT) on the clipboard.
    void copyPictureCommand();
    // Control+Z / Backspace and Control+Y: the view shown before the last
    // change of region or limit, and back again; nothing at either end.
    void goBack();
    void goForward();
    // A file dropped on the window: the first one opens like Control+O; a
    // file that holds no view raises NoViewError.
    void handleDroppedFile(const char *fileName, int ordinal, int count) override;

    // The views shown, for going back and forward. Every rendering reports
    // the view it shows; only changes of region or limit are recorded.
    ViewHistory history;

    // --- minibrots (minibrot_command.cpp) ----------------------------------------
    // 'm': zooms to the nearest minibrot of the view, framed at four times its
    // size (pressed again, to the next one beside it); the overlay says its
    // period and size, or why nothing changed. In deep views the search runs
    // in the background and its news applies the zoom.
    void zoomToMinibrotCommand();
    // Whether a minibrot search runs in the background.
    bool isSearchingMinibrot() const { return minibrotSearch != nullptr; }
    // Waits for the search running in the background and applies its result
    // as its news would.
    void finishMinibrotSearch();
    // Escape: stops the search with a note in the overlay; false when none runs.
    bool haltMinibrotSearch();

    // --- rendering --------------------------------------------------------------
    // Renders for the current client size. Unless the size differs from the
    // picture's, nothing happens without force. A new size always computes
    // (stored counts do not fit it), whatever countFunction says. Throws a
    // LibraryException when the buffers for the size cannot be had; the
    // picture is then empty and the window goes on working. Such a size is
    // not tried again without force, so that a plain move of the window or
    // a second end of sizing does not repeat the error. A rendering ends a
    // drag of the rubber band: its start was chosen on the old picture.
    void renderPicture(bool force, CountFunction countFunction);
    // The same for a given size (the client size is only read by the above).
    void renderPicture(fenlo::Size size, bool force, CountFunction countFunction);
    // Counts and colours one row of the picture; runs on a pool worker.
    void computeRow(int row, const RowProcessor &context);
    // renderPicture(true, computeCount) or (true, storedCount), then invalidate.
    void renderWithComputing();
    void renderWithRecoloring();
    // After a change of the depth colouring: recolours when the kept extras
    // serve the new colouring, else counts again.
    void renderDepthColouring();

    fenlo::Size getClientSize() const;

    // --- deep pictures in the background (deep_rendering.cpp) -----------------
    // Whether a deep picture is being computed.
    bool isComputingDeepPicture() const { return deepProgress != nullptr; }
    // How far it is; nothing when none is computed.
    std::optional<ProgressivePicture::Progress> deepPictureProgress() const
    {
        if (!deepProgress)
            return std::nullopt;
        return deepProgress->progress();
    }
    // The overlay's time line as shown now.
    orvel::STRING overlayTimeLine() const;
    // Waits until the deep picture being computed is finished and shows it,
    // as a rendering in the double regime would have; throws what made it
    // fail. For callers that need the whole picture at once.
    void finishDeepPicture();
    // Escape: stops the deep picture being computed and keeps what there is
    // of it, with a note in the overlay. False when none is computed.
    bool haltDeepPicture();
    // After the picture was exported or copied as it is: a note in the
    // overlay while it is incomplete.
    void noteIncompletePicture(const char *what);
    // The news of a background job: takes what the deep picture has
    // finished, colours and shows it.
    void handleUserMessage30(LPARAM lParam) override;
    // The last reference orbits of deep pictures, for the next ones to reuse;
    // shared with the jobs that use it, so it outlives any of them.
    const std::shared_ptr<OrbitCache> orbitCache = std::make_shared<OrbitCache>();

    // One count per pixel of the picture, row-major, row 0 at the top.
    std::unique_ptr<int[]> iterationCounts;
    // The depth colourings' extras of the same pixels (kept_extras.h).
    KeptExtras keptExtras;
    fenlo::Bitmap picture;
    POINT rubberStart{0, 0};
    // x = -1: no rubber band on the screen.
    POINT rubberEnd{-1, 0};

    // Milliseconds the last rendering took (shown in the overlay) and the
    // number of renderings that ran; both only change when pixels were made.
    int lastRenderMs = 0;
    unsigned renderCount = 0;

private:
    // Replaces both buffers by ones for size; on failure both are left empty
    // and size is remembered in refusedSize.
    void fitBuffers(fenlo::Size size);
    void releaseBuffers();
    // The band's rectangle once more in R2_NOT: draws it or takes it away.
    void drawRubberBand();
    // Takes a band that is on the screen away and ends the drag: no band, no
    // capture. Whatever paints over the band or takes the mouse away must
    // call this, or the next move would invert the band's rectangle on a
    // picture that no longer shows it.
    void endRubberBand();
    // Keeps a point of a captured drag inside the picture.
    POINT clampToClient(POINT point) const;

    // Starts the deep picture of the current view for size; startMs is when
    // the rendering began.
    void startDeepPicture(fenlo::Size size, std::int32_t startMs);
    // Drops the deep picture being computed (its job is told to stop).
    void stopDeepPicture();
    // Takes the finished blocks into iterationCounts and colours them.
    void collectDeepPicture();
    // The deep picture's news: collect, and at the end its time.
    void updateDeepPicture();
    // The overlay's texts, its time line replaced while a deep picture grows.
    OverlayTexts overlayTexts() const;
    // Redraws the overlay over the current picture, after restoring the
    // pixels under its time line, whose text changes in length.
    void redrawOverlay();

    // The minibrot search in the background (minibrot_command.cpp): drops it
    // (its job is told to stop), takes its news, shows what it found.
    struct MinibrotSearchJob;
    void stopMinibrotSearch();
    void updateMinibrotSearch();
    // The view changed by the key (or not): the picture and the overlay's note.
    void showMinibrotZoom(const MinibrotZoom &zoom);
    BackgroundWork minibrotWork{2};
    std::shared_ptr<MinibrotSearchJob> minibrotSearch;
    std::int32_t minibrotStartMs = 0;
    // The overlay's time line while it searches.
    orvel::STRING minibrotLine;

    // The deep picture in the making: its job, its blocks and when it began.
    BackgroundWork deepWork{1};
    std::shared_ptr<ProgressivePicture> deepProgress;
    std::int32_t deepStartMs = 0;
    // Set while a deep picture grows or after it was stopped: the overlay's
    // time line, and a note added to it.
    orvel::STRING timeLine;
    orvel::STRING timeNote;

    // The client size whose buffers could not be had at the last attempt;
    // -1 x -1 (no size a rendering asks for) when the last attempt worked.
    static constexpr fenlo::Size kNoRefusedSize{-1, -1};
    fenlo::Size refusedSize = kNoRefusedSize;
};
