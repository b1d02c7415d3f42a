// The PNG cases. stb_image_write (Debian's libstb-dev, which the tests use to
// read pictures back) is the encoder the programs used before; it stays here
// as the yardstick that shows what the change of encoder gained.
#include "png_cases.h"

#include <cstdint>

#include "explorer/viewfile/view_png.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

std::string sizeOf(const Scene &scene) {
    return std::to_string(scene.width) + "x" + std::to_string(scene.height);
}

void countBytes(void *context, void *, int size) { *static_cast<std::size_t *>(context) += static_cast<std::size_t>(size); }

// The former encoder: an RGB copy, then stb_image_write's filters and deflate.
std::size_t encodeWithStb(const Picture &picture) {
    const std::size_t count = picture.pixels.size();
    std::vector<unsigned char> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<unsigned char>(picture.pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(picture.pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(picture.pixels[i]);
    }
    std::size_t bytes = 0;
    stbi_write_png_to_func(countBytes, &bytes, picture.width, picture.height, 3, rgb.data(), picture.width * 3);
    return bytes;
}

} // namespace

void addPngCases(std::vector<BenchCase> &cases, const Scene &scene, const std::string &rendered, unsigned threads) {
    auto picture = std::make_shared<Picture>();
    auto view = std::make_shared<MandelbrotView>(scene.view());
    const auto prepare = [scene, threads, picture] { renderFast(scene, threads, *picture); };
    const std::string suffix = std::string(scene.name) + "/" + sizeOf(scene);
    cases.push_back({"png/encode/" + suffix, rendered, Comparison::time, 20, prepare, [picture, view, threads] {
                         encodePng(picture->pixels.data(), picture->width, picture->height, view.get(), {}, threads);
                         return std::int64_t{0};
                     }});
    cases.push_back({"png/encode-one-thread/" + suffix, rendered, Comparison::time, 10, prepare, [picture, view] {
                         encodePng(picture->pixels.data(), picture->width, picture->height, view.get(), {}, 0);
                         return std::int64_t{0};
                     }});
    cases.push_back({"png/stb-image-write/" + suffix, rendered, Comparison::time, 3, prepare, [picture] {
                         encodeWithStb(*picture);
                         return std::int64_t{0};
                     }});
}
