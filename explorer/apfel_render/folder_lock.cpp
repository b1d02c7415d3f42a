// The claim as a directory and its modification time as the heartbeat.
#include "explorer/apfel_render/folder_lock.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

FolderLock::FolderLock(std::string path) : path_(std::move(path)) {
    std::error_code error;
    held_ = fs::create_directory(path_, error) && !error;
    touched_ = std::chrono::steady_clock::now();
}

FolderLock::~FolderLock() {
    if (held_) {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
}

void FolderLock::touch() {
    const auto now = std::chrono::steady_clock::now();
    if (!held_ || now - touched_ < std::chrono::seconds(1))
        return;
    touched_ = now;
    std::error_code ignored;
    fs::last_write_time(path_, fs::file_time_type::clock::now(), ignored);
}

bool FolderLock::liveClaimAt(const std::string &path, std::chrono::seconds maxAge) {
    std::error_code error;
    const fs::file_time_type touched = fs::last_write_time(path, error);
    if (error)
        return false;
    // A clock of another machine a little ahead makes the claim look young,
    // never old.
    return fs::file_time_type::clock::now() - touched < maxAge;
}
