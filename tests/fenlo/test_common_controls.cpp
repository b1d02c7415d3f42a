// The notifications of tree and tab controls: dragging a tree item onto
// another one, and switching the page of a tab control.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fenlo/overlapped_window.h"
#include "fenlo/support/recording_window.h"
#include "fenlo/support/test_application.h"
#include "fenlo/tab_control.h"
#include "fenlo/tree_control.h"

using namespace fenlo;
using fenlo_test::RecordingWindow;

namespace {

// The tree lives in a plain framework window (default drag handlers), which
// lives in the recording window: the defaults must forward to it.
class TreeDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        top.x = top.y = 0;
        top.width = 400;
        top.height = 400;
        ASSERT_EQ(top.create(nullptr, nullptr), psProcessed);
        host = std::make_unique<OverlappedWindow>();
        host->style = WS_CHILD | WS_VISIBLE;
        host->x = 20;
        host->y = 30;
        host->width = 300;
        host->height = 300;
        ASSERT_EQ(host->create(&top, nullptr), psProcessed);
        tree = std::make_unique<TreeControl>();
        tree->x = 10;
        tree->y = 10;
        tree->width = 200;
        tree->height = 200;
        ASSERT_EQ(tree->create(host.get()), psProcessed);
        first = tree->addItem(nullptr, "first");
        second = tree->addItem(nullptr, "second");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        fenlo_test::pumpMessages();
        top.calls.clear();
    }

    void TearDown() override
    {
        tree.reset();
        host.reset();
        fenlo_test::pumpMessages();
    }

    void beginDrag(TreeItem *item)
    {
        NMTREEVIEWA drag{};
        drag.hdr.hwndFrom = tree->handle;
        drag.hdr.idFrom = 1;
        drag.hdr.code = static_cast<UINT>(TVN_BEGINDRAGA);
        drag.action = TVC_BYMOUSE;
        drag.itemNew.hItem = item->handle;
        drag.itemNew.mask = TVIF_HANDLE;
        drag.ptDrag = itemCentre(item);
        SendMessageA(host->handle, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&drag));
    }

    // The centre of an item in the tree's client coordinates.
    POINT itemCentre(TreeItem *item)
    {
        // TVM_GETITEMRECT takes the item in the rectangle's first bytes.
        RECT rect{};
        std::memcpy(&rect, &item->handle, sizeof(item->handle));
        SendMessageA(tree->handle, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // The same point in the host's client coordinates, as a mouse message has it.
    LPARAM inHost(POINT inTree)
    {
        MapWindowPoints(tree->handle, host->handle, &inTree, 1);
        return MAKELPARAM(inTree.x, inTree.y);
    }

    RecordingWindow top;
    std::unique_ptr<OverlappedWindow> host;
    std::unique_ptr<TreeControl> tree;
    TreeItem *first = nullptr;
    TreeItem *second = nullptr;
};

TEST_F(TreeDrag, DraggingAnItemOntoAnotherReportsOverAndDrop)
{
    beginDrag(first);
    EXPECT_EQ(host->dragTree, tree.get());
    EXPECT_EQ(host->dragItem, first);
    EXPECT_EQ(host->captureCount, 1);

    SendMessageA(host->handle, WM_MOUSEMOVE, MK_LBUTTON, inHost(itemCentre(second)));
    EXPECT_EQ(top.lastCall(), "treeDragOver first second");
    auto hilited = reinterpret_cast<HTREEITEM>(SendMessageA(tree->handle, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
    EXPECT_EQ(hilited, second->handle);

    SendMessageA(host->handle, WM_LBUTTONUP, 0, inHost(itemCentre(second)));
    EXPECT_EQ(top.lastCall(), "treeDrop first second");
    EXPECT_EQ(host->dragTree, nullptr);
    EXPECT_EQ(host->captureCount, 0);
}

TEST_F(TreeDrag, DroppingAnItemOnItselfIsNoDrop)
{
    beginDrag(first);
    SendMessageA(host->handle, WM_MOUSEMOVE, MK_LBUTTON, inHost(itemCentre(first)));
    SendMessageA(host->handle, WM_LBUTTONUP, 0, inHost(itemCentre(first)));
    for (const std::string &call : top.calls)
        EXPECT_EQ(call.rfind("treeDrop", 0), std::string::npos) << call;
    EXPECT_EQ(host->dragTree, nullptr);
}

TEST_F(TreeDrag, ADragStartedOutsideAKnownItemDoesNotBegin)
{
    TreeControl foreign;
    foreign.x = foreign.y = 0;
    foreign.width = foreign.height = 50;
    ASSERT_EQ(foreign.create(host.get()), psProcessed);
    NMTREEVIEWA drag{};
    drag.hdr = NMHDR{foreign.handle, 2, static_cast<UINT>(TVN_BEGINDRAGA)};
    drag.itemNew.hItem = first->handle;  // not an item of that tree
    SendMessageA(host->handle, WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&drag));
    EXPECT_EQ(host->dragTree, nullptr);
    EXPECT_EQ(host->captureCount, 0);
}

TEST(TabPages, SelectionChangeShowsTheChosenPageOverTheTabArea)
{
    RecordingWindow top;
    top.x = top.y = 0;
    top.width = 400;
    top.height = 300;
    ASSERT_EQ(top.create(nullptr, nullptr), psProcessed);
    TabControl tabs;
    tabs.x = tabs.y = 10;
    tabs.width = 300;
    tabs.height = 200;
    ASSERT_EQ(tabs.create(&top), psProcessed);
    OverlappedWindow pageA;
    OverlappedWindow pageB;
    for (OverlappedWindow *page : {&pageA, &pageB}) {
        page->style = WS_CHILD;
        page->x = page->y = 0;
        page->width = page->height = 10;
        ASSERT_EQ(page->create(&top, nullptr), psProcessed);
    }
    tabs.addPage(&pageA, "A");
    tabs.addPage(&pageB, "B");

    tabs.showPage(0);
    EXPECT_TRUE(IsWindowVisible(pageA.handle));
    SendMessageA(tabs.handle, TCM_SETCURSEL, 1, 0);
    NMHDR change{tabs.handle, 0, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(top.handle, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));

    EXPECT_FALSE(IsWindowVisible(pageA.handle));
    EXPECT_TRUE(IsWindowVisible(pageB.handle));
    EXPECT_EQ(tabs.currentPage, 1);
    RECT area = tabs.getRect();
    SendMessageA(tabs.handle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    RECT page = pageB.getRect();
    EXPECT_EQ(page.left, area.left);
    EXPECT_EQ(page.top, area.top);
    EXPECT_EQ(page.right, area.right);
    EXPECT_EQ(page.bottom, area.bottom);
}

}  // namespace
