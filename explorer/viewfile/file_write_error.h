// FileWriteError: a file could not be created, written or put in place.
//
// The library's tree has an error for files that cannot be read but none for
// writing, which the view file needs: a failed save must reach the user (the
// window shows every library exception in its error box) instead of passing
// silently. Like OpenReadError the message names the file and the system's
// reason: "File Write Failed: <name>: Caused by: <reason>".
#pragma once

#include "orvel/core/exceptions.h"
#include "orvel/core/string.h"

class FileWriteError : public orvel::IOerror {
public:
    // reason is the system's own text; an empty one is left out.
    FileWriteError(const orvel::STRING &fileName, const orvel::STRING &reason);
    // The C runtime's text for errorNumber; 0 (the runtime gave no reason)
    // gives a general one.
    FileWriteError(const orvel::STRING &fileName, int errorNumber);
};
