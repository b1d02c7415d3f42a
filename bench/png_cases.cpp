// The PNG cases. Besides the program's encoder, zlib's deflate at its fastest
// run-length setting (the encoder the programs used before this writer) on
// the same filtered rows: the yardstick that shows whether a well-kept
// library could do the job (README.md, "PNG output").
#include "png_cases.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>

#include "explorer/viewfile/png_adler32.h"
#include "explorer/viewfile/png_encoder.h"
#include "explorer/viewfile/png_sub_filter.h"
#include "explorer/viewfile/view_png.h"

namespace {

std::string sizeOf(const Scene &scene) {
    return std::to_string(scene.width) + "x" + std::to_string(scene.height);
}

// The picture's rows with the Sub filter, as the encoder deflates them.
std::vector<unsigned char> filteredRows(const Picture &picture) {
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(picture.width);
    std::vector<unsigned char> rows(rowBytes * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        unsigned char *row = rows.data() + rowBytes * static_cast<std::size_t>(y);
        row[0] = 1;
        subFilterRow(PngSimd::portable, picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                     picture.width, row + 1);
    }
    return rows;
}

// zlib on filtered rows in one thread, the way the former encoder used it
// per band (level 1, run-length matches only, one raw stream), but on all
// rows at once, which spares it the per-band resets: its best case.
// Returns the deflated size.
std::size_t deflateWithZlib(const std::vector<unsigned char> &rows, std::vector<unsigned char> &out) {
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
        return 0;
    out.resize(deflateBound(&stream, static_cast<uLong>(rows.size())));
    stream.next_in = const_cast<unsigned char *>(rows.data());
    stream.avail_in = static_cast<uInt>(rows.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    const std::size_t size = out.size() - stream.avail_out;
    deflateEnd(&stream);
    return size;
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
    cases.push_back({"png/encode-one-thread/" + suffix, rendered, Comparison::time, 20, prepare, [picture, view] {
                         encodePng(picture->pixels.data(), picture->width, picture->height, view.get(), {}, 0);
                         return std::int64_t{0};
                     }});

    // zlib's parts alone, the filter done beforehand: its deflate, and its
    // Adler-32 against ours, on the same filtered rows.
    auto rows = std::make_shared<std::vector<unsigned char>>();
    auto deflated = std::make_shared<std::vector<unsigned char>>();
    const auto prepareRows = [scene, threads, picture, view, rows, deflated] {
        renderFast(scene, threads, *picture);
        *rows = filteredRows(*picture);
        const std::size_t ours =
            encodePng(picture->pixels.data(), picture->width, picture->height, view.get(), {}, threads).size();
        std::fprintf(stderr, "png sizes: the encoder's file %zu bytes; zlib level 1 run-length, data only: %zu bytes\n",
                     ours, deflateWithZlib(*rows, *deflated));
    };
    cases.push_back({"png/zlib-deflate-one-thread/" + suffix, rendered, Comparison::time, 10, prepareRows,
                     [rows, deflated] {
                         deflateWithZlib(*rows, *deflated);
                         return std::int64_t{0};
                     }});
    cases.push_back({"png/zlib-adler32/" + suffix, rendered, Comparison::time, 20, nullptr, [rows] {
                         volatile uLong sum = adler32(adler32(0, Z_NULL, 0), rows->data(), static_cast<uInt>(rows->size()));
                         (void)sum;
                         return std::int64_t{0};
                     }});
    cases.push_back({"png/adler32/" + suffix, rendered, Comparison::time, 20, nullptr, [rows] {
                         volatile std::uint32_t sum =
                             adler32Update(fastestPngSimd(), kAdler32Start, rows->data(), rows->size());
                         (void)sum;
                         return std::int64_t{0};
                     }});
}
