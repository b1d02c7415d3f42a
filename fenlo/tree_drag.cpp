// Dragging a tree item onto another item of the same tree: the drag image
// follows the mouse, the item under it is highlighted, and the window learns
// about the target while moving and when the item is dropped.
#include <windows.h>

#include <commctrl.h>

#include "fenlo/callback_window.h"
#include "fenlo/tree_control.h"

namespace fenlo {

void CallbackWindow::beginTreeDrag(const NMHDR &header, LPARAM lParam)
{
    const auto *drag = reinterpret_cast<const NMTREEVIEWA *>(lParam);
    auto *tree = dynamic_cast<TreeControl *>(findChild(header.hwndFrom));
    if (!tree)
        return;
    TreeItem *item = tree->findItem(drag->itemNew.hItem);
    if (!item)
        return;
    auto images = reinterpret_cast<HIMAGELIST>(
        SendMessageA(tree->handle, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(drag->itemNew.hItem)));
    if (images) {
        // BeginDrag copies the image; the list itself is ours to destroy.
        ImageList_BeginDrag(images, 0, 0, 0);
        ImageList_Destroy(images);
    }
    ImageList_DragEnter(tree->handle, drag->ptDrag.x, drag->ptDrag.y);
    dragItem = item;
    dragTree = tree;
    captureMouse();
}

void CallbackWindow::moveTreeDrag(POINT point)
{
    POINT inTree = point;
    ClientToScreen(handle, &inTree);
    ScreenToClient(dragTree->handle, &inTree);
    ImageList_DragMove(inTree.x, inTree.y);
    ImageList_DragShowNolock(FALSE);
    TVHITTESTINFO hit{};
    hit.pt = inTree;
    auto hitItem = reinterpret_cast<HTREEITEM>(SendMessageA(dragTree->handle, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    TreeItem *target = nullptr;
    if (hitItem) {
        target = dragTree->findItem(hitItem);
        SendMessageA(dragTree->handle, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(hitItem));
    }
    ImageList_DragShowNolock(TRUE);
    if (target)
        handleTreeDragOver(dragTree, dragItem, target);
}

void CallbackWindow::dropTreeDrag()
{
    TreeControl *tree = dragTree;
    TreeItem *item = dragItem;
    auto hilited = reinterpret_cast<HTREEITEM>(SendMessageA(tree->handle, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
    TreeItem *target = tree->findItem(hilited);
    ImageList_DragLeave(tree->handle);
    ImageList_EndDrag();
    SendMessageA(tree->handle, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    // The drag is over before the handler runs, also if it throws.
    dragTree = nullptr;
    dragItem = nullptr;
    releaseMouse();
    if (target && target != item)
        handleTreeDrop(tree, item, target);
}

}  // namespace fenlo
