// The shared test application and the message helpers.
#include "fenlo/support/test_application.h"

#include "fenlo/message_box.h"

namespace fenlo_test {

TestApplication::TestApplication()
{
    applicationName = "FenloTest";
    // What the entry point does in a real program.
    fenlo::appInstance = GetModuleHandleA(nullptr);
}

bool TestApplication::startApplication()
{
    ++startCalls;
    return onStart ? onStart() : false;
}

fenlo::CallbackWindow *TestApplication::createMainWindow(const char *cmdLine, int cmdShow)
{
    ++createCalls;
    return onCreateMainWindow ? onCreateMainWindow(cmdLine, cmdShow) : nullptr;
}

void TestApplication::deleteMainWindow(fenlo::CallbackWindow *window)
{
    ++deleteCalls;
    deletedWindow = window;
    if (onDeleteMainWindow)
        onDeleteMainWindow(window);
}

void TestApplication::reset()
{
    onStart = nullptr;
    onCreateMainWindow = nullptr;
    onDeleteMainWindow = nullptr;
    startCalls = createCalls = deleteCalls = 0;
    deletedWindow = nullptr;
    mainWindow = nullptr;
}

TestApplication &testApplication()
{
    static TestApplication application;
    return application;
}

namespace {

std::vector<RecordedBox> &recorded()
{
    static std::vector<RecordedBox> boxes;
    return boxes;
}

int recordBox(HWND, const char *text, const char *title, UINT type)
{
    recorded().push_back(RecordedBox{text ? text : "", title ? title : "", type});
    return IDOK;
}

// Constructed during static initialisation, like a program's application.
// No test may ever wait for a box nobody can click, so every box of every
// test program is recorded.
TestApplication &theApplication = (fenlo::setMessageBoxFunction(recordBox), testApplication());

}  // namespace

void pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool pumpUntil(const std::function<bool()> &done, unsigned milliseconds)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > milliseconds)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        pumpMessages();
    }
    return true;
}

MessageBoxRecorder::MessageBoxRecorder()
{
    recorded().clear();
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    recorded().clear();
}

const std::vector<RecordedBox> &MessageBoxRecorder::boxes() const
{
    return recorded();
}

}  // namespace fenlo_test
