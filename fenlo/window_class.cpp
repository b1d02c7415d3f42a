// Registration of the framework's own window classes.
#include "fenlo/window_class.h"

#include "fenlo/application.h"
#include "fenlo/callback_window.h"

namespace fenlo {

void registerWindowClass(orvel::STRING &registeredName, const char *suffix, HBRUSH background)
{
    if (!registeredName.isEmpty())
        return;
    orvel::STRING name = (appObject ? appObject->getApplicationName() : orvel::STRING("fenlo")) + suffix;
    name = name.convertToCharset(orvel::csANSI);
    WNDCLASSA windowClass{};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = appInstance;
    windowClass.hIcon = appObject ? appObject->getApplicationIcon() : nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name.c_str();
    if (RegisterClassA(&windowClass))
        registeredName = name;
}

}  // namespace fenlo
