// TreeControl: a tree-view control whose items are objects of the program.
//
// The tree maps each HTREEITEM to its TreeItem, which is what the framework's
// tree-item drag hands to CallbackWindow::handleTreeDragOver and
// handleTreeDrop.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "fenlo/basic_window.h"

namespace fenlo {

class TreeItem {
public:
    explicit TreeItem(const STRING &text) : text(text) {}
    virtual ~TreeItem() = default;

    TreeItem(const TreeItem &) = delete;
    TreeItem &operator=(const TreeItem &) = delete;

    HTREEITEM handle = nullptr;
    STRING text;
};

class TreeControl : public BasicWindow {
public:
    explicit TreeControl(BasicWindow *owner = nullptr);
    ~TreeControl() override;

    STRING getWindowClassName() override;

    // Creates the control as a child of parent.
    ProcessStatus create(BasicWindow *parent);
    // Adds an item below parentItem (null: at the root) after its last child.
    // The tree owns the item; null if the control refused it.
    TreeItem *addItem(TreeItem *parentItem, const STRING &text);
    // The item object of a handle, or null.
    TreeItem *findItem(HTREEITEM item) const;

private:
    orvel::Array<TreeItem *> items;  // owned
};

}  // namespace fenlo
