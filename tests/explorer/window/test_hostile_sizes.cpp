// The explorer window against sizes and input a user (or a broken window
// manager) can throw at it: client areas of one pixel or none at all, the
// iteration limit driven against its cap, and a long random stream of keys,
// characters and mouse messages through the real message queue. The window
// must survive all of it with a valid view and, once it has a usable size
// again, show exactly the picture the fractal core gives.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "explorer/window/support/reference_picture.h"
#include "explorer/window/support/window_fixture.h"
#include "explorer/view/support/view_invariants.h"

namespace {

// A window that lets itself be made smaller than a caption is wide, as a
// program or window manager calling SetWindowPos can do; without this the
// system's minimum tracking size hides the degenerate client areas.
class ShrinkableWindow : public MandelbrotWindow {
public:
    fenlo::ProcessStatus handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_GETMINMAXINFO)
            return MandelbrotWindow::handleMessage(message, wParam, lParam);
        auto *info = reinterpret_cast<MINMAXINFO *>(lParam);
        info->ptMinTrackSize = POINT{0, 0};
        return fenlo::psProcessed;
    }
};

// The view's invariants, whatever happened to it; the keys only ever cycle
// the colour mode through its three values.
void expectValidView(const MandelbrotView &view)
{
    expectViewInvariants(view);
    EXPECT_GE(view.colorMode, 0);
    EXPECT_LE(view.colorMode, 2);
}

void expectPictureMatchesCore(const MandelbrotWindow &window)
{
    const fenlo::Size size = window.picture.size;
    ASSERT_NE(window.picture.pixels, nullptr);
    ASSERT_EQ(size, window.getClientSize());
    const ReferencePicture reference = referencePicture(window, size.width, size.height);
    EXPECT_EQ(0, std::memcmp(window.iterationCounts.get(), reference.counts.data(),
                             reference.counts.size() * sizeof(int)))
        << "counts differ from the kernel's";
    EXPECT_EQ(differingPixels(window.picture.pixels, reference, 0, 0, size.width, size.height), 0);
}

class HostileSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installBoxRecorder();
        window = std::make_unique<ShrinkableWindow>();
        window->x = 10;
        window->y = 10;
        window->width = 240;
        window->height = 180;
        window->adjustToClientSize();
        ASSERT_EQ(window->create(nullptr, nullptr), fenlo::psProcessed);
        window->stopTimer();
        // The overlay's texts are not part of the core's picture.
        window->showInfo = false;
        window->renderWithComputing();
        pumpMessages(0);
    }

    void TearDown() override
    {
        window.reset();
        pumpMessages(0);
        EXPECT_TRUE(recordedBoxes().empty()) << recordedBoxes().front();
    }

    // Sizes the client area as the frame would and lets the size settle.
    void resizeClient(fenlo::Size client)
    {
        RECT outer{0, 0, client.width, client.height};
        AdjustWindowRectEx(&outer, static_cast<DWORD>(window->getStyle()), FALSE,
                           static_cast<DWORD>(window->getExStyle()));
        SetWindowPos(window->handle, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessageA(window->handle, message, wParam, lParam);
    }

    std::unique_ptr<ShrinkableWindow> window;
};

