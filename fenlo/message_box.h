// The one seam through which the framework shows modal message boxes.
//
// Error and exception reports must never block an automated test, so every
// box goes through a replaceable function; tests install a recorder, the
// program keeps the default, which is MessageBoxA.
#pragma once

#include <windows.h>

namespace fenlo {

using MessageBoxFunction = int (*)(HWND owner, const char *text, const char *title, UINT type);

// Shows a message box through the installed function.
int showMessageBox(HWND owner, const char *text, const char *title, UINT type);

// Installs a function (nullptr restores MessageBoxA) and returns the previous one.
MessageBoxFunction setMessageBoxFunction(MessageBoxFunction function);

}  // namespace fenlo
