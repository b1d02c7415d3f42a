// Text files replaced as a whole: temporary file, check, rename.
#include "explorer/viewfile/text_file_writer.h"

#include <cerrno>
#include <fstream>

#include "explorer/viewfile/file_write_error.h"
#include "orvel/os/file_replace.h"

namespace {

// Removes the temporary file on every way out except a completed replace.
class TemporaryFile {
public:
    explicit TemporaryFile(const orvel::STRING &name) : m_name(name) {}
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile() {
        if (m_owned)
            orvel::os::removeFile(m_name);
    }
    const orvel::STRING &name() const { return m_name; }
    // The file now lives under its final name.
    void release() { m_owned = false; }

private:
    orvel::STRING m_name;
    bool m_owned = true;
};

// The stream keeps no error code of its own; the C runtime's errno from the
// failed call is the best reason there is.
void writeThroughStream(const orvel::STRING &fileName, const orvel::STRING &temporary,
                        const orvel::STRING &text) {
    errno = 0;
    std::ofstream out(temporary.c_str(), std::ios::out | std::ios::trunc);
    if (!out)
        throw FileWriteError(fileName, errno);
    out.write(text.c_str(), static_cast<std::streamsize>(text.length()));
    // close() flushes; a full disk or a lost share shows up here at the latest.
    out.close();
    if (out.fail())
        throw FileWriteError(fileName, errno);
}

}  // namespace

void writeTextFile(const orvel::STRING &fileName, const orvel::STRING &text) {
    // An empty name would put the temporary file into the current folder.
    if (fileName.isEmpty())
        throw FileWriteError(fileName, ENOENT);
    orvel::STRING created;
    orvel::STRING reason;
    if (!orvel::os::createFileBeside(fileName, created, reason))
        throw FileWriteError(fileName, reason);
    TemporaryFile temporary(created);
    writeThroughStream(fileName, temporary.name(), text);
    if (!orvel::os::flushFileToDisk(temporary.name(), reason))
        throw FileWriteError(fileName, reason);
    if (!orvel::os::replaceFile(temporary.name(), fileName, reason))
        throw FileWriteError(fileName, reason);
    temporary.release();
}
