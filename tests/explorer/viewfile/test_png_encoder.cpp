// The band-parallel PNG encoder: every picture decodes to its pixels (bands
// joined into one valid zlib stream, checksums and CRCs right), the bytes do
// not depend on the number of threads nor on the machine, and the text chunks
// come before the picture data in the order given. The pictures are read by a
// strict decoder of this file on zlib's inflate, which checks the joined
// stream's checksum, by stb_image, whose inflate is its own, and natively by
// libpng.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "explorer/viewfile/png_encoder.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#if APFEL_TEST_LIBPNG
#include <png.h>
#endif

namespace {

std::uint32_t bigEndian(const unsigned char *bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

struct Decoded {
    std::string error; // empty when the file was read
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB
    std::vector<std::string> chunkTypes;
    std::vector<std::pair<std::string, std::string>> texts;
};

// Reads an 8-bit RGB PNG without interlace, checking every CRC and the zlib
// stream; anything else is an error.
Decoded decode(const std::vector<unsigned char> &png) {
    Decoded out;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin()))
        return out.error = "signature", out;
    std::vector<unsigned char> data;
    bool ended = false;
    for (std::size_t at = 8; at < png.size() && !ended;) {
        if (png.size() - at < 12)
            return out.error = "truncated chunk", out;
        const std::uint32_t length = bigEndian(&png[at]);
        if (png.size() - at - 12 < length)
            return out.error = "truncated chunk", out;
        const unsigned char *type = &png[at + 4];
        const unsigned char *body = type + 4;
        if (crc32(0, type, 4 + length) != bigEndian(body + length))
            return out.error = "CRC", out;
        const std::string name(type, type + 4);
        out.chunkTypes.push_back(name);
        if (name == "IHDR") {
            out.width = static_cast<int>(bigEndian(body));
            out.height = static_cast<int>(bigEndian(body + 4));
            if (length != 13 || body[8] != 8 || body[9] != 2 || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return out.error = "header", out;
        } else if (name == "tEXt") {
            const std::string text(body, body + length);
            const std::size_t nul = text.find('\0');
            out.texts.push_back({text.substr(0, nul), text.substr(nul + 1)});
        } else if (name == "IDAT") {
            data.insert(data.end(), body, body + length);
        } else if (name == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (!ended)
        return out.error = "no IEND", out;

    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(out.width);
    std::vector<unsigned char> raw(rowBytes * out.height + 1); // one more: a longer stream shows
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, data.data(), static_cast<uLong>(data.size())) != Z_OK)
        return out.error = "zlib stream", out;
    if (rawSize != rowBytes * out.height)
        return out.error = "size of the picture data", out;

    std::vector<unsigned char> previous(rowBytes - 1, 0), row(rowBytes - 1);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char *in = &raw[y * rowBytes];
        for (std::size_t i = 0; i + 1 < rowBytes; ++i) {
            const int a = i >= 3 ? row[i - 3] : 0, b = previous[i], c = i >= 3 ? previous[i - 3] : 0;
            const int predictors[5] = {0, a, b, (a + b) / 2, paeth(a, b, c)};
            if (in[0] > 4)
                return out.error = "filter type", out;
            row[i] = static_cast<unsigned char>(in[1 + i] + predictors[in[0]]);
        }
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(std::uint32_t(row[3 * x]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 |
                                 row[3 * x + 2]);
        previous = row;
    }
    return out;
}

// The pixels as another decoder reads them (0x00RRGGBB), or an error.
struct OtherDecoder {
    const char *name;
    std::string (*read)(const std::vector<unsigned char> &png, std::vector<std::uint32_t> &pixels);
};

std::string fromRgb(const unsigned char *rgb, std::size_t count, std::vector<std::uint32_t> &pixels) {
    pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = std::uint32_t(rgb[3 * i]) << 16 | std::uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return "";
}

std::string readWithStb(const std::vector<unsigned char> &png, std::vector<std::uint32_t> &pixels) {
    int width = 0, height = 0, channels = 0;
    unsigned char *rgb =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 3);
    if (rgb == nullptr)
        return stbi_failure_reason();
    fromRgb(rgb, static_cast<std::size_t>(width) * height, pixels);
    stbi_image_free(rgb);
    return "";
}

