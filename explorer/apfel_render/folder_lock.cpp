// The claim as a directory and the modification time of a file in it as the
// heartbeat.
#include "explorer/apfel_render/folder_lock.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void beat(const std::string &file) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "alive\n";
}

} // namespace

FolderLock::FolderLock(std::string path) : path_(std::move(path)) {
    std::error_code error;
    held_ = fs::create_directory(path_, error) && !error;
    touched_ = std::chrono::steady_clock::now();
    if (held_)
        beat(heartbeatFile(path_));
}

FolderLock::~FolderLock() {
    if (held_) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
}

void FolderLock::touch() {
    const auto now = std::chrono::steady_clock::now();
    if (!held_ || now - touched_ < std::chrono::seconds(1))
        return;
    touched_ = now;
    beat(heartbeatFile(path_));
}

std::string FolderLock::heartbeatFile(const std::string &path) { return (fs::path(path) / "alive").string(); }

bool FolderLock::liveClaimAt(const std::string &path, std::chrono::seconds maxAge) {
    std::error_code error;
    if (!fs::is_directory(path, error))
        return false;
    // Just made, before its first beat: as alive as a claim can be.
    fs::file_time_type touched = fs::last_write_time(heartbeatFile(path), error);
    if (error)
        touched = fs::last_write_time(path, error);
    if (error)
        return false;
    // A clock of another machine a little ahead makes the claim look young,
    // never old.
    return fs::file_time_type::clock::now() - touched < maxAge;
}
