// Output files that appear only when complete. Every file the renderer writes
// (a single picture or its counts, frames, tiles, the stitched poster) goes
// under a temporary name in the same folder and is renamed when it is fully
// written, so a file under its final name is always whole and an old file
// survives any failure: a task that is killed, preempted or fails leaves at
// most a temporary file, and running it again simply skips what is complete.
#pragma once

#include <string>

// A name beside finalPath, hidden and unique to this process, so that two
// runs writing the same file on a shared folder never write into each other's.
std::string temporaryNameFor(const std::string &finalPath);

// Where a file written to path really goes: the target of a symbolic link
// (so that the link stays and its file gets the new content), else path
// itself. Throws std::runtime_error naming path when that place holds
// something other than a regular file (a device, a pipe, a folder, a link to
// nothing): renaming over it would replace the node itself, and a device such
// as /dev/full must never be replaced or removed.
std::string regularOutputTarget(const std::string &path);

// Owns one temporary file: commit() renames it to its final name; if that
// never happens, the destructor removes it. Nothing but that temporary file
// is ever removed: a failed write leaves the old file under the final name.
class PendingFile {
public:
    // Throws std::runtime_error (regularOutputTarget) before creating anything.
    explicit PendingFile(const std::string &finalPath);
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile();

    const std::string &temporaryPath() const { return temporary_; }
    // Renames the temporary file to the final name, replacing any file there
    // (whose permissions the new file takes over). Throws std::runtime_error
    // when that fails.
    void commit();

private:
    std::string final_;
    std::string temporary_;
    void *slot_; // its entry for removePendingFilesNow, if it got one
    bool committed_ = false;
};

// Removes the temporary files of the PendingFiles alive now. It makes only
// async-signal-safe calls, for the handler that ends the process when Slurm
// cancels, preempts or times out a task (termination.h).
void removePendingFilesNow();
