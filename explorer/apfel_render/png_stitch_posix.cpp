// The stitcher on libpng (Debian's libpng-dev), which reads and writes PNG
// images one row at a time. libpng reports errors by longjmp; every call that
// may fail goes through a small member function that catches the jump and
// returns false, with no C++ object in that frame that the jump could skip.
#include "explorer/apfel_render/png_stitch.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "explorer/apfel_render/memory_message.h"
#include "explorer/apfel_render/output_commit.h"
#include "explorer/apfel_render/output_stamp.h"
#include "explorer/apfel_render/tile_grid.h"
#include "explorer/viewfile/regular_file.h"
#include "explorer/viewfile/view_png.h"

namespace fs = std::filesystem;

namespace {

// libpng's error callback: keep the message, jump back into the failing call.
void onPngError(png_structp png, png_const_charp message) {
    char *buffer = static_cast<char *>(png_get_error_ptr(png));
    std::snprintf(buffer, 256, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

class TileReader {
public:
    explicit TileReader(std::string path) : path_(std::move(path)) {
        try {
            open();
        } catch (...) {
            release();
            throw;
        }
    }
    TileReader(const TileReader &) = delete;
    TileReader &operator=(const TileReader &) = delete;
    ~TileReader() { release(); }

    int width() const { return width_; }
    int height() const { return height_; }

    void readRow(unsigned char *row) {
        if (!readRowOrJump(row))
            fail(message_);
    }

    // The text of the tile's text chunk with this keyword (those before the
    // picture data, with the right CRC), or null.
    const png_text *text(const char *keyword) const {
        png_textp texts = nullptr;
        const int count = png_get_text(png_, info_, &texts, nullptr);
        for (int i = 0; i < count; ++i)
            if (std::strcmp(texts[i].key, keyword) == 0)
                return &texts[i];
        return nullptr;
    }

    const std::string &path() const { return path_; }

    [[noreturn]] void fail(const std::string &what) const {
        throw std::runtime_error("tile \"" + path_ + "\": " + what);
    }

private:
    void open() {
        if (fileKind(path_) != FileKind::regular)
            fail("not a regular file (a device, pipe or folder), which is not read");
        file_ = std::fopen(path_.c_str(), "rb");
        if (!file_)
            fail(std::string("cannot open: ") + std::strerror(errno));
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, message_, onPngError, onPngWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (!png_ || !info_)
            fail("out of memory");
        if (!readHeader())
            fail(message_);
        if (png_get_bit_depth(png_, info_) != 8 || png_get_color_type(png_, info_) != PNG_COLOR_TYPE_RGB ||
            png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE)
            fail("not an 8-bit RGB picture without interlacing, as apfel-render writes its tiles");
        width_ = static_cast<int>(png_get_image_width(png_, info_));
        height_ = static_cast<int>(png_get_image_height(png_, info_));
    }

    void release() {
        if (png_)
            png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
        png_ = nullptr;
        info_ = nullptr;
        if (file_)
            std::fclose(file_);
        file_ = nullptr;
    }

    bool readHeader() {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_init_io(png_, file_);
        png_read_info(png_, info_);
        return true;
    }

    bool readRowOrJump(unsigned char *row) {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_read_row(png_, row, nullptr);
        return true;
    }

    std::string path_;
    std::FILE *file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int width_ = 0, height_ = 0;
    char message_[256] = "";
};

class PosterWriter {
public:
    // view: the text chunk the poster carries (the tiles' view), or null.
    PosterWriter(const std::string &path, int width, int height, const png_text *view) : path_(path) {
        try {
            file_ = std::fopen(path.c_str(), "wb");
            if (!file_)
                fail(std::string("cannot create: ") + std::strerror(errno));
            png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, message_, onPngError, onPngWarning);
            if (png_)
                info_ = png_create_info_struct(png_);
            if (!png_ || !info_)
                fail("out of memory");
            if (!writeHeader(width, height, view))
                fail(message_);
        } catch (...) {
            release();
            throw;
        }
    }
    PosterWriter(const PosterWriter &) = delete;
    PosterWriter &operator=(const PosterWriter &) = delete;
    ~PosterWriter() { release(); }

    void writeRow(const unsigned char *row) {
        if (!writeRowOrJump(row))
            fail(message_);
    }

    void finish() {
        if (!finishOrJump())
            fail(message_);
        std::FILE *file = file_;
        file_ = nullptr;
        if (std::fflush(file) != 0 || std::ferror(file)) {
            const int error = errno;
            std::fclose(file);
            fail(std::string("cannot write: ") + std::strerror(error));
        }
        if (std::fclose(file) != 0)
            fail(std::string("cannot write: ") + std::strerror(errno));
    }

private:
    void release() {
        if (png_)
            png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
        png_ = nullptr;
        info_ = nullptr;
        if (file_)
            std::fclose(file_);
        file_ = nullptr;
    }

    [[noreturn]] void fail(const std::string &what) const {
        throw std::runtime_error("poster \"" + path_ + "\": " + what);
    }

    bool writeHeader(int width, int height, const png_text *view) {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_init_io(png_, file_);
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (view)
            png_set_text(png_, info_, view, 1);
        png_write_info(png_, info_);
        return true;
    }

    bool writeRowOrJump(const unsigned char *row) {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_write_row(png_, row);
        return true;
    }

    bool finishOrJump() {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_write_end(png_, nullptr);
        return true;
    }

    std::string path_;
    std::FILE *file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    char message_[256] = "";
};

struct TileSet {
    TileGrid grid;
    std::map<int, std::string> paths; // index -> file
};

TileSet findTiles(const std::string &folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        throw std::runtime_error("cannot read the tile folder \"" + folder + "\": " + error.message());
    TileSet set;
    bool found = false;
    for (const fs::directory_entry &entry : entries) {
        const std::optional<TileName> tile = parseTileFileName(entry.path().filename().string());
        if (!tile)
            continue;
        if (found && (tile->grid.rows != set.grid.rows || tile->grid.columns != set.grid.columns))
            throw std::runtime_error("the folder \"" + folder + "\" holds tiles of two grids, " +
                                     std::to_string(set.grid.rows) + "x" + std::to_string(set.grid.columns) +
                                     " and " + std::to_string(tile->grid.rows) + "x" +
                                     std::to_string(tile->grid.columns));
        set.grid = tile->grid;
        // Two names for one index (more leading zeros) would leave the choice
        // to the order of the folder's entries.
        const auto [at, inserted] = set.paths.emplace(tile->index, entry.path().string());
        if (!inserted)
            throw std::runtime_error("the folder \"" + folder + "\" holds two files for tile " +
                                     std::to_string(tile->index) + ", \"" + at->second + "\" and \"" +
                                     entry.path().string() + "\"");
        found = true;
    }
    if (!found)
        throw std::runtime_error("no tiles (tile-RxC-IIIIII.png) in \"" + folder + "\"");
    std::string missing;
    int missingCount = 0;
    for (int index = 0; index < set.grid.count(); ++index) {
        if (set.paths.count(index))
            continue;
        if (++missingCount <= 10)
            missing += (missing.empty() ? "" : ", ") + std::to_string(index);
    }
    if (missingCount > 0)
        throw std::runtime_error(std::to_string(missingCount) + " of the " + std::to_string(set.grid.count()) +
                                 " tiles are missing in \"" + folder + "\" (" + missing +
                                 (missingCount > 10 ? ", ..." : "") + ")");
    return set;
}

using Readers = std::vector<std::unique_ptr<TileReader>>;

Readers openGridRow(const TileSet &set, int row) {
    Readers readers;
    for (int column = 0; column < set.grid.columns; ++column)
        readers.push_back(std::make_unique<TileReader>(set.paths.at(row * set.grid.columns + column)));
    return readers;
}

// What every tile of one poster carries alike: the view text and the stamp
// of tile 0, whose stamp also gives the poster's size.
struct Poster {
    std::string view;
    OutputStamp stamp;
};

OutputStamp stampOf(const TileReader &reader) {
    const png_text *text = reader.text(kStampPngKeyword);
    std::optional<OutputStamp> stamp;
    if (text)
        stamp = parseOutputStamp(std::string(text->text, text->text_length));
    if (!stamp || !stamp->grid)
        reader.fail("carries no tile stamp of apfel-render (rendered by an older version, or not a tile); "
                    "render it again");
    return *stamp;
}

std::string viewOf(const TileReader &reader) {
    const png_text *text = reader.text(kViewPngKeyword);
    if (!text)
        reader.fail("carries no view");
    return std::string(text->text, text->text_length);
}

std::string gridText(const TileGrid &grid) {
    return std::to_string(grid.rows) + "x" + std::to_string(grid.columns);
}

// A tile belongs to the poster when it is the tile of its place, of the same
// grid, size, samples and view as tile 0, and as large as that tile must be.
void checkTile(const TileReader &reader, int index, const TileGrid &grid, const Poster &poster) {
    const OutputStamp &whole = poster.stamp;
    PictureArea area;
    try {
        area = tileArea(grid, index, whole.width, whole.height);
    } catch (const std::invalid_argument &e) {
        reader.fail(e.what());
    }
    if (reader.width() != area.width)
        reader.fail("is " + std::to_string(reader.width()) + " pixels wide, tile " + std::to_string(index) +
                    " of this poster " + std::to_string(area.width));
    if (reader.height() != area.height)
        reader.fail("is " + std::to_string(reader.height()) + " pixels high, tile " + std::to_string(index) +
                    " of this poster " + std::to_string(area.height));
    const OutputStamp stamp = stampOf(reader);
    if (stamp.grid->rows != grid.rows || stamp.grid->columns != grid.columns || stamp.tile != index)
        reader.fail("was rendered as tile " + std::to_string(stamp.tile) + " of a " + gridText(*stamp.grid) +
                    " grid, not as tile " + std::to_string(index) + " of a " + gridText(grid) + " grid");
    if (stamp.width != whole.width || stamp.height != whole.height || stamp.samples != whole.samples)
        reader.fail("belongs to a poster of " + std::to_string(stamp.width) + "x" + std::to_string(stamp.height) +
                    " pixels with " + std::to_string(stamp.samples) + " samples per pixel, tile 0 to one of " +
                    std::to_string(whole.width) + "x" + std::to_string(whole.height) + " pixels with " +
                    std::to_string(whole.samples));
    if (viewOf(reader) != poster.view)
        reader.fail("shows another view (region, limit or colouring) than tile 0");
}

} // namespace

void stitchTiles(const std::string &folder, const std::string &outputFile, std::ostream &log) {
    const TileSet set = findTiles(folder);

    // Tile 0 fixes the poster: its size, samples and view; every tile is
    // checked against it when its grid row is opened, before its rows are
    // read.
    Readers readers = openGridRow(set, 0);
    Poster poster;
    poster.stamp = stampOf(*readers[0]);
    poster.view = viewOf(*readers[0]);
    const int width = poster.stamp.width, height = poster.stamp.height;
    if (static_cast<std::int64_t>(width) * 3 > 0x7FFFFFFF)
        throw std::runtime_error("the poster would be " + pixelSize(width, height) + ", too wide to stitch");

    std::vector<unsigned char> line;
    try {
        line.resize(static_cast<std::size_t>(width) * 3);
    } catch (const std::bad_alloc &) {
        throw std::runtime_error(notEnoughMemory(static_cast<std::uint64_t>(width) * 3,
                                                 "for a row of the poster of " + pixelSize(width, height)));
    }
    PendingFile pending(outputFile);
    {
        PosterWriter writer(pending.temporaryPath(), width, height, readers[0]->text(kViewPngKeyword));
        for (int row = 0; row < set.grid.rows; ++row) {
            if (row > 0)
                readers = openGridRow(set, row);
            for (std::size_t column = 0; column < readers.size(); ++column)
                checkTile(*readers[column], row * set.grid.columns + static_cast<int>(column), set.grid, poster);
            for (int y = 0; y < readers[0]->height(); ++y) {
                unsigned char *at = line.data();
                for (const auto &reader : readers) {
                    reader->readRow(at);
                    at += static_cast<std::size_t>(reader->width()) * 3;
                }
                writer.writeRow(line.data());
            }
            log << "stitched tile row " << (row + 1) << " of " << set.grid.rows << "\n";
        }
        writer.finish();
    }
    pending.commit();
}
