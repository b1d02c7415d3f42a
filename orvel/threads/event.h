// An auto-reset event: the one way threads of this library wait for each
// other. set() wakes one waiter, or, with nobody waiting, lets the next wait
// return at once; a wait that returns true has consumed the signal.
#pragma once

#include <cstdint>

#include "orvel/os/os_threads.h"

namespace orvel {

class Event {
public:
    // Not signalled. Throws AllocError when the system has no event left.
    Event();
    ~Event();
    Event(const Event &) = delete;
    Event &operator=(const Event &) = delete;

    void set();
    void reset();
    // True when signalled within timeoutMs (os::infiniteWait: no limit).
    bool wait(std::uint32_t timeoutMs);

private:
    os::EventHandle handle;
};

}  // namespace orvel
