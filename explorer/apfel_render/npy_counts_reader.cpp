// The header must be byte for byte the one the writer makes for that shape;
// values are little-endian whatever the host.
#include "explorer/apfel_render/npy_counts_reader.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "explorer/apfel_render/npy_file.h"

namespace {

// Checks and loads iteration counts in two stages: a cheap test of file size and header bytes,
// then the values row by row. Both stages build the expected header from the asked width and
// height, so no shape is ever parsed out of the file. The reader runs the whole test first and
// leaves the caller's counts untouched when it fails.
std::uintmax_t expectedSize(int width, int height) {
    return npyHeader(width, height).size() + std::uintmax_t{4} * static_cast<std::uintmax_t>(width) * height;
}

bool headerMatches(std::istream &in, int width, int height) {
    const std::string header = npyHeader(width, height);
    std::string found(header.size(), '\0');
    return in.read(&found[0], static_cast<std::streamsize>(found.size())) && found == header;
}

} // namespace

bool npyCountsComplete(const std::string &path, int width, int height) {
    std::error_code error;
    // The size test refuses short and overlong files before the header is read: 800x600 needs 128
    // header bytes plus 4 * 800 * 600, so 1920128. The last operand reads error after file_size
    // has set it.
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) !=
                                                              expectedSize(width, height) || error)
        return false;
    std::ifstream in(path, std::ios::binary);
    return headerMatches(in, width, height);
}

bool readNpyCounts(const std::string &path, int width, int height, std::vector<int> &counts, std::string &error) {
    if (!npyCountsComplete(path, width, height)) {
        error = "\"" + path + "\" is missing or is not a complete " + std::to_string(width) + "x" +
                std::to_string(height) + " counts file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // Called to move the new stream past the header to row 0; npyCountsComplete has already
    // compared these bytes.
    headerMatches(in, width, height);
    // Row by row: the file is never held twice.
    counts.resize(static_cast<std::size_t>(width) * height);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * 4);
    for (int row = 0; row < height; ++row) {
        if (!in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
            error = "cannot read \"" + path + "\"";
            return false;
        }
        int *cells = counts.data() + static_cast<std::size_t>(row) * width;
        for (int c = 0; c < width; ++c) {
            const unsigned char *b = &bytes[static_cast<std::size_t>(c) * 4];
            // The first byte is the lowest: 2C 01 00 00 gives 44 + 256 = 300.
            cells[c] = static_cast<int>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                        static_cast<std::uint32_t>(b[2]) << 16 |
                                        static_cast<std::uint32_t>(b[3]) << 24);
        }
    }
    return true;
}
