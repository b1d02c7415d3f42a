// The message of a thread that could not be started. "Thread could not be
// started" alone does not tell the user that memory ran out, nor how much a
// thread asks for, which decides between fewer threads and a larger machine.
#pragma once

#include <string>

#include "orvel/os/os_threads.h"

namespace orvel {

// "Thread could not be started", followed where the reason is known by
// ": not enough memory (8.4 MB asked for)" or the like (byte_count.h).
std::string threadStartMessage(const os::ThreadStartFailure &failure);

}  // namespace orvel
