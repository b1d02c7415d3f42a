// The threading layer's system services on Win32: events, critical sections
// and threads are the kernel objects themselves, the opaque handles are the
// Win32 handles (or the CRITICAL_SECTION's storage) in disguise.
#include "orvel/os/os_threads.h"

#include <windows.h>

#include <new>

namespace orvel::os {

namespace {

HANDLE toWin32(EventHandle event) { return reinterpret_cast<HANDLE>(event); }
HANDLE toWin32(ThreadHandle thread) { return reinterpret_cast<HANDLE>(thread); }

// A CRITICAL_SECTION must not move once initialised, so it lives on the heap;
// the orvel CriticalSection that holds the handle owns it.
struct Section {
    CRITICAL_SECTION section;
};

CRITICAL_SECTION *toWin32(SectionHandle section) {
    return &reinterpret_cast<Section *>(section)->section;
}

// CreateThread passes one pointer; the entry and its parameter travel in this
// record, which the new thread deletes before it runs the entry.
struct StartRecord {
    ThreadEntry entry;
    void *parameter;
};

DWORD WINAPI threadStart(LPVOID recordPointer) {
    StartRecord *record = static_cast<StartRecord *>(recordPointer);
    const ThreadEntry entry = record->entry;
    void *parameter = record->parameter;
    delete record;
    return entry(parameter);
}

}  // namespace

EventHandle createEvent() {
    return reinterpret_cast<EventHandle>(CreateEventA(nullptr, FALSE, FALSE, nullptr));
}

void closeEvent(EventHandle event) {
    if (event) CloseHandle(toWin32(event));
}

void setEvent(EventHandle event) { SetEvent(toWin32(event)); }

void resetEvent(EventHandle event) { ResetEvent(toWin32(event)); }

bool waitForEvent(EventHandle event, std::uint32_t timeoutMs) {
    return WaitForSingleObject(toWin32(event), timeoutMs) == WAIT_OBJECT_0;
}

SectionHandle createSection() {
    Section *section = new (std::nothrow) Section;
    if (!section) return nullptr;
    InitializeCriticalSection(&section->section);
    return reinterpret_cast<SectionHandle>(section);
}

void deleteSection(SectionHandle section) {
    if (!section) return;
    DeleteCriticalSection(toWin32(section));
    delete reinterpret_cast<Section *>(section);
}

void enterSection(SectionHandle section) { EnterCriticalSection(toWin32(section)); }

void leaveSection(SectionHandle section) { LeaveCriticalSection(toWin32(section)); }

ThreadHandle createThread(ThreadEntry entry, void *parameter, std::uint32_t &threadId,
                          ThreadStartFailure &failure) {
    failure = ThreadStartFailure{};
    StartRecord *record = new (std::nothrow) StartRecord{entry, parameter};
    if (!record) {
        failure = {ThreadShortage::memory, sizeof(StartRecord)};
        return nullptr;
    }
    DWORD id = 0;
    // 1024 bytes is only a hint for the committed stack; Windows rounds it up
    // and reserves the executable's default stack size.
    HANDLE thread = CreateThread(nullptr, 1024, threadStart, record, 0, &id);
    if (!thread) {
        const DWORD error = GetLastError();
        delete record;
        if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY || error == ERROR_COMMITMENT_LIMIT) {
            failure.shortage = ThreadShortage::memory;
            // The stack reserved is the one the executable's header names.
            const auto *image = reinterpret_cast<const unsigned char *>(GetModuleHandleA(nullptr));
            const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(image);
            const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(image + dos->e_lfanew);
            failure.bytesAsked = nt->OptionalHeader.SizeOfStackReserve;
        }
        return nullptr;
    }
    threadId = id;
    return reinterpret_cast<ThreadHandle>(thread);
}

void waitForThread(ThreadHandle thread) {
    if (thread) WaitForSingleObject(toWin32(thread), INFINITE);
}

void closeThread(ThreadHandle thread) {
    if (thread) CloseHandle(toWin32(thread));
}

std::uint32_t currentThreadId() { return GetCurrentThreadId(); }

std::int64_t performanceCounter() {
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return value.QuadPart;
}

std::int64_t performanceFrequency() {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
}

void sleepMs(std::uint32_t milliseconds) { Sleep(milliseconds); }

unsigned processorCount() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

}  // namespace orvel::os
