// Private test folders and byte-exact file access.
#include "explorer/viewfile/support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace viewtest {

// create_directory returns false if the name already exists, so a folder left by another run is
// never adopted; a new random number is tried instead. Other failures throw from the call itself.
TempFolder::TempFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("apfel-viewfile-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            m_path = candidate.string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Tests make files read-only; they must still go away.
    for (const auto &entry : fs::recursive_directory_iterator(m_path, ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    // Removes the folder itself too. A failure ends up in ignored instead of being thrown out of
    // the destructor.
    fs::remove_all(m_path, ignored);
}

// Only builds the name; nothing is created. An absolute name would replace the folder instead of
// being appended.
std::string TempFolder::file(const std::string &name) const { return (fs::path(m_path) / name).string(); }

std::vector<std::string> TempFolder::entries() const {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readBytes(const std::string &fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + fileName);
    // Stream buffer iterators skip no whitespace, and an empty file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &fileName, const std::string &bytes) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check must follow it to catch late write errors.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + fileName);
}

}  // namespace viewtest
