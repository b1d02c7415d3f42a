// The tree-view control and its item objects.
#include "fenlo/tree_control.h"

#include <memory>

namespace fenlo {

// Pairs tree-view entries with TreeItem objects: addItem inserts the text and keeps the returned
// handle in the object, findItem leads from such a handle back to the object, and the destructor
// deletes them all. Pointers handed out are thus valid no longer than this control object.
TreeControl::TreeControl(BasicWindow *owner) : BasicWindow(kindControlWindow, owner)
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)registered;
    style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT
            | TVS_SHOWSELALWAYS;
}

TreeControl::~TreeControl()
{
    for (TreeItem *item : items)
        delete item;
}

STRING TreeControl::getWindowClassName()
{
    return STRING(WC_TREEVIEWA);
}

ProcessStatus TreeControl::create(BasicWindow *parentWindow)
{
    addStyle(WS_CHILD);
    return BasicWindow::create(parentWindow, nullptr);
}

TreeItem *TreeControl::addItem(TreeItem *parentItem, const STRING &itemText)
{
    auto item = std::make_unique<TreeItem>(itemText);
    STRING ansi = itemText.convertToCharset(orvel::csANSI);
    TVINSERTSTRUCTA insert{};
    // parentItem must come from this same tree, since its handle has a meaning only there.
    insert.hParent = parentItem ? parentItem->handle : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char *>(ansi.c_str());
    item->handle = reinterpret_cast<HTREEITEM>(SendMessageA(handle, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    // On refusal the unique_ptr deletes the item, which has not been listed yet.
    if (!item->handle)
        return nullptr;
    // The item is listed before release, so it is still freed if addElement throws.
    items.addElement(item.get());
    return item.release();
}

TreeItem *TreeControl::findItem(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    for (TreeItem *candidate : items)
        if (candidate->handle == item)
            return candidate;
    return nullptr;
}

}  // namespace fenlo