// Each degenerate size: the size settles, the user keeps pressing keys and
// dragging, and the window neither fails nor leaves a stale picture; then it
// grows back and shows the right picture again.
TEST_F(HostileSizeTest, DegenerateClientAreasAndBackToNormal)
{
    struct Case {
        const char *name;
        fenlo::Size client;
        fenlo::Size picture;  // what the renderer keeps for it
    };
    const Case cases[] = {
        {"1 x 1", {1, 1}, {1, 1}},
        {"one row", {200, 1}, {200, 1}},
        {"one column", {1, 150}, {1, 150}},
        {"width 0", {0, 200}, {0, 0}},
        {"height 0", {200, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resizeClient(c.client);
        ASSERT_EQ(window->getClientSize(), c.client);
        const unsigned before = window->renderCount;
        send(WM_EXITSIZEMOVE);
        EXPECT_FALSE(window->timerRunning);
        EXPECT_EQ(window->renderCount, before + 1);
        EXPECT_EQ(window->picture.size, c.picture);
        if (c.picture.width > 0) {
            expectPictureMatchesCore(*window);
        } else {
            EXPECT_EQ(window->picture.pixels, nullptr);
            EXPECT_EQ(window->iterationCounts, nullptr);
        }
        UpdateWindow(window->handle);

        // Input at this size: a drag that maps onto no width or height must
        // be refused, not turned into a region of NaNs.
        send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
        send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
        send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 70));
        send(WM_LBUTTONUP, 0, MAKELPARAM(90, 70));
        expectValidView(*window);
        send(WM_KEYUP, VK_LEFT);
        send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(0, 0));
        send(WM_RBUTTONUP, 0, MAKELPARAM(0, 0));
        for (char ch : std::string("bBeglpPrlR"))
            send(WM_CHAR, static_cast<unsigned char>(ch));
        send(WM_KEYUP, VK_ADD);
        pumpMessages(20);
        expectValidView(*window);
        EXPECT_EQ(window->picture.size, c.picture);

        // Back to a normal size: the stored counts are for another size, so
        // even a recolouring must compute.
        resizeClient(fenlo::Size{240, 180});
        window->stopTimer();
        window->showInfo = false;
        window->renderPicture(true, storedCount);
        ASSERT_EQ(window->picture.size, (fenlo::Size{240, 180}));
        expectPictureMatchesCore(*window);
    }
}

// A band that reaches beyond a one-pixel client area is clamped to it: the
// dragged rectangle is the whole picture, which keeps the region.
TEST_F(HostileSizeTest, DragInOnePixelAreaKeepsRegion)
{
    resizeClient(fenlo::Size{1, 1});
    send(WM_EXITSIZEMOVE);
    window->setRegion(-1.0, 0.0, -0.5, 0.5);
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
    send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 500));
    send(WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    expectBounds(*window, Bounds{-1.0, 0.0, -0.5, 0.5});
}

