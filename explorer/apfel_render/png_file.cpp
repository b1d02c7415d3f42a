// PNG output: the bytes come from the shared encoder (explorer/viewfile/
// png_encoder.h); they are written through a stdio stream whose every
// write is checked, so that no write error passes unseen, into a temporary
// file that replaces the target only when complete (output_commit.h).
#include "explorer/apfel_render/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "explorer/apfel_render/memory_message.h"
#include "explorer/apfel_render/output_commit.h"
#include "explorer/viewfile/view_png.h"

namespace {

std::string describe(const char *what, const std::string &path, int error) {
    std::string text = std::string(what) + " \"" + path + "\"";
    if (error != 0)
        text += std::string(": ") + std::strerror(error);
    return text;
}

// Writes png to the temporary file; messages name the final path, the one
// the user gave.
bool writeBytes(const std::string &path, const std::string &temporary, const std::vector<unsigned char> &png,
                std::string &error) {
    errno = 0;
    std::FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = describe("cannot create", path, errno);
        return false;
    }
    int failure = 0;
    bool failed = false;
    if (std::fwrite(png.data(), 1, png.size(), file) != png.size()) {
        failed = true;
        failure = errno;
    }
    if (std::fflush(file) != 0 && !failed) {
        failed = true;
        failure = errno;
    }
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        failure = errno;
    }
    if (failed) {
        error = describe("cannot write", path, failure);
        return false;
    }
    return true;
}

bool encodeAndWrite(const std::string &path, const Picture &picture, const MandelbrotView *view,
                    const std::vector<PngText> &extraTexts, unsigned threads, std::string &error) {
    if (picture.width <= 0 || picture.height <= 0) {
        error = "cannot write an empty picture to \"" + path + "\"";
        return false;
    }
    try {
        PendingFile pending(path);
        std::vector<unsigned char> png;
        try {
            png = encodePng(picture.pixels.data(), picture.width, picture.height, view, extraTexts, threads);
        } catch (const std::bad_alloc &) {
            error = notEnoughMemory(pngEncodingBytes(picture.width, picture.height),
                                    "to encode the picture of " + pixelSize(picture.width, picture.height) +
                                        " for \"" + path + "\"");
            return false;
        }
        if (png.empty()) {
            error = describe("cannot encode the picture for", path, 0);
            return false;
        }
        if (!writeBytes(path, pending.temporaryPath(), png, error))
            return false;
        pending.commit();
    } catch (const std::runtime_error &e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace

bool writePngFile(const std::string &path, const Picture &picture, std::string &error) {
    return encodeAndWrite(path, picture, nullptr, {}, defaultPngThreads(), error);
}

bool writePngFile(const std::string &path, const Picture &picture, const MandelbrotView &view, std::string &error,
                  const std::vector<PngText> &extraTexts, unsigned threads) {
    return encodeAndWrite(path, picture, &view, extraTexts, threads, error);
}
