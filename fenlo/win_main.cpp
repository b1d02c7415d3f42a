// The Windows entry point of a program built on fenlo. It lives alone in this
// file so that programs with their own main (the tests) do not link it.
#include <windows.h>

#include "fenlo/application.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return fenlo::enterApplication(instance, cmdLine, cmdShow);
}
