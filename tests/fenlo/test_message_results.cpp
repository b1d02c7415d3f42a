// What the dispatcher makes of the handlers' answers: forwarding to the
// parent, message results, and the messages with built-in behaviour (closing,
// copy data, dropped files, DDE, control colours, fonts, background).
#include <windows.h>

#include <dde.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fenlo/device.h"
#include "fenlo/layout_manager.h"
#include "fenlo/support/recording_window.h"
#include "fenlo/support/test_application.h"

using namespace fenlo;
using fenlo_test::RecordingWindow;

namespace {

// A STATIC control as a framework window, for colours and fonts.
class StaticControl : public BasicWindow {
public:
    explicit StaticControl(BasicWindow *owner = nullptr) : BasicWindow(kindControlWindow, owner)
    {
        style = WS_CHILD | WS_VISIBLE;
        width = 40;
        height = 20;
        x = 0;
        y = 0;
    }
    STRING getWindowClassName() override { return STRING("STATIC"); }
};

class Family : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = std::make_unique<RecordingWindow>();
        parent->x = parent->y = 0;
        parent->width = 400;
        parent->height = 300;
        ASSERT_EQ(parent->create(nullptr, nullptr), psProcessed);
        child = new RecordingWindow();  // owned by nobody; deleted in TearDown
        child->style = WS_CHILD | WS_VISIBLE;
        child->x = child->y = 10;
        child->width = 100;
        child->height = 80;
        ASSERT_EQ(child->create(parent.get(), nullptr), psProcessed);
        fenlo_test::pumpMessages();
        parent->calls.clear();
        child->calls.clear();
    }

    void TearDown() override
    {
        delete child;
        parent.reset();
        fenlo_test::pumpMessages();
    }

    std::unique_ptr<RecordingWindow> parent;
    RecordingWindow *child = nullptr;
};

TEST_F(Family, DefaultMenuCommandIsPostedToTheParent)
{
    // A plain CallbackWindow child keeps the framework's handleCommand.
    OverlappedWindow plain;
    plain.style = WS_CHILD | WS_VISIBLE;
    plain.width = plain.height = 10;
    plain.x = plain.y = 0;
    ASSERT_EQ(plain.create(parent.get(), nullptr), psProcessed);
    parent->overrideStatus = true;

    EXPECT_EQ(SendMessageA(plain.handle, WM_COMMAND, MAKEWPARAM(10, 0), 0), 0);
    EXPECT_TRUE(parent->calls.empty()) << "posted, not sent";
    fenlo_test::pumpMessages();
    EXPECT_EQ(parent->lastCall(), "command 10");
}

TEST_F(Family, TopLevelWindowWithoutParentJustReturnsZero)
{
    OverlappedWindow top;
    top.x = top.y = 0;
    top.width = top.height = 50;
    ASSERT_EQ(top.create(nullptr, nullptr), psProcessed);
    parent->overrideStatus = true;
    EXPECT_EQ(SendMessageA(top.handle, WM_COMMAND, MAKEWPARAM(10, 0), 0), 0);
    fenlo_test::pumpMessages();
    for (const std::string &call : parent->calls)
        EXPECT_NE(call, "command 10");
}

struct ForwardCase {
    const char *name;
    ProcessStatus status;
    bool sentAtOnce;
    bool arrivesAfterPump;
};

class Forwarding : public Family, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(Forwarding, StatusDecidesWhetherAndHowTheParentGetsTheMessage)
{
    child->overrideStatus = true;
    child->answer = GetParam().status;
    parent->overrideStatus = true;
    SendMessageA(child->handle, WM_USER + 31, 0, 5);
    EXPECT_EQ(child->lastCall(), "user31 5");
    EXPECT_EQ(parent->lastCall() == "user31 5", GetParam().sentAtOnce);
    fenlo_test::pumpMessages();
    EXPECT_EQ(parent->lastCall() == "user31 5", GetParam().arrivesAfterPump);
}

