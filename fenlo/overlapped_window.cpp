// Registration of the framework's overlapped window class.
#include "fenlo/overlapped_window.h"

#include "fenlo/application.h"
#include "fenlo/window_class.h"

namespace fenlo {

namespace {

// The constructor runs the class registration on this shared name, so window creation can then ask
// for it.
STRING registeredName;

void registerClass()
{
    // Windows takes a system colour as class background in the form index plus one, cast to a
    // brush.
    registerWindowClass(registeredName, "_OVERLAPPED_WINDOW", reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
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
