// Replacing a file as a whole on Windows: exclusive creation with CREATE_NEW,
// FlushFileBuffers, and MoveFileExA, which swaps the name in one step within a
// volume.
#include "orvel/os/file_replace.h"

#include <windows.h>

#include "orvel/core/numbers.h"

namespace orvel::os {

namespace {

// Enough attempts for leftovers of earlier crashed saves; a folder holding
// this many temporary files of one target is broken in some other way.
constexpr int kMaxAttempts = 1000;

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle() {
        if (isValid())
            CloseHandle(m_handle);
    }
    HANDLE get() const { return m_handle; }
    bool isValid() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// The system's text for an error code, without its line end.
STRING systemReason(DWORD code) {
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  code, 0, text, sizeof text, nullptr);
    if (length == 0)
        return STRING("Windows error ") + formatNumber(static_cast<unsigned long>(code));
    STRING reason(text, length);
    reason.stripBlanks();
    return reason;
}

}  // namespace

bool createFileBeside(const STRING &target, STRING &created, STRING &reason) {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        STRING name = target + "~" + formatNumber(attempt) + ".tmp";
        FileHandle file(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.isValid()) {
            created = name;
            return true;
        }
        DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            reason = systemReason(code);
            return false;
        }
    }
    reason = systemReason(ERROR_FILE_EXISTS);
    return false;
}

bool flushFileToDisk(const STRING &path, STRING &reason) {
    // FlushFileBuffers needs write access; the cache it flushes belongs to the
    // file, not to the handle that wrote it.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isValid() || !FlushFileBuffers(file.get())) {
        reason = systemReason(GetLastError());
        return false;
    }
    return true;
}

bool replaceFile(const STRING &source, const STRING &target, STRING &reason) {
    // A write-protected file must stay as it is, as with a plain overwrite.
    DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        reason = systemReason(ERROR_ACCESS_DENIED);
        return false;
    }
    // A device (a console, a printer port, a device or pipe of the host
    // system under Wine) must never be replaced by the move. Wine reports no
    // attributes for those, so the name is opened for no access at all, which
    // neither reads nor writes nor waits, and asked what it is.
    {
        FileHandle existing(CreateFileA(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (existing.isValid() && GetFileType(existing.get()) != FILE_TYPE_DISK) {
            reason = STRING("not a regular file but a device or pipe");
            return false;
        }
    }
    if (!MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        reason = systemReason(GetLastError());
        return false;
    }
    return true;
}

void removeFile(const STRING &path) { (void)DeleteFileA(path.c_str()); }

}  // namespace orvel::os
