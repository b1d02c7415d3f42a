// The static text control.
#include "fenlo/label.h"

namespace fenlo {

Label::Label()
{
    style |= SS_SIMPLE;
}

STRING Label::getWindowClassName()
{
    return STRING("STATIC");
}

}  // namespace fenlo
