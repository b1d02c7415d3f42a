// Helpers for the view file tests: a private folder that is removed with all
// its contents afterwards, and byte-exact file access that bypasses any
// text-mode translation, so that the tests see what is really on the disk.
#pragma once

#include <string>
#include <vector>

namespace viewtest {

class TempFolder {
public:
    // A new, empty folder below the system's temporary folder.
    TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder();

    const std::string &path() const { return m_path; }
    // The full name of name inside the folder, with the system's separator.
    std::string file(const std::string &name) const;
    // The names of everything in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

std::string readBytes(const std::string &fileName);
void writeBytes(const std::string &fileName, const std::string &bytes);

}  // namespace viewtest
