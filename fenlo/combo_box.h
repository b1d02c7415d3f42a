// ComboBox: the standard drop-down list. The Save As dialog binds one to its
// file-type box; a program can also create its own.
#pragma once

#include "fenlo/control_window.h"

namespace fenlo {

class ComboBox : public ControlWindow {
public:
    // Adds a vertical scroll bar, CBS_NOINTEGRALHEIGHT and CBS_DROPDOWNLIST.
    ComboBox();

    STRING getWindowClassName() override;

    // Appends an entry; its index, or a negative value when refused.
    int addString(const STRING &entry);
    // The selected entry's index; -1 without a selection.
    int getSelection() const;
    void setSelection(int index);
};

}  // namespace fenlo
