// Words for the reasons os::createThread reports.
#include "orvel/threads/thread_start_message.h"

#include <cstdio>

namespace orvel {

namespace {

std::string bytesInWords(std::uint64_t bytes) {
    char text[64];
    if (bytes < 1000)
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else if (bytes < 1000000)
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>(bytes / 1000));
    else if (bytes < 1000000000)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    return text;
}

}  // namespace

std::string threadStartMessage(const os::ThreadStartFailure &failure) {
    std::string text = "Thread could not be started";
    switch (failure.shortage) {
    case os::ThreadShortage::other:
        return text;
    case os::ThreadShortage::memory:
        text += ": not enough memory";
        break;
    case os::ThreadShortage::memoryOrThreadSlots:
        text += ": not enough memory, or too many threads";
        break;
    }
    if (failure.bytesAsked > 0)
        text += " (" + bytesInWords(failure.bytesAsked) + " asked for)";
    return text;
}

}  // namespace orvel
