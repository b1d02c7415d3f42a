// The .npy writer. The header is the magic string, the version, a
// little-endian header length and a Python dict literal; the data follows as
// raw little-endian int32 values, converted here so that the file is the same
// on any host.
#include "explorer/apfel_render/npy_file.h"

#include "explorer/apfel_render/output_commit.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

std::string npyHeader(int width, int height) {
    const std::string dict = "{'descr': '<i4', 'fortran_order': False, 'shape': (" + std::to_string(height) + ", " +
                             std::to_string(width) + "), }";
    const std::size_t prefix = 10; // magic (6), version (2), header length (2)
    std::size_t total = prefix + dict.size() + 1;
    total = (total + 63) / 64 * 64;
    const std::size_t length = total - prefix;
    std::string header("\x93NUMPY\x01\x00", 8);
    header += static_cast<char>(length & 0xFF);
    header += static_cast<char>((length >> 8) & 0xFF);
    header += dict;
    header.append(total - header.size() - 1, ' ');
    header += '\n';
    return header;
}

namespace {

// Writes the file's bytes to temporary; messages name path, the one the user
// gave.
bool writeCounts(const std::string &path, const std::string &temporary, int width, int height, const int *counts,
                 std::string &error) {
    errno = 0;
    std::FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot create \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    const std::string header = npyHeader(width, height);
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
    for (int r = 0; ok && r < height; ++r) {
        const int *cells = counts + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
        for (int c = 0; c < width; ++c) {
            const auto value = static_cast<std::uint32_t>(cells[c]);
            for (int b = 0; b < 4; ++b)
                row[4 * static_cast<std::size_t>(c) + b] = static_cast<unsigned char>(value >> (8 * b));
        }
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    if (ok && std::fflush(file) != 0)
        ok = false;
    const int writeError = errno;
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok) {
        error = "cannot write \"" + path + "\": " + std::strerror(writeError ? writeError : errno);
        return false;
    }
    return true;
}

} // namespace

bool writeNpyFile(const std::string &path, int width, int height, const int *counts, std::string &error) {
    if (width <= 0 || height <= 0) {
        error = "cannot write empty counts to \"" + path + "\"";
        return false;
    }
    try {
        PendingFile pending(path);
        if (!writeCounts(path, pending.temporaryPath(), width, height, counts, error))
            return false;
        pending.commit();
    } catch (const std::runtime_error &e) {
        error = e.what();
        return false;
    }
    return true;
}