INSTANTIATE_TEST_SUITE_P(Table, Forwarding,
                         ::testing::Values(ForwardCase{"Processed", psProcessed, false, false},
                                           ForwardCase{"SendToParent", psSendToParent, true, true},
                                           ForwardCase{"PostToParent", psPostToParent, false, true}),
                         [](const ::testing::TestParamInfo<ForwardCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(Family, DefaultButtonClickBecomesACommandOfTheParent)
{
    OverlappedWindow plain;
    plain.style = WS_CHILD | WS_VISIBLE;
    plain.width = plain.height = 10;
    plain.x = plain.y = 0;
    ASSERT_EQ(plain.create(parent.get(), nullptr), psProcessed);
    parent->overrideStatus = true;
    // BN_CLICKED from some control: handleButtonClick -> handleCommand -> post.
    SendMessageA(plain.handle, WM_COMMAND, MAKEWPARAM(33, BN_CLICKED), reinterpret_cast<LPARAM>(GetDesktopWindow()));
    fenlo_test::pumpMessages();
    EXPECT_EQ(parent->lastCall(), "buttonClick 33");
}

struct ScrollCase {
    const char *name;
    int barId;
    bool forwarded;
};

class ScrollBars : public Family, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollBars, DefaultScrollOfABarWithIdGoesToTheParent)
{
    OverlappedWindow plain;
    plain.style = WS_CHILD | WS_VISIBLE;
    plain.x = plain.y = 0;
    plain.width = plain.height = 50;
    ASSERT_EQ(plain.create(parent.get(), nullptr), psProcessed);
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 10, 40, plain.handle,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetParam().barId)), appInstance, nullptr);
    ASSERT_NE(bar, nullptr);
    parent->overrideStatus = true;
    // handleVerticalScroll -> handleScrollControl -> handleCommand: posted.
    SendMessageA(plain.handle, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
    fenlo_test::pumpMessages();
    bool forwarded = false;
    for (const std::string &call : parent->calls)
        forwarded = forwarded || call == "verticalScroll 1 0";
    EXPECT_EQ(forwarded, GetParam().forwarded);
}

