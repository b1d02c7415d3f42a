// Scratch folders, PNG reading (stb_image) and reference pictures.
#include "scratch.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "explorer/picture/color_context.h"
#include "explorer/kernel/count_function.h"
#include "explorer/picture/row.h"
#include "explorer/view/view.h"

namespace fs = std::filesystem;

namespace rendertest {

ScratchFolder::ScratchFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("apfel-render-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("no scratch folder");
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::file(const std::string &name) const {
    return (fs::path(path_) / name).string();
}

void writeText(const std::string &fileName, const std::string &text) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + fileName);
}

DecodedPng readPng(const std::string &fileName) {
    DecodedPng png;
    int width = 0, height = 0, channels = 0;
    unsigned char *data = stbi_load(fileName.c_str(), &width, &height, &channels, 4);
    if (!data)
        return png;
    png.width = width;
    png.height = height;
    png.channels = channels;
    png.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < png.pixels.size(); ++i) {
        const unsigned char *rgba = data + 4 * i;
        png.pixels[i] = static_cast<std::uint32_t>(rgba[3]) << 24 | static_cast<std::uint32_t>(rgba[0]) << 16 |
                        static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2];
    }
    stbi_image_free(data);
    return png;
}

Picture referencePicture(const MandelbrotView &view, int width, int height) {
    MandelbrotView mapped = view;
    mapped.updateMapping(width, height);
    ColorContext colors;
    colors.prepare(mapped);
    Picture picture;
    picture.resize(width, height);
    for (int row = 0; row < height; ++row)
        computeRow(mapped, colors, computeCount, row, width, &picture.counts[static_cast<std::size_t>(row) * width],
                   &picture.pixels[static_cast<std::size_t>(row) * width]);
    return picture;
}

} // namespace rendertest
