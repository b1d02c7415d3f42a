// EDIT and EditControl: the standard edit field. Once subclassed, pressing
// Enter in a multi-line field starts the new line with the white space that
// begins the current one (automatic indentation).
//
// EditControl is the name the framework's dialogs use for the same control.
#pragma once

#include <cstddef>

#include "fenlo/control_window.h"

namespace fenlo {

class EDIT : public ControlWindow {
public:
    // Adds a border, ES_NOHIDESEL and ES_AUTOHSCROLL to the control style.
    EDIT();

    STRING getWindowClassName() override;
    // Automatic indentation on WM_CHAR of a carriage return or line feed.
    LRESULT controlProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class EditControl : public EDIT {
};

// The indentation for a line break typed at caret in text: the white space
// (other than line breaks) that starts the caret's line, up to the caret.
// Empty in the first line, where nothing is copied.
STRING indentationAt(const char *text, std::size_t caret);

}  // namespace fenlo
