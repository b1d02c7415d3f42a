// The framework's modeless find/replace dialog (at most one per process).
// While it is open the message loop lets it handle its keyboard messages, and
// its requests reach the owner window's handleFindNext and handleReplace.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <memory>

namespace fenlo {

class CallbackWindow;

class FindReplaceDialog {
public:
    FindReplaceDialog();
    ~FindReplaceDialog();

    FindReplaceDialog(const FindReplaceDialog &) = delete;
    FindReplaceDialog &operator=(const FindReplaceDialog &) = delete;

    // Opens the dialog (Find, or Replace when replace is set) for the owner;
    // false if the system refused.
    bool open(CallbackWindow &owner, bool replace);

    FINDREPLACEA record{};
    char findText[256] = {};
    char replaceText[256] = {};
    HWND handle = nullptr;
};

// The open dialog, if any. The owner window deletes it when the dialog
// reports that it closes (FR_DIALOGTERM).
extern std::unique_ptr<FindReplaceDialog> findReplaceDialog;

}  // namespace fenlo
