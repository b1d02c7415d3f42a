// The drop-down list control.
#include "fenlo/combo_box.h"

namespace fenlo {

ComboBox::ComboBox()
{
    style |= WS_VSCROLL | CBS_NOINTEGRALHEIGHT | CBS_DROPDOWNLIST;
}

STRING ComboBox::getWindowClassName()
{
    return STRING("ComboBox");
}

int ComboBox::addString(const STRING &entry)
{
    STRING ansi = entry.convertToCharset(orvel::csANSI);
    return static_cast<int>(SendMessageA(handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ansi.c_str())));
}

int ComboBox::getSelection() const
{
    return static_cast<int>(SendMessageA(handle, CB_GETCURSEL, 0, 0));
}

void ComboBox::setSelection(int index)
{
    SendMessageA(handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

}  // namespace fenlo
