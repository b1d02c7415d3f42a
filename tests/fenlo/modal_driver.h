// ModalDriver: answers a modal window (a popup menu, a common dialog) that
// the test's own thread is about to run, so that a test never waits for a
// person. A helper thread waits for the window to appear, acts on it (typing,
// choosing, pressing OK), and should the modal loop still be running long
// after that, or the window never be answered, cancels it.
//
// The thread only finds windows and sends or posts messages to them; the
// modal loop on the test's thread does the work.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

namespace fenlo_test {

class ModalDriver {
public:
    using Find = std::function<HWND()>;
    using Act = std::function<void(HWND)>;

    // find is asked until it returns a visible window; act then runs once,
    // and cancel runs every second from cancelAfter milliseconds on until
    // the driver is destroyed.
    ModalDriver(Find find, Act act, Act cancel, DWORD cancelAfter = 8000)
        : find(std::move(find)), act(std::move(act)), cancel(std::move(cancel)), cancelAfter(cancelAfter),
          thread([this] { run(); })
    {
    }

    // Call only once the modal call has returned.
    ~ModalDriver()
    {
        stop = true;
        thread.join();
    }

    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    // The action ran (the window appeared); cancelled: it had to be cancelled.
    bool acted() const { return actedFlag; }
    bool cancelled() const { return cancelledFlag; }

private:
    void run()
    {
        const DWORD start = GetTickCount();
        HWND window = nullptr;
        while (!stop && !window) {
            HWND candidate = find();
            if (candidate && IsWindowVisible(candidate))
                window = candidate;
            else if (GetTickCount() - start > cancelAfter * 3)
                return;  // nothing ever appeared: nothing is waiting either
            else
                Sleep(20);
        }
        if (!window)
            return;
        // Windows lose input that arrives before they have settled.
        Sleep(300);
        if (stop)
            return;
        act(window);
        actedFlag = true;
        const DWORD acted = GetTickCount();
        while (!stop) {
            Sleep(50);
            if (GetTickCount() - acted > cancelAfter) {
                cancelledFlag = true;
                cancel(window);
                Sleep(1000);
            }
        }
    }

    Find find;
    Act act;
    Act cancel;
    DWORD cancelAfter;
    std::atomic<bool> stop{false};
    std::atomic<bool> actedFlag{false};
    std::atomic<bool> cancelledFlag{false};
    std::thread thread;
};

}  // namespace fenlo_test
