// Tooltips: the help tooltip's size and place, the tooltip timer with its
// hover tooltips, and the messages that remove a shown tooltip.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "fenlo/label.h"
#include "fenlo/support/recording_window.h"
#include "fenlo/support/test_application.h"
#include "fenlo/tool_tip_window.h"

using namespace fenlo;
using fenlo_test::RecordingWindow;

namespace {

constexpr int twoLineHelp = 501;
constexpr int emptyHelp = 502;
constexpr int unknownHelp = 503;
constexpr int childHelp = 504;
const char *const twoLines = "Hi\nA longer second line";

// Records the help request and shows the framework's help tooltip.
class HelpWindow : public RecordingWindow {
public:
    void handleHelp(int contextType, int controlId) override
    {
        RecordingWindow::handleHelp(contextType, controlId);
        CallbackWindow::handleHelp(contextType, controlId);
    }
};

class ToolTips : public ::testing::Test {
protected:
    void SetUp() override
    {
        lastHovered = nullptr;
        lastShown = nullptr;
        fenlo_test::TestApplication &application = fenlo_test::testApplication();
        application.stringCache[twoLineHelp] = twoLines;
        application.stringCache[emptyHelp] = "";
        application.stringCache[childHelp] = "second child";
        owner.x = 100;
        owner.y = 100;
        owner.width = 500;
        owner.height = 400;
        ASSERT_EQ(owner.create(nullptr, nullptr), psProcessed);
        owner.font.logFont.lfHeight = -15;
        ASSERT_TRUE(owner.font.create());
        fenlo_test::pumpMessages();
        owner.calls.clear();
    }

    void TearDown() override { fenlo_test::pumpMessages(); }

