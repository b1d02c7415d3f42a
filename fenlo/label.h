// Label: a static text control (SS_SIMPLE). The tooltip window shows its text
// in one.
#pragma once

#include "fenlo/control_window.h"

namespace fenlo {

class Label : public ControlWindow {
public:
    Label();

    STRING getWindowClassName() override;
};

}  // namespace fenlo
