// Replacing a file as a whole on POSIX systems: exclusive creation with
// open(O_EXCL), fsync, and rename, which swaps the name atomically within one
// file system.
#include "orvel/os/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "orvel/core/numbers.h"

namespace orvel::os {

namespace {

// Enough attempts for leftovers of earlier crashed saves; a folder holding
// this many temporary files of one target is broken in some other way.
constexpr int kMaxAttempts = 1000;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

STRING errnoReason(int errorNumber) { return STRING(std::strerror(errorNumber)); }

// The folder part of path ("." for a bare name), for syncing the rename.
STRING folderOf(const STRING &path) {
    std::ptrdiff_t slash = path.searchRChar('/');
    if (slash < 0)
        return STRING(".");
    if (slash == 0)
        return STRING("/");
    return path.leftString(static_cast<std::size_t>(slash));
}

}  // namespace

bool createFileBeside(const STRING &target, STRING &created, STRING &reason) {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        STRING name = target + "~" + formatNumber(attempt) + ".tmp";
        FileDescriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.isValid()) {
            created = name;
            return true;
        }
        if (errno != EEXIST) {
            reason = errnoReason(errno);
            return false;
        }
    }
    reason = errnoReason(EEXIST);
    return false;
}

bool flushFileToDisk(const STRING &path, STRING &reason) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.isValid()) {
        reason = errnoReason(errno);
        return false;
    }
    // File systems that cannot sync (some virtual ones) say so with EINVAL;
    // there is nothing more to do for them.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        reason = errnoReason(errno);
        return false;
    }
    return true;
}

bool replaceFile(const STRING &source, const STRING &target, STRING &reason) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        // A device or a pipe must never be replaced by the rename (as root it
        // would be; /dev/full replaced by a file). A folder refuses the
        // rename by itself.
        if (!S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
            reason = STRING("not a regular file but a device, pipe or socket");
            return false;
        }
        // A save over a file the user has write-protected must fail as the
        // plain overwrite would, although the folder would allow the rename.
        if (::access(target.c_str(), W_OK) != 0) {
            reason = errnoReason(errno);
            return false;
        }
        // The new file takes over the old one's permissions; best effort.
        if (S_ISREG(old.st_mode))
            (void)::chmod(source.c_str(), old.st_mode & 07777);
    }
    if (std::rename(source.c_str(), target.c_str()) != 0) {
        reason = errnoReason(errno);
        return false;
    }
    // Make the new name itself durable; the data was synced before.
    FileDescriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isValid())
        (void)::fsync(folder.get());
    return true;
}

void removeFile(const STRING &path) { (void)::unlink(path.c_str()); }

}  // namespace orvel::os
