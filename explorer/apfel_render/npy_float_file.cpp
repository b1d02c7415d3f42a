// The float32 .npy writer: the counts' header with the other element type
// (of the same length, so the padding is the same), and the values' IEEE
// bits in little-endian order whatever the host.
#include "explorer/apfel_render/npy_float_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "explorer/apfel_render/npy_file.h"
#include "explorer/apfel_render/output_commit.h"

// Writes a float picture through a pending temporary file: header first, then one converted row at
// a time, and the commit last. A failure on the way returns false with a message in error and
// skips the commit. Zero or negative dimensions and a null values pointer are refused before a
// file is made.
bool writeNpyFloatFile(const std::string &path, int width, int height, const float *values, std::string &error) {
    if (width <= 0 || height <= 0 || !values) {
        error = "cannot write empty values to \"" + path + "\"";
        return false;
    }
    std::string header = npyHeader(width, height);
    // The search text includes the quotes, so five characters replace five and the header length
    // stored in front of the dict still holds.
    const std::size_t type = header.find("'<i4'");
    if (type == std::string::npos) {
        error = "cannot form the header of \"" + path + "\"";
        return false;
    }
    header.replace(type, 5, "'<f4'");
    try {
        PendingFile pending(path);
        errno = 0;
        std::FILE *file = std::fopen(pending.temporaryPath().c_str(), "wb");
        if (!file) {
            error = "cannot create \"" + path + "\": " + std::strerror(errno);
            return false;
        }
        bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
        std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
        for (int r = 0; ok && r < height; ++r) {
            const float *cells = values + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
            for (int c = 0; c < width; ++c) {
                std::uint32_t bits = 0;
                // Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000
                // and is written as 00 00 80 3F.
                std::memcpy(&bits, &cells[c], sizeof bits);
                for (int b = 0; b < 4; ++b)
                    row[4 * static_cast<std::size_t>(c) + b] = static_cast<unsigned char>(bits >> (8 * b));
            }
            ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
        }
        // Saved before fclose, which may change errno and so hide why a write failed.
        const int writeError = errno;
        if (std::fclose(file) != 0)
            ok = false;
        if (!ok) {
            error = "cannot write \"" + path + "\": " + std::strerror(writeError ? writeError : errno);
            return false;
        }
        pending.commit();
    } catch (const std::exception &e) {
        error = "cannot write \"" + path + "\": " + e.what();
        return false;
    }
    return true;
}
