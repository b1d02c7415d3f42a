// Replacing a file as a whole: the system calls behind "write a new file
// beside the old one, then swap it in".
//
// A save that truncates the old file and writes into it leaves a broken file
// behind when the write fails half-way (full disk, lost network share). The
// caller instead writes a temporary file in the same folder, makes sure it is
// complete and on the disk, and only then puts it in place of the old one in a
// single rename, so that the name always refers to either the complete old or
// the complete new file. These functions are the pieces of that sequence
// which the standard streams cannot do.
//
// Names are passed to the system as they are (on Windows in the ANSI code
// page, as the file dialogs deliver them). Each function reports failure by
// returning false and storing the system's own description in reason, so that
// the caller can build the one message the user sees.
#pragma once

#include "orvel/core/string.h"

namespace orvel::os {

// Creates a new, empty file in the folder of target under a name that was not
// in use (target followed by "~N.tmp") and stores that name in created. The
// file is created exclusively, so an existing file is never taken over.
bool createFileBeside(const STRING &target, STRING &created, STRING &reason);

// Forces the data of the (closed) file at path onto the disk, so that the
// rename that follows cannot expose a file whose contents are still only in
// the cache after a crash.
bool flushFileToDisk(const STRING &path, STRING &reason);

// Puts source in place of target in one step, replacing target if it exists.
// Source and target must be in the same folder. A target that is not a
// writable regular file (a read-only file, a folder, a device, a pipe) is not
// replaced. On failure both files are left as they were.
bool replaceFile(const STRING &source, const STRING &target, STRING &reason);

// Removes a file; used to clean up after a failure, so errors are ignored.
void removeFile(const STRING &path);

}  // namespace orvel::os