    void help(int id)
    {
        HELPINFO info{};
        info.cbSize = sizeof(info);
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = id;
        SendMessageA(owner.handle, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }

    void tick() { SendMessageA(owner.handle, WM_TIMER, toolTipTimerId, 0); }

    // Puts the cursor there; false when the display does not follow.
    static bool moveCursor(int x, int y)
    {
        SetCursorPos(x, y);
        POINT cursor{};
        GetCursorPos(&cursor);
        return cursor.x == x && cursor.y == y;
    }

    void moveCursorOver(const BasicWindow &child)
    {
        RECT rect = child.getRect();
        POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(owner.handle, &centre);
        ASSERT_TRUE(moveCursor(centre.x, centre.y));
    }

    SIZE extent(const char *line)
    {
        HDC dc = GetDC(owner.handle);
        HGDIOBJ old = SelectObject(dc, owner.font.getHandle());
        SIZE size{};
        GetTextExtentPoint32A(dc, line, static_cast<int>(std::strlen(line)), &size);
        SelectObject(dc, old);
        ReleaseDC(owner.handle, dc);
        return size;
    }

    RECT toolTipRect()
    {
        RECT rect{};
        if (owner.toolTip)
            GetWindowRect(owner.toolTip->handle, &rect);
        return rect;
    }

    std::string toolTipText()
    {
        if (!owner.toolTip)
            return "(none)";
        char text[256] = {};
        GetWindowTextA(owner.toolTip->label.handle, text, sizeof(text));
        return text;
    }

    bool called(const std::string &prefix) const
    {
        return std::any_of(owner.calls.begin(), owner.calls.end(),
                           [&](const std::string &line) { return line.rfind(prefix, 0) == 0; });
    }

    HelpWindow owner;
};

TEST_F(ToolTips, TwoLineHelpIsMeasuredAndCentredJustAboveTheCursor)
{
    ASSERT_TRUE(moveCursor(600, 500));
    help(twoLineHelp);
    ASSERT_NE(owner.toolTip, nullptr);
    const SIZE first = extent("Hi");
    const SIZE second = extent("A longer second line");
    ASSERT_GT(second.cx, first.cx);
    const int width = second.cx;
    const int height = first.cy + second.cy;
    const RECT rect = toolTipRect();
    EXPECT_EQ(rect.left, 600 - width / 2);
    EXPECT_EQ(rect.top, 500 - height - 2);
    EXPECT_EQ(rect.right - rect.left, width + 1);
    EXPECT_EQ(rect.bottom - rect.top, height + 1);
    EXPECT_EQ(toolTipText(), "Hi\nA longer second line");
    EXPECT_TRUE(owner.toolTipTimerRunning);
    // A help tooltip leaves the mouse alone.
    EXPECT_EQ(owner.captureCount, 0);
}

TEST_F(ToolTips, AreLightYellowWindowsOfTheirOwnClass)
{
    help(twoLineHelp);
    ASSERT_NE(owner.toolTip, nullptr);
    char name[64] = {};
    GetClassNameA(owner.toolTip->handle, name, sizeof(name));
    EXPECT_STREQ(name, "FenloTest_TOOL_TIP_WINDOW");
    LOGBRUSH brush{};
    GetObjectA(reinterpret_cast<HGDIOBJ>(GetClassLongPtrA(owner.toolTip->handle, GCLP_HBRBACKGROUND)), sizeof(brush),
               &brush);
    EXPECT_EQ(brush.lbColor, 0x0080FFFFu);
    EXPECT_EQ(owner.toolTip->label.backgroundBrush.getColor(), 0x0080FFFFu);
    EXPECT_EQ(owner.toolTip->getStyle() & (WS_POPUP | WS_BORDER), WS_POPUP | WS_BORDER);
}

TEST_F(ToolTips, NearTheTopLeftCornerStayOnScreen)
{
    ASSERT_TRUE(moveCursor(3, 3));
    help(twoLineHelp);
    ASSERT_NE(owner.toolTip, nullptr);
    const RECT rect = toolTipRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
}

TEST_F(ToolTips, HelpWithoutTextShowsNothingAndStartsNoTimer)
{
    for (int id : {emptyHelp, unknownHelp}) {
        help(id);
        EXPECT_EQ(owner.toolTip, nullptr) << id;
        EXPECT_FALSE(owner.toolTipTimerRunning) << id;
    }
    EXPECT_TRUE(called("help 1 " + std::to_string(unknownHelp)));
}

TEST_F(ToolTips, FirstTickClosesTheHelpTooltip)
{
    help(twoLineHelp);
    ASSERT_NE(owner.toolTip, nullptr);
    HWND window = owner.toolTip->handle;
    tick();
    EXPECT_EQ(owner.toolTip, nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ToolTips, HoverTooltipsFollowHelpAndShowOncePerChild)
{
    Label first;
    first.x = 10;
    first.y = 10;
    first.width = 150;
    first.height = 30;
    first.helpText = "first child";
    ASSERT_EQ(first.create(&owner), psProcessed);
    Label second;
    second.x = 10;
    second.y = 100;
    second.width = 150;
    second.height = 30;
    second.controlId = childHelp;
    ASSERT_EQ(second.create(&owner), psProcessed);
    second.helpText = STRING();  // the timer asks for the text of the id

    moveCursorOver(first);
    // Without a help request there is no timer, hence no hover tooltip.
    EXPECT_FALSE(owner.toolTipTimerRunning);

    help(twoLineHelp);
    ASSERT_TRUE(owner.toolTipTimerRunning);
    tick();  // closes the help tooltip; the cursor rests on the first child
    EXPECT_EQ(owner.toolTip, nullptr);
    tick();  // still there a whole period later
    EXPECT_EQ(toolTipText(), "first child");
    EXPECT_EQ(owner.captureCount, 1);
    EXPECT_EQ(GetCapture(), owner.handle);
    tick();  // removed, and not shown again for the same child
    EXPECT_EQ(owner.toolTip, nullptr);
    EXPECT_EQ(owner.captureCount, 0);
    tick();
    EXPECT_EQ(owner.toolTip, nullptr);

    moveCursorOver(second);
    tick();  // just arrived
    EXPECT_EQ(owner.toolTip, nullptr);
    tick();
    EXPECT_EQ(toolTipText(), "second child");
    tick();

    moveCursorOver(first);
    tick();
    tick();  // another child was shown in between: the first one's comes again
    EXPECT_EQ(toolTipText(), "first child");
    tick();
}

TEST_F(ToolTips, ClickThatClosesTheTooltipDoesNotReachTheButtonHandler)
{
    help(twoLineHelp);
    ASSERT_NE(owner.toolTip, nullptr);
    SendMessageA(owner.handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(owner.toolTip, nullptr);
    EXPECT_FALSE(called("leftButton"));
    SendMessageA(owner.handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_TRUE(called("leftButton"));
}

class ClosingMessages : public ToolTips, public ::testing::WithParamInterface<UINT> {};

TEST_P(ClosingMessages, RemoveTheShownTooltip)
{
    help(twoLineHelp);
    ASSERT_NE(owner.toolTip, nullptr);
    NMHDR header{};
    header.hwndFrom = owner.handle;
    header.code = NM_CLICK;
    const UINT message = GetParam();
    const LPARAM lParam = message == WM_NOTIFY ? reinterpret_cast<LPARAM>(&header) : 0;
    SendMessageA(owner.handle, message, 0, lParam);
    EXPECT_EQ(owner.toolTip, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, ClosingMessages,
                         ::testing::Values(WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                           WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK));

TEST_F(ToolTips, ShownTooltipTakesANewText)
{
    owner.showToolTip("one");
    ASSERT_NE(owner.toolTip, nullptr);
    ToolTipWindow *shown = owner.toolTip;
    const LONG before = toolTipRect().right - toolTipRect().left;
    owner.showToolTip("a much longer text than before");
    EXPECT_EQ(owner.toolTip, shown);
    EXPECT_EQ(toolTipText(), "a much longer text than before");
    EXPECT_GT(toolTipRect().right - toolTipRect().left, before);
    // One capture for the one tooltip.
    EXPECT_EQ(owner.captureCount, 1);
    SendMessageA(owner.handle, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(owner.captureCount, 0);
}

TEST_F(ToolTips, GoWithTheirOwner)
{
    auto window = std::make_unique<HelpWindow>();
    window->x = window->y = 0;
    window->width = window->height = 200;
    ASSERT_EQ(window->create(nullptr, nullptr), psProcessed);
    window->showToolTip("goes away");
    ASSERT_NE(window->toolTip, nullptr);
    HWND tip = window->toolTip->handle;
    window.reset();
    EXPECT_FALSE(IsWindow(tip));
}

TEST(MeasureText, EmptyTextIsOneEmptyLine)
{
    RecordingWindow window;
    window.x = window.y = 0;
    window.width = window.height = 100;
    ASSERT_EQ(window.create(nullptr, nullptr), psProcessed);
    const Size empty = measureText(window, "");
    const Size one = measureText(window, "x");
    const Size two = measureText(window, "x\nx");
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(two.width, one.width);
    EXPECT_EQ(two.height, 2 * one.height);
}

}  // namespace
