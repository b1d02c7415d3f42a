// The messages whose parameters need unpacking or that come with built-in
// behaviour: commands and notifications, mouse input (including the tree-item
// drag), control colours, dropped files, find/replace requests and the DDE
// conversation.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dde.h>
#include <shellapi.h>
#include <windowsx.h>

#include <vector>

#include "fenlo/callback_window.h"
#include "fenlo/find_replace_dialog.h"
#include "fenlo/tab_control.h"

namespace fenlo {

ProcessStatus CallbackWindow::dispatchCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (lParam == 0)
        return handleCommand(id);
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        return handleButtonClick(id);
    case CBN_SELCHANGE:  // also LBN_SELCHANGE
        return handleSelectionChanged(id);
    case CBN_EDITCHANGE:
    case EN_CHANGE:
        return handleEditChange(id);
    default:
        return handleNotification(HIWORD(wParam), id);
    }
}

ProcessStatus CallbackWindow::dispatchNotify(const NMHDR &header, LPARAM lParam)
{
    switch (header.code) {
    case TVN_SELCHANGEDA: {
        const auto *change = reinterpret_cast<const NMTREEVIEWA *>(lParam);
        return change->action != 0 ? handleSelectionChanged(static_cast<int>(header.idFrom)) : psProcessed;
    }
    case TVN_BEGINDRAGA:
        beginTreeDrag(header, lParam);
        return psProcessed;
    case DTN_DATETIMECHANGE:
        return handleSelectionChanged(static_cast<int>(header.idFrom));
    case TCN_SELCHANGE:
        if (auto *tab = dynamic_cast<TabControl *>(findChild(header.hwndFrom)))
            tab->showPage(static_cast<int>(SendMessageA(tab->handle, TCM_GETCURSEL, 0, 0)));
        return psProcessed;
    default:
        return psProcessed;
    }
}

ProcessStatus CallbackWindow::dispatchMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    const unsigned keys = static_cast<unsigned>(wParam);
    // Signed: with the mouse captured, points left of or above the window
    // are negative.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    controlKey = (keys & MK_CONTROL) != 0;
    shiftKey = (keys & MK_SHIFT) != 0;
    if (message == WM_MOUSEMOVE) {
        if (dragTree) {
            moveTreeDrag(point);
            return psProcessed;
        }
        return handleMouseMove(keys, point);
    }
    if (message == WM_LBUTTONUP && dragTree) {
        dropTreeDrag();
        return psProcessed;
    }
    if (toolTip) {
        // The click only removes the tooltip.
        closeToolTip();
        return psProcessed;
    }
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK)
        return handleLeftButton(message, keys, point);
    return handleRightButton(message, keys, point);
}

ProcessStatus CallbackWindow::dispatchControlColor(WPARAM wParam, LPARAM lParam)
{
    BasicWindow *control = findChild(reinterpret_cast<HWND>(lParam));
    if (!control || !control->backgroundBrush.hasHandle())
        return psDoDefault;
    SetBkColor(reinterpret_cast<HDC>(wParam), control->backgroundBrush.getColor());
    messageResult = reinterpret_cast<LRESULT>(control->backgroundBrush.getHandle());
    return psProcessed;
}

ProcessStatus CallbackWindow::dispatchDroppedFiles(HDROP drop)
{
    struct Finish {
        HDROP drop;
        ~Finish() { DragFinish(drop); }
    } finish{drop};
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        // Names are as long as they are; an entry without a readable name is
        // skipped (its ordinal is not reused).
        const UINT length = DragQueryFileA(drop, index, nullptr, 0);
        if (length == 0)
            continue;
        std::vector<char> name(length + 1);
        if (DragQueryFileA(drop, index, name.data(), length + 1) == 0)
            continue;
        handleDroppedFile(name.data(), static_cast<int>(index) + 1, static_cast<int>(count));
    }
    return psProcessed;
}

ProcessStatus CallbackWindow::dispatchFindReplace(LPARAM lParam)
{
    const auto *request = reinterpret_cast<const FINDREPLACEA *>(lParam);
    if (!request)
        return psProcessed;
    const DWORD flags = request->Flags;
    const char *findText = request->lpstrFindWhat ? request->lpstrFindWhat : "";
    const char *replaceText = request->lpstrReplaceWith ? request->lpstrReplaceWith : "";
    const bool wholeWord = (flags & FR_WHOLEWORD) != 0;
    const bool matchCase = (flags & FR_MATCHCASE) != 0;
    if (flags & FR_DIALOGTERM) {
        // The dialog window is gone already; the record dies with the object.
        if (findReplaceDialog) {
            findReplaceDialog->handle = nullptr;
            findReplaceDialog.reset();
        }
    } else if (flags & FR_FINDNEXT) {
        handleFindNext(findText, wholeWord, matchCase, (flags & FR_DOWN) != 0);
    } else if (flags & FR_REPLACE) {
        handleReplace(findText, replaceText, false, wholeWord, matchCase);
    } else if (flags & FR_REPLACEALL) {
        handleReplace(findText, replaceText, true, wholeWord, matchCase);
    }
    return psProcessed;
}

ProcessStatus CallbackWindow::dispatchDde(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND partner = reinterpret_cast<HWND>(wParam);
    switch (message) {
    case WM_DDE_INITIATE: {
        char application[256] = {};
        char topic[256] = {};
        if (LOWORD(lParam))
            GlobalGetAtomNameA(LOWORD(lParam), application, sizeof(application));
        if (HIWORD(lParam))
            GlobalGetAtomNameA(HIWORD(lParam), topic, sizeof(topic));
        if (handleDdeInitiate(STRING(application), STRING(topic)) != psProcessed)
            return psDoDefault;
        // The answer to an initiate carries two atoms of the server's own
        // (the client deletes them), unpacked.
        ATOM replyApplication = GlobalAddAtomA(application);
        ATOM replyTopic = GlobalAddAtomA(topic);
        SendMessageA(partner, WM_DDE_ACK, reinterpret_cast<WPARAM>(handle), MAKELPARAM(replyApplication, replyTopic));
        return psProcessed;
    }
    case WM_DDE_TERMINATE:
        PostMessageA(partner, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(handle), 0);
        return psProcessed;
    case WM_DDE_EXECUTE: {
        HGLOBAL commands = reinterpret_cast<HGLOBAL>(lParam);
        const char *command = commands ? static_cast<const char *>(GlobalLock(commands)) : nullptr;
        if (!command)
            return psProcessed;
        ProcessStatus answer = psDoDefault;
        try {
            answer = handleDdeExecute(command);
        } catch (...) {
            GlobalUnlock(commands);
            throw;
        }
        GlobalUnlock(commands);
        // Every execute is acknowledged, positively or negatively, so the
        // client never waits in vain.
        const UINT_PTR ackStatus = answer == psProcessed ? 0x8000 : 0;
        PostMessageA(partner, WM_DDE_ACK, reinterpret_cast<WPARAM>(handle),
                     PackDDElParam(WM_DDE_ACK, ackStatus, reinterpret_cast<UINT_PTR>(commands)));
        return answer == psProcessed ? psProcessed : psDoDefault;
    }
    default:
        return psDoDefault;
    }
}

}  // namespace fenlo
