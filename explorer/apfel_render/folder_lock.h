// A claim on one piece of work among processes that share a folder, possibly
// on different machines: the tasks of a job array that all need the same
// reference orbit. The first to claim it does the work, the others wait for
// its result instead of doing the same work beside it.
//
// The claim is a directory, since creating one is atomic on every file system
// a cluster shares (NFS, Lustre, GPFS) and on Windows alike. Its holder
// rewrites a small file in it while it works (touch), which renews that file's
// modification time by a plain write on any system (setting the time of a
// directory fails on Windows); a claim left by a task that was killed or lost
// with its node goes stale and is then ignored, so nobody waits for ever. A claim is only ever an optimisation: whoever finds
// it stale or gone without the result does the work itself.
#pragma once

#include <chrono>
#include <string>

class FolderLock {
public:
    // Tries to claim path; holds() says whether it did.
    explicit FolderLock(std::string path);
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    // Gives the claim up, if held.
    ~FolderLock();

    bool holds() const { return held_; }
    // Marks the claim as alive (at most once a second does anything).
    void touch();

    // Whether a claim is at path that was made or touched within maxAge.
    static bool liveClaimAt(const std::string &path, std::chrono::seconds maxAge);
    // The file in a claim whose time says it is alive.
    static std::string heartbeatFile(const std::string &path);

private:
    std::string path_;
    bool held_ = false;
    std::chrono::steady_clock::time_point touched_;
};
