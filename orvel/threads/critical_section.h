// A critical section: short, recursive mutual exclusion without a time limit.
// It guards the taking of a RecursiveLock and the reference count of a
// SharedObject; anything that may wait long uses RecursiveLock instead.
#pragma once

#include "orvel/os/os_threads.h"

namespace orvel {

class CriticalSection {
public:
    // Throws AllocError when the system cannot provide one.
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection &) = delete;
    CriticalSection &operator=(const CriticalSection &) = delete;

    void enter();
    void leave();

private:
    os::SectionHandle section;
};

}  // namespace orvel
