// The termination handler on POSIX signals.
#include "explorer/apfel_render/termination.h"

#include <signal.h>

#include "explorer/apfel_render/output_commit.h"

namespace {

void onTermination(int signalNumber) {
    removePendingFilesNow();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

} // namespace

void removePartsOnTermination() {
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG
    // instead of killing the process, which reports it and removes its
    // temporary file like any other failed write.
    signal(SIGXFSZ, SIG_IGN);
}
