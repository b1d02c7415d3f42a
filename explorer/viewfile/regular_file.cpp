// The C runtime's stat, which both the POSIX and the Windows runtime have
// (the narrow name goes to the system as it is, as for fopen).
#include "explorer/viewfile/regular_file.h"

#include <sys/stat.h>
#include <sys/types.h>

FileKind fileKind(const std::string &name) {
#ifdef _WIN32
    struct _stat64 status {};
    if (::_stat64(name.c_str(), &status) != 0)
        return FileKind::missing;
#else
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0)
        return FileKind::missing;
#endif
    const auto type = status.st_mode & S_IFMT;
    if (type == S_IFREG)
        return FileKind::regular;
    if (type == S_IFDIR)
        return FileKind::folder;
    return FileKind::other;
}
