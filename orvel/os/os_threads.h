// The handful of operating-system services the threading layer is built on:
// auto-reset events, critical sections, threads, the current thread's id, the
// high-resolution counter, sleeping and the processor count. On Windows they
// are the plain Win32 calls; natively the same operations are built on POSIX
// threads, so the locks and the pool can also run under ThreadSanitizer.
//
// Everything is kept behind opaque handles so that no system header leaks into
// the library's headers. The handles are raw; orvel/threads wraps each one in
// a class that owns it.
#pragma once

#include <cstdint>

namespace orvel::os {

// A time limit that never runs out (Win32's INFINITE).
constexpr std::uint32_t infiniteWait = 0xFFFFFFFFu;

// Events: auto-reset and not signalled when created, like
// CreateEventA(NULL, FALSE, FALSE, NULL). A successful wait consumes the
// signal; a set with nobody waiting stays until the next wait.
struct EventObject;
using EventHandle = EventObject *;

EventHandle createEvent();  // null when the system has no resources left
void closeEvent(EventHandle event);
void setEvent(EventHandle event);
void resetEvent(EventHandle event);
// True when the event was signalled within the time limit.
bool waitForEvent(EventHandle event, std::uint32_t timeoutMs);

// Critical sections: recursive mutual exclusion between the threads of the
// process, without a time limit.
struct SectionObject;
using SectionHandle = SectionObject *;

SectionHandle createSection();  // null when the system has no resources left
void deleteSection(SectionHandle section);
void enterSection(SectionHandle section);
void leaveSection(SectionHandle section);

// Threads. The entry runs on the new thread with the given parameter.
struct ThreadObject;
using ThreadHandle = ThreadObject *;
using ThreadEntry = std::uint32_t (*)(void *parameter);

// Why a thread could not be created: what decides between fewer threads, a
// smaller stack limit and a larger machine.
enum class ThreadShortage {
    other,              // the system gave no reason we can name
    memory,             // memory for the stack or the thread's records ran out
    memoryOrThreadSlots // out of memory, or at the system's limit of threads (one error for both)
};
struct ThreadStartFailure {
    ThreadShortage shortage = ThreadShortage::other;
    std::uint64_t bytesAsked = 0; // the stack (or record) that was asked for; 0 if unknown
};

// Starts the thread at once and stores its id in threadId before returning;
// null (and no thread) when it cannot be created, with the reason in failure.
ThreadHandle createThread(ThreadEntry entry, void *parameter, std::uint32_t &threadId,
                          ThreadStartFailure &failure);
// Returns when the thread has ended. Several threads may wait for one handle.
void waitForThread(ThreadHandle thread);
// Lets go of the handle; a thread still running goes on.
void closeThread(ThreadHandle thread);

// A process-wide id of the calling thread; never 0xFFFFFFFF.
std::uint32_t currentThreadId();

// The high-resolution counter and its ticks per second.
std::int64_t performanceCounter();
std::int64_t performanceFrequency();

void sleepMs(std::uint32_t milliseconds);

// The number of processors the system reports, at least 1.
unsigned processorCount();

}  // namespace orvel::os
