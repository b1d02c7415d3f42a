// Words for the reasons os::createThread reports.
#include "orvel/threads/thread_start_message.h"

#include "orvel/core/byte_count.h"

namespace orvel {

// Starts from a fixed sentence and appends first the kind of shortage, then the size asked for.
std::string threadStartMessage(const os::ThreadStartFailure &failure) {
    std::string text = "Thread could not be started";
    switch (failure.shortage) {
    case os::ThreadShortage::other:
        // Returns before the size is added, so bytesAsked is ignored here even when it is set.
        return text;
    case os::ThreadShortage::memory:
        text += ": not enough memory";
        break;
    case os::ThreadShortage::memoryOrThreadSlots:
        text += ": not enough memory, or too many threads";
        break;
    }
    // With 0 the message ends after the reason.
    if (failure.bytesAsked > 0)
        text += " (" + byteCountText(failure.bytesAsked) + " asked for)";
    return text;
}

}  // namespace orvel
