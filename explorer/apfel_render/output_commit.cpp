// Temporary names and the final rename.
#include "explorer/apfel_render/output_commit.h"

#include <atomic>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#define APFEL_GETPID _getpid
#define APFEL_UNLINK _unlink
#define APFEL_ACCESS _access
#define APFEL_WRITABLE 2
#else
#include <unistd.h>
#define APFEL_GETPID getpid
#define APFEL_UNLINK unlink
#define APFEL_ACCESS access
#define APFEL_WRITABLE W_OK
#endif

namespace fs = std::filesystem;

namespace {

// The temporary files in progress, for removePendingFilesNow. A signal
// handler may read them at any moment, so they live in fixed storage and a
// slot's path is only read while its flag says it is complete.
struct PendingSlot {
    std::atomic<bool> taken{false};
    std::atomic<bool> ready{false};
    char path[4096];
};
PendingSlot pendingSlots[8];

PendingSlot *registerPending(const std::string &path) {
    if (path.size() >= sizeof pendingSlots[0].path)
        return nullptr;
    for (PendingSlot &slot : pendingSlots) {
        bool expected = false;
        if (slot.taken.compare_exchange_strong(expected, true)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.ready.store(true);
            return &slot;
        }
    }
    return nullptr; // more than eight at once: only a killed run's litter
}

void unregisterPending(void *slotPointer) {
    PendingSlot *slot = static_cast<PendingSlot *>(slotPointer);
    if (!slot)
        return;
    slot->ready.store(false);
    slot->taken.store(false);
}

} // namespace

void removePendingFilesNow() {
    for (PendingSlot &slot : pendingSlots)
        if (slot.ready.load())
            APFEL_UNLINK(slot.path);
}

std::string temporaryNameFor(const std::string &finalPath) {
    // The process id keeps runs on one machine apart, the random number runs
    // on different machines sharing the folder.
    static const unsigned long long token = std::random_device{}();
    static std::atomic<unsigned> serial{0};
    const fs::path path(finalPath);
    const std::string name = "." + path.filename().string() + ".part-" + std::to_string(APFEL_GETPID()) + "-" +
                             std::to_string(token) + "-" + std::to_string(serial.fetch_add(1));
    return (path.parent_path() / name).string();
}

std::string regularOutputTarget(const std::string &path) {
    std::error_code error;
    fs::path target(path);
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        target = fs::canonical(target, error);
        if (error)
            throw std::runtime_error("cannot write \"" + path +
                                     "\": it is a symbolic link to nothing that can be written");
    }
    const fs::file_status status = fs::status(target, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw std::runtime_error("cannot write \"" + path + "\": it is not a regular file" +
                                 (fs::is_directory(status) ? " but a folder" : " (a device, pipe or socket)"));
    // A write-protected file stays as it is, as with a plain overwrite,
    // although the folder would allow the rename.
    if (fs::exists(status) && APFEL_ACCESS(target.string().c_str(), APFEL_WRITABLE) != 0)
        throw std::runtime_error("cannot create \"" + path + "\": " + std::strerror(errno));
    return target.string();
}

PendingFile::PendingFile(const std::string &finalPath)
    : final_(regularOutputTarget(finalPath)), temporary_(temporaryNameFor(final_)), slot_(registerPending(temporary_)) {}

PendingFile::~PendingFile() {
    unregisterPending(slot_);
    if (!committed_) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
}

void PendingFile::commit() {
    std::error_code error;
    // The old file's permissions go over to the new one; best effort, as a
    // plain overwrite would have kept them.
    const fs::file_status old = fs::status(final_, error);
    if (!error && fs::is_regular_file(old))
        fs::permissions(temporary_, old.permissions(), error);
    error.clear();
    fs::rename(temporary_, final_, error);
    if (error)
        throw std::runtime_error("cannot rename \"" + temporary_ + "\" to \"" + final_ + "\": " + error.message());
    committed_ = true;
    unregisterPending(slot_);
    slot_ = nullptr;
}
