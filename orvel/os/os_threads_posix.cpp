// The threading layer's system services on POSIX threads, with the semantics
// of their Win32 counterparts: an auto-reset event is a flag guarded by a
// mutex and a condition variable, a critical section a recursive mutex, and a
// thread handle can be waited for by any number of threads.
#include "orvel/os/os_threads.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>

namespace orvel::os {

struct EventObject {
    pthread_mutex_t mutex;
    pthread_cond_t signal;
    bool signalled;
};

struct SectionObject {
    pthread_mutex_t mutex;
};

struct ThreadObject {
    pthread_t thread;
    pthread_mutex_t joinLock;  // serialises joining, so a second waiter sees `joined`
    bool joined;
};

namespace {

// Thread ids: pthread_t is opaque and the kernel's id is only known inside the
// new thread, so ids come from a counter instead. createThread hands the id to
// the new thread and returns it at once, as CreateThread does.
std::atomic<std::uint32_t> nextThreadId{1};
thread_local std::uint32_t myThreadId = 0;

std::uint32_t allocateThreadId() {
    std::uint32_t id = nextThreadId.fetch_add(1);
    while (id == 0 || id == 0xFFFFFFFFu) id = nextThreadId.fetch_add(1);
    return id;
}

struct StartRecord {
    ThreadEntry entry;
    void *parameter;
    std::uint32_t id;
};

void *threadStart(void *recordPointer) {
    StartRecord *record = static_cast<StartRecord *>(recordPointer);
    const ThreadEntry entry = record->entry;
    void *parameter = record->parameter;
    myThreadId = record->id;
    delete record;
    entry(parameter);
    return nullptr;
}

timespec deadlineAfter(std::uint32_t timeoutMs) {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

}  // namespace

EventHandle createEvent() {
    // Owned by the handle; closeEvent deletes it.
    EventObject *event = new (std::nothrow) EventObject;
    if (!event) return nullptr;
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // Time limits are measured on the monotonic clock, so changing the wall
    // clock neither shortens nor stretches a wait.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    const bool ok = pthread_mutex_init(&event->mutex, nullptr) == 0;
    const bool condOk = ok && pthread_cond_init(&event->signal, &attributes) == 0;
    pthread_condattr_destroy(&attributes);
    if (!condOk) {
        if (ok) pthread_mutex_destroy(&event->mutex);
        delete event;
        return nullptr;
    }
    event->signalled = false;
    return event;
}

void closeEvent(EventHandle event) {
    if (!event) return;
    pthread_cond_destroy(&event->signal);
    pthread_mutex_destroy(&event->mutex);
    delete event;
}

void setEvent(EventHandle event) {
    pthread_mutex_lock(&event->mutex);
    event->signalled = true;
    pthread_cond_signal(&event->signal);  // auto-reset: one waiter takes it
    pthread_mutex_unlock(&event->mutex);
}

void resetEvent(EventHandle event) {
    pthread_mutex_lock(&event->mutex);
    event->signalled = false;
    pthread_mutex_unlock(&event->mutex);
}

bool waitForEvent(EventHandle event, std::uint32_t timeoutMs) {
    pthread_mutex_lock(&event->mutex);
    if (timeoutMs == infiniteWait) {
        while (!event->signalled) pthread_cond_wait(&event->signal, &event->mutex);
    } else if (!event->signalled && timeoutMs > 0) {
        const timespec deadline = deadlineAfter(timeoutMs);
        while (!event->signalled) {
            if (pthread_cond_timedwait(&event->signal, &event->mutex, &deadline) == ETIMEDOUT) break;
        }
    }
    const bool signalled = event->signalled;
    event->signalled = false;
    pthread_mutex_unlock(&event->mutex);
    return signalled;
}

SectionHandle createSection() {
    // Owned by the handle; deleteSection deletes it.
    SectionObject *section = new (std::nothrow) SectionObject;
    if (!section) return nullptr;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const bool ok = pthread_mutex_init(&section->mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    if (!ok) {
        delete section;
        return nullptr;
    }
    return section;
}

void deleteSection(SectionHandle section) {
    if (!section) return;
    pthread_mutex_destroy(&section->mutex);
    delete section;
}

void enterSection(SectionHandle section) { pthread_mutex_lock(&section->mutex); }

void leaveSection(SectionHandle section) { pthread_mutex_unlock(&section->mutex); }

ThreadHandle createThread(ThreadEntry entry, void *parameter, std::uint32_t &threadId,
                          ThreadStartFailure &failure) {
    failure = ThreadStartFailure{};
    // Owned by the handle; closeThread deletes it.
    ThreadObject *thread = new (std::nothrow) ThreadObject;
    if (!thread) {
        failure = {ThreadShortage::memory, sizeof(ThreadObject)};
        return nullptr;
    }
    // Owned by the new thread, which deletes it first thing.
    StartRecord *record = new (std::nothrow) StartRecord{entry, parameter, allocateThreadId()};
    if (!record || pthread_mutex_init(&thread->joinLock, nullptr) != 0) {
        if (!record)
            failure = {ThreadShortage::memory, sizeof(StartRecord)};
        delete record;
        delete thread;
        return nullptr;
    }
    const std::uint32_t id = record->id;
    // The platform's default stack size: the Win32 build's 1024-byte hint
    // would be far too small for a real stack.
    const int error = pthread_create(&thread->thread, nullptr, threadStart, record);
    if (error != 0) {
        pthread_mutex_destroy(&thread->joinLock);
        delete record;
        delete thread;
        // EAGAIN stands for a stack that could not be mapped and for the
        // limit of threads alike.
        if (error == EAGAIN || error == ENOMEM) {
            failure.shortage = error == ENOMEM ? ThreadShortage::memory : ThreadShortage::memoryOrThreadSlots;
            pthread_attr_t defaults;
            std::size_t stack = 0;
            if (pthread_getattr_default_np(&defaults) == 0) {
                if (pthread_attr_getstacksize(&defaults, &stack) == 0)
                    failure.bytesAsked = stack;
                pthread_attr_destroy(&defaults);
            }
        }
        return nullptr;
    }
    thread->joined = false;
    threadId = id;
    return thread;
}

void waitForThread(ThreadHandle thread) {
    if (!thread) return;
    pthread_mutex_lock(&thread->joinLock);
    if (!thread->joined) {
        pthread_join(thread->thread, nullptr);
        thread->joined = true;
    }
    pthread_mutex_unlock(&thread->joinLock);
}

void closeThread(ThreadHandle thread) {
    if (!thread) return;
    if (!thread->joined) pthread_detach(thread->thread);
    pthread_mutex_destroy(&thread->joinLock);
    delete thread;
}

std::uint32_t currentThreadId() {
    if (myThreadId == 0) myThreadId = allocateThreadId();
    return myThreadId;
}

std::int64_t performanceCounter() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::int64_t performanceFrequency() { return 1000000000LL; }

void sleepMs(std::uint32_t milliseconds) {
    timespec duration;
    duration.tv_sec = milliseconds / 1000;
    duration.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&duration, &duration) != 0 && errno == EINTR) {
    }
}

unsigned processorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

}  // namespace orvel::os
