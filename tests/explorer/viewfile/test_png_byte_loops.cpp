// The PNG encoder's byte loops, every instruction set this processor has
// against the portable code and against zlib: the Sub filter (vector steps
// and their scalar tail, nothing written past the row) and Adler-32 (sums
// reduced in time on long inputs, bands combined).
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "explorer/viewfile/png_adler32.h"
#include "explorer/viewfile/png_sub_filter.h"

namespace {

std::vector<PngSimd> supportedChoices() {
    std::vector<PngSimd> choices;
    for (PngSimd simd : {PngSimd::portable, PngSimd::ssse3})
        if (pngSimdSupported(simd))
            choices.push_back(simd);
    return choices;
}

std::vector<unsigned char> randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(size);
    for (unsigned char &byte : bytes)
        byte = static_cast<unsigned char>(random());
    return bytes;
}

TEST(PngSubFilter, EachByteMinusTheSameColourOfThePixelToItsLeft) {
    const std::uint32_t pixels[3] = {0xFF102030, 0x00112233, 0x7F0F2F3F};
    const unsigned char expected[9] = {0x10, 0x20, 0x30, 0x01, 0x02, 0x03, 0xFE, 0x0D, 0x0C};
    for (PngSimd simd : supportedChoices()) {
        unsigned char out[9] = {};
        subFilterRow(simd, pixels, 3, out);
        EXPECT_TRUE(std::equal(out, out + 9, expected)) << static_cast<int>(simd);
    }
}

TEST(PngSubFilter, EveryChoiceAgreesAndStaysInsideTheRow) {
    // Widths around the four-pixel steps and the end where they stop.
    for (int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 17, 64, 997}) {
        std::mt19937 random(static_cast<unsigned>(width));
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width));
        for (std::uint32_t &pixel : pixels)
            pixel = random();
        const std::size_t bytes = 3 * static_cast<std::size_t>(width);
        std::vector<unsigned char> expected(bytes + 16, 0xA5);
        subFilterRow(PngSimd::portable, pixels.data(), width, expected.data());
        for (PngSimd simd : supportedChoices()) {
            std::vector<unsigned char> out(bytes + 16, 0xA5);
            subFilterRow(simd, pixels.data(), width, out.data());
            EXPECT_TRUE(out == expected) << "width " << width << ", choice " << static_cast<int>(simd);
        }
        EXPECT_EQ(expected[bytes], 0xA5) << width;
    }
}

TEST(PngAdler32, AgreesWithZlibOnEveryLength) {
    // Short inputs (only the tail loop), lengths around the vector step and
    // the reduction stretch, and long runs of 0xFF, the largest sums.
    const std::vector<unsigned char> noise = randomBytes(200000, 7);
    const std::vector<unsigned char> ones(200000, 0xFF);
    for (const std::vector<unsigned char> *bytes : {&noise, &ones})
        for (std::size_t size : {0, 1, 15, 16, 17, 31, 33, 5551, 5552, 5553, 5568, 11104, 65536, 200000})
            for (PngSimd simd : supportedChoices()) {
                const uLong expected = adler32(adler32(0, Z_NULL, 0), bytes->data(), static_cast<uInt>(size));
                EXPECT_EQ(adler32Update(simd, kAdler32Start, bytes->data(), size), expected)
                    << size << " bytes, choice " << static_cast<int>(simd);
            }
}

TEST(PngAdler32, CombinesAsIfSummedInOneGo) {
    const std::vector<unsigned char> bytes = randomBytes(300000, 3);
    const std::uint32_t whole = adler32Update(PngSimd::portable, kAdler32Start, bytes.data(), bytes.size());
    // Splits at the ends (an empty part), in the middle, and past 65521 bytes
    // (the second part's length is reduced modulo the base).
    for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{65521}, std::size_t{150000}, bytes.size()}) {
        const std::uint32_t first = adler32Update(PngSimd::portable, kAdler32Start, bytes.data(), split);
        const std::uint32_t second =
            adler32Update(PngSimd::portable, kAdler32Start, bytes.data() + split, bytes.size() - split);
        EXPECT_EQ(adler32Combine(first, second, bytes.size() - split), whole) << split;
    }
}

} // namespace
