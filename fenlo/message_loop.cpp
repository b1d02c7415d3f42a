// The message loop that runs on the main window while the program lives.
#include <windows.h>

#include "fenlo/callback_window.h"
#include "fenlo/find_replace_dialog.h"

namespace fenlo {

namespace {

// Offers the message to the windows that want dialog keyboard handling; true
// when one of them took it.
bool offerDialogKeys(MSG &message)
{
    for (orvel::ListEntry *entry = windowList().first(); entry; entry = entry->next()) {
        auto *window = static_cast<CallbackWindow *>(entry);
        if (!window->exists() || !window->dialogKeys)
            continue;
        window->updateModifierKeys(message.message, message.wParam, message.lParam);
        if (IsDialogMessageA(window->handle, &message))
            return true;
    }
    return false;
}

}  // namespace

void CallbackWindow::messageLoop()
{
    // While the loop runs the window counts as being dispatched, so it is
    // never deleted behind the loop's back.
    struct Depth {
        CallbackWindow &window;
        explicit Depth(CallbackWindow &w) : window(w) { ++window.dispatchDepth; }
        ~Depth()
        {
            --window.dispatchDepth;
            if (window.destroyed && window.dispatchDepth <= 0)
                window.handle = destroyedMarker();
        }
    } depth(*this);

    MSG message;
    while (!stopLoop) {
        if (GetMessageA(&message, nullptr, 0, 0) == 0)
            break;  // WM_QUIT
        if (!message.hwnd) {
            // Thread messages (PostThreadMessage) go to the loop's window.
            if (exists())
                SendMessageA(handle, message.message, message.wParam, message.lParam);
            continue;
        }
        if (preTranslateMessage(&message))
            continue;
        if (findReplaceDialog && findReplaceDialog->handle && IsDialogMessageA(findReplaceDialog->handle, &message))
            continue;
        if (offerDialogKeys(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace fenlo
