// Thread start-up, stopping and the process-wide registry of started threads.
//
// The registry holds a reference to every started Thread until
// removeFinishedThreads finds it no longer running. Its lock is recursive, so
// a thread that holds it may start threads or clean up again.
#include "orvel/threads/thread.h"

#include <cinttypes>
#include <cstdio>

#include "orvel/containers/array.h"
#include "orvel/core/exceptions.h"
#include "orvel/threads/recursive_lock.h"
#include "orvel/threads/thread_start_message.h"

namespace orvel {

namespace {

constexpr std::uint32_t registryTimeoutMs = 10000;

// Both are built on first use, which is before any thread is started (the
// Thread constructor already cleans up the registry), and live until the
// process ends.
RecursiveLock &registryLock() {
    static RecursiveLock lock;
    return lock;
}

Array<SharedPointer<Thread>> &threadRegistry() {
    static Array<SharedPointer<Thread>> registry;
    return registry;
}

}  // namespace

Thread::Thread() { removeFinishedThreads(); }

Thread::~Thread() {
    // An entry left behind would point at a destroyed object, which the next
    // clean-up would read.
    {
        LockGuard guard(registryLock(), os::infiniteWait);
        Array<SharedPointer<Thread>> &registry = threadRegistry();
        for (std::size_t i = 0; i < registry.size();) {
            if (registry.at(i).get() == this)
                registry.removeElementAt(i);
            else
                ++i;
        }
    }
    os::closeThread(handle);
}

void Thread::start(const STRING &threadName) {
    removeFinishedThreads();
    if (running.load()) return;
    terminateRequested.store(false);
    running.store(true);
    try {
        LockGuard guard(registryLock(), registryTimeoutMs);
        if (guard.locked()) {
            // Without the lock the thread runs unnamed and unregistered.
            name = threadName;
            threadRegistry().addElement(SharedPointer<Thread>(this));
        }
    } catch (...) {
        running.store(false);
        throw;
    }
    std::uint32_t newId = 0;
    os::ThreadStartFailure failure;
    os::ThreadHandle newHandle = os::createThread(&Thread::threadEntry, this, newId, failure);
    if (!newHandle) {
        running.store(false);
        removeFinishedThreads();
        throw LibraryException(threadStartMessage(failure).c_str());
    }
    threadId.store(newId);
    os::closeThread(handle);
    handle = newHandle;
}

std::uint32_t Thread::threadEntry(void *parameter) {
    Thread *thread = static_cast<Thread *>(parameter);
    thread->threadId.store(os::currentThreadId());
    thread->running.store(true);
    try {
        thread->run();
    } catch (...) {
        std::fprintf(stderr, "Thread Crash %" PRId64 "\n", currentThreadIndex());
        std::fflush(stderr);
    }
    // The last touch of the object: once running is clear, its owner may
    // destroy it.
    thread->running.store(false);
    return 0;
}

void Thread::stopAndWait() {
    removeFinishedThreads();
    terminateRequested.store(true);
    wakeEvent.set();
    waitUntilFinished();
    removeFinishedThreads();
}

void Thread::waitUntilFinished() {
    if (running.load()) os::waitForThread(handle);
}

void Thread::removeFinishedThreads() {
    LockGuard guard(registryLock(), os::infiniteWait);
    Array<SharedPointer<Thread>> &registry = threadRegistry();
    for (std::size_t i = 0; i < registry.size();) {
        if (registry.at(i)->isRunning())
            ++i;
        else
            registry.removeElementAt(i);
    }
}

SharedPointer<Thread> Thread::findThread(std::uint32_t threadId, std::int64_t &index) {
    index = -1;
    LockGuard guard(registryLock(), registryTimeoutMs);
    if (!guard.locked()) return SharedPointer<Thread>();
    const Array<SharedPointer<Thread>> &registry = threadRegistry();
    for (std::size_t i = 0; i < registry.size(); ++i) {
        if (registry[i]->getThreadId() == threadId) {
            index = static_cast<std::int64_t>(i);
            return registry[i];
        }
    }
    return SharedPointer<Thread>();
}

std::int64_t Thread::currentThreadIndex() {
    std::int64_t index = -1;
    findThread(os::currentThreadId(), index);
    return index;
}

std::size_t Thread::registeredThreadCount() {
    LockGuard guard(registryLock(), os::infiniteWait);
    return threadRegistry().size();
}

}  // namespace orvel