INSTANTIATE_TEST_SUITE_P(Table, ScrollBars,
                         ::testing::Values(ScrollCase{"WithId", 55, true}, ScrollCase{"NegativeId", -1, false}),
                         [](const ::testing::TestParamInfo<ScrollCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(Family, CloseRefusedByCanCloseLeavesTheWindowOpen)
{
    class Stubborn : public RecordingWindow {
    public:
        bool canClose() override { return false; }
    };
    Stubborn window;
    window.x = window.y = 0;
    window.width = window.height = 50;
    ASSERT_EQ(window.create(nullptr, nullptr), psProcessed);
    window.watchedMessages.push_back(WM_CLOSE);

    EXPECT_EQ(SendMessageA(window.handle, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(window.lastCall(), "close");
    EXPECT_TRUE(IsWindow(window.handle));
    EXPECT_FALSE(window.closing);
    EXPECT_FALSE(window.destroyed);
}

TEST_F(Family, AcceptedCloseOfAnOwnedWindowDeletesItOnceAfterDestroy)
{
    bool deleted = false;
    auto *owned = new RecordingWindow(parent.get());  // the parent deletes it
    owned->style = WS_CHILD | WS_VISIBLE;
    owned->x = owned->y = 0;
    owned->width = owned->height = 20;
    owned->deletedFlag = &deleted;
    ASSERT_EQ(owned->create(parent.get(), nullptr), psProcessed);
    HWND handle = owned->handle;
    ASSERT_EQ(parent->childWindows.size(), 2u);

    EXPECT_EQ(SendMessageA(handle, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(parent->ownedObjects.size(), 0u);
    EXPECT_EQ(parent->childWindows.size(), 1u);
    EXPECT_EQ(findWindow(handle), nullptr);
}

TEST_F(Family, CopyDataResultIsOneOnlyWhenTheHandlerProcessedIt)
{
    const char payload[] = "hello";
    COPYDATASTRUCT data{77, sizeof(payload) - 1, const_cast<char *>(payload)};
    LPARAM lParam = reinterpret_cast<LPARAM>(&data);
    WPARAM sender = reinterpret_cast<WPARAM>(child->handle);

    EXPECT_EQ(SendMessageA(parent->handle, WM_COPYDATA, sender, lParam), 0);
    EXPECT_EQ(parent->lastCall(),
              "copyData " + std::to_string(reinterpret_cast<long long>(child->handle)) + " 77 hello");

    parent->overrideStatus = true;
    parent->answer = psProcessed;
    EXPECT_EQ(SendMessageA(parent->handle, WM_COPYDATA, sender, lParam), 1);
    parent->answer = psSendToParent;
    EXPECT_EQ(SendMessageA(parent->handle, WM_COPYDATA, sender, lParam), 0);
}

// A drop handle as the shell builds it: DROPFILES followed by the names, each
// NUL-terminated, and a final NUL.
HDROP makeDrop(const std::vector<std::string> &names)
{
    std::string list;
    for (const std::string &name : names) {
        list += name;
        list += '\0';
    }
    list += '\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    auto *header = static_cast<DROPFILES *>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = FALSE;
    std::memcpy(reinterpret_cast<char *>(header) + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST_F(Family, ThreeDroppedFilesArriveWithOrdinalsAndCount)
{
    std::string longName = "C:\\" + std::string(1500, 'x') + ".Apfel";
    HDROP drop = makeDrop({"C:\\a.Apfel", longName, "D:\\b c.txt"});
    EXPECT_EQ(SendMessageA(parent->handle, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0), 0);
    ASSERT_EQ(parent->calls.size(), 3u);
    EXPECT_EQ(parent->calls[0], "droppedFile C:\\a.Apfel 1 3");
    EXPECT_EQ(parent->calls[1], "droppedFile " + longName + " 2 3");
    EXPECT_EQ(parent->calls[2], "droppedFile D:\\b c.txt 3 3");
}

TEST_F(Family, ControlWithBackgroundBrushGetsItsColours)
{
    StaticControl coloured;
    ASSERT_TRUE(coloured.backgroundBrush.createSolid(RGB(0x12, 0x34, 0x56)));
    ASSERT_EQ(coloured.create(parent.get(), nullptr), psProcessed);
    StaticControl plain;
    ASSERT_EQ(plain.create(parent.get(), nullptr), psProcessed);

    HDC dc = GetDC(parent->handle);
    LRESULT brush = SendMessageA(parent->handle, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(coloured.handle));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), coloured.backgroundBrush.getHandle());
    EXPECT_EQ(GetBkColor(dc), RGB(0x12, 0x34, 0x56));

    LRESULT other = SendMessageA(parent->handle, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(plain.handle));
    EXPECT_NE(reinterpret_cast<HGDIOBJ>(other), coloured.backgroundBrush.getHandle());
    ReleaseDC(parent->handle, dc);
}

TEST_F(Family, SetFontReachesOnlyChildrenWithoutAFontOfTheirOwn)
{
    StaticControl bare;
    ASSERT_EQ(bare.create(parent.get(), nullptr), psProcessed);
    StaticControl dressed;
    ASSERT_EQ(dressed.create(parent.get(), nullptr), psProcessed);
    dressed.font.logFont.lfHeight = -20;
    ASSERT_TRUE(dressed.font.create());
    HGDIOBJ ownFont = dressed.font.getHandle();

    HGDIOBJ stock = GetStockObject(ANSI_VAR_FONT);
    SendMessageA(parent->handle, WM_SETFONT, reinterpret_cast<WPARAM>(stock), TRUE);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(bare.handle, WM_GETFONT, 0, 0)), stock);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(dressed.handle, WM_GETFONT, 0, 0)), ownFont);
}

TEST_F(Family, GetFontAsksTheParentWhenTheWindowHasNone)
{
    EXPECT_EQ(SendMessageA(child->handle, WM_GETFONT, 0, 0), 0);
    parent->font.setDefaultGuiFont();
    HGDIOBJ stock = GetStockObject(ANSI_VAR_FONT);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(parent->handle, WM_GETFONT, 0, 0)), stock);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(child->handle, WM_GETFONT, 0, 0)), stock);
}

