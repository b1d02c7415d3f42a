// The application object shared by the fenlo test programs, plus the helpers
// every GUI test needs: pumping messages without blocking, and recording the
// message boxes the framework would show.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "fenlo/application.h"
#include "fenlo/callback_window.h"

namespace fenlo_test {

// Hooks a test can set for one run; cleared by reset().
class TestApplication : public fenlo::Application {
public:
    TestApplication();

    bool startApplication() override;
    fenlo::CallbackWindow *createMainWindow(const char *cmdLine, int cmdShow) override;
    void deleteMainWindow(fenlo::CallbackWindow *window) override;

    void reset();

    std::function<bool()> onStart;
    std::function<fenlo::CallbackWindow *(const char *, int)> onCreateMainWindow;
    std::function<void(fenlo::CallbackWindow *)> onDeleteMainWindow;
    int startCalls = 0;
    int createCalls = 0;
    int deleteCalls = 0;
    fenlo::CallbackWindow *deletedWindow = nullptr;
};

// The program's one application object, which the framework knows as appObject.
TestApplication &testApplication();

// Dispatches every message that is already queued for this thread.
void pumpMessages();
// Dispatches messages until done() is true or the time is up; returns done().
bool pumpUntil(const std::function<bool()> &done, unsigned milliseconds = 5000);

struct RecordedBox {
    std::string text;
    std::string title;
    UINT type = 0;
};

// Message boxes are never shown in the tests, only recorded; a recorder
// gives a test the boxes shown during its life.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();

    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    const std::vector<RecordedBox> &boxes() const;
};

}  // namespace fenlo_test
