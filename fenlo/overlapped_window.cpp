// Registration of the framework's overlapped window class.
#include "fenlo/overlapped_window.h"

#include "fenlo/application.h"

namespace fenlo {

namespace {

STRING registeredName;

// Registers the class once per process; a failed registration is tried again
// by the next window.
void registerClass()
{
    if (!registeredName.isEmpty())
        return;
    STRING name = (appObject ? appObject->getApplicationName() : STRING("fenlo")) + "_OVERLAPPED_WINDOW";
    name = name.convertToCharset(orvel::csANSI);
    WNDCLASSA windowClass{};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = appInstance;
    windowClass.hIcon = appObject ? appObject->getApplicationIcon() : nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = name.c_str();
    if (RegisterClassA(&windowClass))
        registeredName = name;
}

}  // namespace

OverlappedWindow::OverlappedWindow(BasicWindow *owner) : CallbackWindow(owner)
{
    style = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
    registerClass();
}

STRING OverlappedWindow::getWindowClassName()
{
    return registeredName;
}

const STRING &OverlappedWindow::className()
{
    return registeredName;
}

}  // namespace fenlo