TEST_F(Family, EraseBackgroundFillsTheWholeClientAreaWithTheBrush)
{
    ASSERT_TRUE(child->backgroundBrush.createSolid(RGB(200, 10, 20)));
    RECT client{};
    GetClientRect(child->handle, &client);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);

    EXPECT_EQ(SendMessageA(child->handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 1);
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(200, 10, 20));
    EXPECT_EQ(GetPixel(memory, client.right - 1, client.bottom - 1), RGB(200, 10, 20));

    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST_F(Family, SizeKeepsTheStatusBarAlongTheBottomEdge)
{
    auto *bar = new StaticControl();  // the parent's statusBar owns it
    bar->text = "ready";
    ASSERT_EQ(bar->create(parent.get(), nullptr), psProcessed);
    parent->statusBar = bar;
    parent->overrideStatus = true;
    SendMessageA(parent->handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
    RECT rect = bar->getRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 80);
    EXPECT_EQ(rect.right, 200);
    EXPECT_EQ(rect.bottom, 100);
    EXPECT_EQ(parent->lastCall(), "resize 200 100");
}

TEST_F(Family, DefaultResizeLetsTheLayoutManagerArrangeTheChildren)
{
    struct Recorder : LayoutManager {
        void arrange(orvel::Array<BasicWindow *> &children, const Size &size) override
        {
            count = children.size();
            seen = size;
        }
        std::size_t count = 0;
        Size seen;
    };
    OverlappedWindow plain;
    plain.x = plain.y = 0;
    plain.width = plain.height = 100;
    ASSERT_EQ(plain.create(nullptr, nullptr), psProcessed);
    StaticControl label;
    ASSERT_EQ(label.create(&plain, nullptr), psProcessed);
    auto *layout = new Recorder();  // the window owns it
    plain.layoutManager = layout;
    UpdateWindow(plain.handle);
    ValidateRect(plain.handle, nullptr);

    SendMessageA(plain.handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(90, 70));
    EXPECT_EQ(layout->count, 1u);
    EXPECT_EQ(layout->seen, (Size{90, 70}));
    EXPECT_TRUE(GetUpdateRect(plain.handle, nullptr, FALSE));
}

// --- DDE -------------------------------------------------------------------

// The client of a conversation: a plain window that records what it gets (a
// framework window would answer a terminate with a terminate).
struct ClientMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<ClientMessage> clientMessages;