// The limit keys near the cap: the limit stops at the cap, never wraps, and
// the picture (in a region that escapes fast, so the cap costs nothing) is
// still the core's.
TEST_F(HostileSizeTest, LimitKeysAtTheCap)
{
    window->setRegion(0.3, 0.5, 1.0, 1.25);
    struct Case {
        const char *name;
        int start;
        int key;
        bool control, shift;
        int expected;
    };
    const Case cases[] = {
        {"double at cap", kMaxIterationsCap, VK_ADD, true, false, kMaxIterationsCap},
        {"double past cap", kMaxIterationsCap - 1, VK_OEM_PLUS, true, false, kMaxIterationsCap},
        {"step at cap", kMaxIterationsCap, VK_ADD, false, false, kMaxIterationsCap},
        {"fine step at cap", kMaxIterationsCap, VK_OEM_PLUS, false, true, kMaxIterationsCap},
        {"step to cap", kMaxIterationsCap - 5, VK_ADD, false, false, kMaxIterationsCap},
        {"halve from cap", kMaxIterationsCap, VK_SUBTRACT, true, false, kMaxIterationsCap / 2},
        {"step down from cap", kMaxIterationsCap, VK_OEM_MINUS, false, false, kMaxIterationsCap - 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->maxIterations = c.start;
        if (c.control)
            send(WM_KEYDOWN, VK_CONTROL);
        if (c.shift)
            send(WM_KEYDOWN, VK_SHIFT);
        send(WM_KEYUP, static_cast<WPARAM>(c.key));
        if (c.shift)
            send(WM_KEYUP, VK_SHIFT);
        if (c.control)
            send(WM_KEYUP, VK_CONTROL);
        EXPECT_EQ(window->maxIterations, c.expected);
        expectPictureMatchesCore(*window);
    }

    // Doubling over and over from the start value lands on the cap and stays.
    window->maxIterations = kInitialMaxIterations;
    send(WM_KEYDOWN, VK_CONTROL);
    for (int i = 0; i < 40; ++i) {
        send(WM_KEYUP, VK_ADD);
        ASSERT_GT(window->maxIterations, 0) << "after " << i + 1 << " doublings";
    }
    send(WM_KEYUP, VK_CONTROL);
    EXPECT_EQ(window->maxIterations, kMaxIterationsCap);
    expectPictureMatchesCore(*window);
}

// Random keys, characters and mouse messages, posted (not sent) so they go
// through the queue, translation and dispatch as real input does. The seed is
// fixed so that a failure can be replayed. Control is only ever combined with
// arrows and clicks: doubling the limit at random would make single pictures
// take minutes, which proves nothing here.
TEST_F(HostileSizeTest, RandomInputThroughTheQueue)
{
    resizeClient(fenlo::Size{120, 90});
    send(WM_EXITSIZEMOVE);
    std::mt19937 random(20240607u);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_ADD, VK_SUBTRACT, VK_OEM_PLUS, VK_OEM_MINUS,
                        VK_SPACE, VK_F5, 'X'};
    const char chars[] = "bBeglpPrR+-xz0 \t";
    const HWND hwnd = window->handle;
    auto post = [&](UINT message, WPARAM wParam, LPARAM lParam) { PostMessageA(hwnd, message, wParam, lParam); };
    // Points partly outside the client area, as a captured mouse reports them.
    auto point = [&] { return MAKELPARAM(pick(180) - 30, pick(140) - 25); };

    for (int event = 0; event < 600; ++event) {
        switch (pick(6)) {
        case 0: {
            const int key = keys[pick(sizeof keys / sizeof keys[0])];
            const bool arrow = key >= VK_LEFT && key <= VK_DOWN;
            const bool control = arrow && pick(4) == 0;
            const bool shift = pick(4) == 0;
            if (control)
                post(WM_KEYDOWN, VK_CONTROL, 0);
            if (shift)
                post(WM_KEYDOWN, VK_SHIFT, 0);
            post(WM_KEYDOWN, static_cast<WPARAM>(key), 1);
            post(WM_KEYUP, static_cast<WPARAM>(key), static_cast<LPARAM>(0xC0000001u));
            if (shift)
                post(WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC0000001u));
            if (control)
                post(WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC0000001u));
            break;
        }
        case 1:
            post(WM_CHAR, static_cast<unsigned char>(chars[pick(sizeof chars - 1)]), 1);
            break;
        case 2: {  // a drag, sometimes without its button-up
            post(WM_LBUTTONDOWN, MK_LBUTTON, point());
            for (int moves = pick(4); moves > 0; --moves)
                post(WM_MOUSEMOVE, MK_LBUTTON, point());
            if (pick(8) != 0)
                post(WM_LBUTTONUP, 0, point());
            break;
        }
        case 3:
            post(WM_RBUTTONDOWN, MK_RBUTTON, point());
            post(WM_RBUTTONUP, 0, point());
            break;
        case 4: {  // clicks and double clicks, some with Control
            const unsigned control = pick(6) == 0 ? MK_CONTROL : 0;
            const bool left = pick(2) == 0;
            const LPARAM at = point();
            post(left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, control | (left ? MK_LBUTTON : MK_RBUTTON), at);
            post(left ? WM_LBUTTONUP : WM_RBUTTONUP, control, at);
            if (pick(3) == 0)
                post(left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK, control | (left ? MK_LBUTTON : MK_RBUTTON), at);
            break;
        }
        default:
            post(WM_MOUSEMOVE, pick(2) ? MK_LBUTTON : 0, point());
            break;
        }
        // Drain now and then, so the queue holds bursts, not everything.
        if (event % 50 == 49) {
            pumpMessages(0);
            ASSERT_TRUE(IsWindow(hwnd)) << "window gone after event " << event;
            expectValidView(*window);
        }
    }
    post(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    pumpMessages(50);
    ASSERT_TRUE(IsWindow(hwnd));
    ASSERT_TRUE(window->exists());
    expectValidView(*window);
    EXPECT_EQ(window->rubberEnd.x, -1) << "no band left behind";

    // Still the same window, still answering: reset and compare.
    window->resetView();
    window->showInfo = false;
    window->renderWithComputing();
    ASSERT_EQ(window->picture.size, (fenlo::Size{120, 90}));
    expectPictureMatchesCore(*window);
}

}  // namespace