#if APFEL_TEST_LIBPNG
std::string readWithLibpng(const std::vector<unsigned char> &png, std::vector<std::uint32_t> &pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return image.message;
    return fromRgb(rgb.data(), static_cast<std::size_t>(image.width) * image.height, pixels);
}
#endif

std::vector<OtherDecoder> otherDecoders() {
    return {
        {"stb_image", readWithStb},
#if APFEL_TEST_LIBPNG
        {"libpng", readWithLibpng},
#endif
    };
}

enum class Fill { noise, flat, stripes, gradient, palette, longRuns };

// Pixels with random top bytes, which the encoder must ignore.
std::vector<std::uint32_t> picture(int width, int height, Fill fill) {
    std::mt19937 random(12345);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t top = random() & 0xFF000000u;
        switch (fill) {
        case Fill::noise: pixels[i] = random(); break;
        case Fill::flat: pixels[i] = top | 0x203040; break;
        case Fill::stripes: pixels[i] = top | (i / 7 % 2 ? 0xFFFFFF : 0x010203); break;
        case Fill::gradient: {
            // Steady slopes across each row, a different one per row.
            const std::uint32_t x = static_cast<std::uint32_t>(i % width), y = static_cast<std::uint32_t>(i / width);
            pixels[i] = top | ((x * (1 + y % 3)) & 0xFF) << 16 | ((x * 2 + y) & 0xFF) << 8 | ((x / 3) & 0xFF);
            break;
        }
        case Fill::palette: {
            // A few colours in blocks whose edges wander from row to row.
            static const std::uint32_t colours[4] = {0x000000, 0x3366CC, 0xFFCC00, 0x3366CD};
            const std::size_t x = i % width, y = i / width;
            pixels[i] = top | colours[(x + y / 3) / 13 % 4];
            break;
        }
        // Runs of one colour thousands of pixels long, so that they cross the
        // ends of rows and of bands.
        case Fill::longRuns: pixels[i] = top | (i / 2500 % 3 == 0 ? 0x102030 : i / 2500 % 3 == 1 ? 0x000000 : 0xFFFFFF); break;
        }
    }
    return pixels;
}

std::vector<std::uint32_t> withoutTopByte(std::vector<std::uint32_t> pixels) {
    for (std::uint32_t &pixel : pixels)
        pixel &= 0x00FFFFFFu;
    return pixels;
}

struct SizeCase {
    const char *name;
    int width, height;
    Fill fill;
};

// Heights around the band cut of their width: one band, exactly two, two and
// a row, and rows wider than a band (one row per band); widths that are not a
// multiple of anything (the filter's vector steps leave a tail); and the
// kinds of pictures that break encoders: noise (nothing to find), flat
// (runs far longer than a match), gradients (the pixel before repeats after
// the filter), few colours, runs across rows and bands.
std::vector<SizeCase> sizeCases() {
    const int rows = pngBandRows(640);
    return {
        {"OnePixel", 1, 1, Fill::noise},
        {"OneBandNoise", 3, 5, Fill::noise},
        {"TwoBandsExactly", 640, 2 * rows, Fill::noise},
        {"TwoBandsAndARow", 640, 2 * rows + 1, Fill::stripes},
        {"FlatManyBands", 640, 5 * rows + 3, Fill::flat},
        {"RowsWiderThanABand", 100000, 3, Fill::stripes},
        {"OddWidthGradient", 997, pngBandRows(997) + 2, Fill::gradient},
        {"SevenWideGradient", 7, 300, Fill::gradient},
        {"PaletteBlocks", 333, 2 * pngBandRows(333) + 7, Fill::palette},
        {"RunsAcrossRowsAndBands", 641, 2 * pngBandRows(641) + 5, Fill::longRuns},
    };
}

class PngEncoderSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngEncoderSizes, DecodesToItsPixelsWithAnyNumberOfThreads) {
    const SizeCase &c = GetParam();
    const std::vector<std::uint32_t> pixels = picture(c.width, c.height, c.fill);
    const std::vector<unsigned char> png = encodeRgbPng(pixels.data(), c.width, c.height, {}, 2);
    const Decoded decoded = decode(png);
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    EXPECT_TRUE(decoded.pixels == withoutTopByte(pixels));
    for (const OtherDecoder &decoder : otherDecoders()) {
        std::vector<std::uint32_t> read;
        EXPECT_EQ(decoder.read(png, read), "") << decoder.name;
        EXPECT_TRUE(read == withoutTopByte(pixels)) << decoder.name;
    }
    // Whatever the pixels, never much more than their bytes as they are:
    // stored blocks cost 5 bytes per 65535 and the end of a band 6, and the
    // file's own chunks and signature about 60.
    const std::size_t raw = (1 + 3 * static_cast<std::size_t>(c.width)) * c.height;
    const std::size_t bands = (c.height + pngBandRows(c.width) - 1) / pngBandRows(c.width);
    EXPECT_LE(png.size(), raw + 5 * (raw / 65535 + 1) + 18 * bands + 60);
    for (unsigned threads : {0u, 1u, 3u, 8u})
        EXPECT_TRUE(encodeRgbPng(pixels.data(), c.width, c.height, {}, threads) == png) << threads << " threads";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngEncoderSizes, ::testing::ValuesIn(sizeCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PngEncoder, SameBytesOnEveryMachineAndInEveryBuild) {
    // A fixed picture of three bands (gradient, few colours, noise) must give
    // the same file natively and in the Windows build, whatever instruction
    // set the machine offers: its CRC-32 is checked against the bytes the
    // encoder wrote when this test was made. A change of the encoder that
    // changes the bytes must change this value knowingly (and say so in the
    // README, since frames and tiles change with it).
    const int width = 300, height = 3 * pngBandRows(300) - 10;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    std::uint32_t state = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const std::uint32_t noise = state >> 8;
            const std::uint32_t gradient = std::uint32_t(x + y) << 16 | std::uint32_t(2 * x) << 8 | std::uint32_t(y);
            const std::uint32_t palette = (x / 17 + y / 5) % 3 == 0 ? 0x224466 : 0x000000;
            pixels[static_cast<std::size_t>(y) * width + x] =
                (y < height / 3 ? gradient : y < 2 * height / 3 ? palette : noise) & 0xFFFFFF;
        }
    const std::vector<unsigned char> png = encodeRgbPng(pixels.data(), width, height, {{"Apfel view", "<x/>"}}, 2);
    ASSERT_EQ(decode(png).error, "");
    EXPECT_EQ(png.size(), 303721u);
    EXPECT_EQ(crc32(0, png.data(), static_cast<uInt>(png.size())), 777961003u);
}

TEST(PngEncoder, BandsDependOnTheWidthOnly) {
    // About 256 KiB of filtered rows (1 filter byte and 3 per pixel), never none.
    EXPECT_EQ(pngBandRows(1920), 262144 / 5761);
    EXPECT_EQ(pngBandRows(1), 262144 / 4);
    EXPECT_EQ(pngBandRows(200000), 1);
}

TEST(PngEncoder, TextChunksComeAfterTheHeaderInTheirOrder) {
    const std::vector<std::uint32_t> pixels = picture(4, 4, Fill::noise);
    const std::vector<PngTextChunkData> texts = {{"Apfel view", "<mandelbrot/>"}, {"Apfel batch", "size 4x4"},
                                                 {"Empty", ""}};
    const Decoded decoded = decode(encodeRgbPng(pixels.data(), 4, 4, texts, 1));
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.chunkTypes, (std::vector<std::string>{"IHDR", "tEXt", "tEXt", "tEXt", "IDAT", "IEND"}));
    ASSERT_EQ(decoded.texts.size(), 3u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(decoded.texts[i].first, texts[i].keyword);
        EXPECT_EQ(decoded.texts[i].second, texts[i].text);
    }
}

TEST(PngEncoder, WritesNothingForAnEmptyPicture) {
    const std::uint32_t pixel = 0;
    EXPECT_TRUE(encodeRgbPng(&pixel, 0, 1, {}, 1).empty());
    EXPECT_TRUE(encodeRgbPng(&pixel, 1, 0, {}, 1).empty());
    EXPECT_TRUE(encodeRgbPng(nullptr, 1, 1, {}, 1).empty());
}

} // namespace