LRESULT CALLBACK clientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_DDE_FIRST && message <= WM_DDE_LAST)
        clientMessages.push_back(ClientMessage{message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

class Dde : public Family {
protected:
    void SetUp() override
    {
        Family::SetUp();
        static const ATOM registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = clientProc;
            windowClass.hInstance = appInstance;
            windowClass.lpszClassName = "FenloDdeClient";
            return RegisterClassA(&windowClass);
        }();
        ASSERT_NE(registered, 0);
        clientWindow = CreateWindowExA(0, "FenloDdeClient", "client", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                       appInstance, nullptr);
        ASSERT_NE(clientWindow, nullptr);
        clientMessages.clear();
    }
    void TearDown() override
    {
        DestroyWindow(clientWindow);
        Family::TearDown();
    }
    WPARAM client() const { return reinterpret_cast<WPARAM>(clientWindow); }

    HWND clientWindow = nullptr;
};

TEST_F(Dde, InitiateIsRefusedByDefaultAndAcknowledgedWhenAccepted)
{
    ATOM application = GlobalAddAtomA("Mandelbrot");
    ATOM topic = GlobalAddAtomA("System");
    SendMessageA(parent->handle, WM_DDE_INITIATE, client(), MAKELPARAM(application, topic));
    EXPECT_EQ(parent->lastCall(), "ddeInitiate Mandelbrot System");
    EXPECT_TRUE(clientMessages.empty());

    parent->overrideStatus = true;
    parent->answer = psProcessed;
    SendMessageA(parent->handle, WM_DDE_INITIATE, client(), MAKELPARAM(application, topic));
    ASSERT_EQ(clientMessages.size(), 1u);
    const ClientMessage &ack = clientMessages[0];
    EXPECT_EQ(ack.message, static_cast<UINT>(WM_DDE_ACK));
    EXPECT_EQ(ack.wParam, reinterpret_cast<WPARAM>(parent->handle));
    // The acknowledgement carries unpacked atoms naming application and topic.
    char name[256] = {};
    GlobalGetAtomNameA(LOWORD(ack.lParam), name, sizeof(name));
    EXPECT_STREQ(name, "Mandelbrot");
    GlobalGetAtomNameA(HIWORD(ack.lParam), name, sizeof(name));
    EXPECT_STREQ(name, "System");
    GlobalDeleteAtom(LOWORD(ack.lParam));
    GlobalDeleteAtom(HIWORD(ack.lParam));
    GlobalDeleteAtom(application);
    GlobalDeleteAtom(topic);
}

HGLOBAL commandMemory(const char *command)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, std::strlen(command) + 1);
    std::strcpy(static_cast<char *>(GlobalLock(memory)), command);
    GlobalUnlock(memory);
    return memory;
}

struct ExecuteCase {
    const char *name;
    ProcessStatus answer;
    UINT expectedStatusWord;
};

class DdeExecute : public Dde, public ::testing::WithParamInterface<ExecuteCase> {};

TEST_P(DdeExecute, EveryCommandIsAcknowledged)
{
    parent->overrideStatus = true;
    parent->answer = GetParam().answer;
    HGLOBAL command = commandMemory("[open(\"x.Apfel\")]");
    // Posted, as a client does: the system then maps the command memory
    // between the partners.
    PostMessageA(parent->handle, WM_DDE_EXECUTE, client(), reinterpret_cast<LPARAM>(command));
    ASSERT_TRUE(fenlo_test::pumpUntil([] { return !clientMessages.empty(); }));
    EXPECT_EQ(parent->lastCall(), "ddeExecute [open(\"x.Apfel\")]");
    const ClientMessage &ack = clientMessages[0];
    EXPECT_EQ(ack.message, static_cast<UINT>(WM_DDE_ACK));
    EXPECT_EQ(ack.wParam, reinterpret_cast<WPARAM>(parent->handle));
    UINT_PTR status = 0;
    UINT_PTR commands = 0;
    ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, ack.lParam, &status, &commands));
    FreeDDElParam(WM_DDE_ACK, ack.lParam);
    EXPECT_EQ(status, GetParam().expectedStatusWord);
    EXPECT_EQ(commands, reinterpret_cast<UINT_PTR>(command));
    GlobalFree(command);
}

INSTANTIATE_TEST_SUITE_P(Table, DdeExecute,
                         ::testing::Values(ExecuteCase{"Accepted", psProcessed, 0x8000},
                                           ExecuteCase{"Refused", psDoDefault, 0}),
                         [](const ::testing::TestParamInfo<ExecuteCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(Dde, TerminateIsAnsweredWithTerminate)
{
    SendMessageA(parent->handle, WM_DDE_TERMINATE, client(), 0);
    ASSERT_TRUE(fenlo_test::pumpUntil([] { return !clientMessages.empty(); }));
    EXPECT_EQ(clientMessages[0].message, static_cast<UINT>(WM_DDE_TERMINATE));
    EXPECT_EQ(clientMessages[0].wParam, reinterpret_cast<WPARAM>(parent->handle));
    EXPECT_EQ(clientMessages[0].lParam, 0);
}

}  // namespace
