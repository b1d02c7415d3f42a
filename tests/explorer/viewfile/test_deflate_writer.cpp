// The deflate writer and its Huffman code lengths: bands inflate (zlib) to
// their bytes alone and joined one after another, incompressible bands stay
// about their size, and the code lengths stay complete and within their
// limit on histograms that break simple constructions.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "explorer/viewfile/deflate_writer.h"
#include "explorer/viewfile/huffman_lengths.h"

namespace {

// Inflates a raw deflate stream; error when it is not one complete stream
// holding exactly the expected number of bytes.
std::string inflateRaw(const std::vector<unsigned char> &deflated, std::size_t expectedSize,
                       std::vector<unsigned char> &out) {
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        return "init";
    out.assign(expectedSize + 1, 0); // one more: a longer stream shows
    stream.next_in = const_cast<unsigned char *>(deflated.data());
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const std::size_t produced = out.size() - stream.avail_out;
    const bool allRead = stream.avail_in == 0;
    inflateEnd(&stream);
    out.resize(produced);
    if (result != Z_STREAM_END)
        return "inflate: " + std::to_string(result);
    if (!allRead)
        return "bytes after the final block";
    return produced == expectedSize ? "" : "size " + std::to_string(produced);
}

struct BandCase {
    const char *name;
    std::vector<unsigned char> bytes;
};

std::vector<BandCase> bandCases() {
    std::mt19937 random(99);
    std::vector<BandCase> cases;
    cases.push_back({"OneByte", {42}});
    cases.push_back({"ThreeBytesNoRoomForAMatch", {0, 0, 0}});
    cases.push_back({"FourEqualBytes", {9, 9, 9, 9}});
    // A run of the byte before, 1000 long: matches of 258 and a remainder.
    std::vector<unsigned char> run(1003, 0);
    run[0] = 5;
    cases.push_back({"RunLongerThan258", run});
    // The pixel before repeated (a steady gradient after the filter), with
    // remainders of one and two bytes after each cut at 258.
    std::vector<unsigned char> triples;
    for (int i = 0; i < 3 * 300 + 2; ++i)
        triples.push_back(static_cast<unsigned char>(1 + i % 3));
    cases.push_back({"RepeatedPixel", triples});
    std::vector<unsigned char> noise(200000);
    for (unsigned char &byte : noise)
        byte = static_cast<unsigned char>(random());
    cases.push_back({"NoiseOverSeveralStoredBlocks", noise});
    // Short literal stretches between short repeats: every path of the
    // literal scan, repeats that start right after one another.
    std::vector<unsigned char> mixed;
    while (mixed.size() < 100000) {
        const int literals = static_cast<int>(random() % 6);
        for (int i = 0; i < literals; ++i)
            mixed.push_back(static_cast<unsigned char>(random()));
        const unsigned char byte = static_cast<unsigned char>(random() % 4);
        for (int i = 0; i < 4 + static_cast<int>(random() % 40); ++i)
            mixed.push_back(random() % 2 && mixed.size() >= 3 ? mixed[mixed.size() - 3] : byte);
    }
    cases.push_back({"ShortRepeatsAndLiterals", mixed});
    return cases;
}

class DeflateWriterBands : public ::testing::TestWithParam<BandCase> {};

TEST_P(DeflateWriterBands, InflatesAloneAndAfterOtherBands) {
    const std::vector<unsigned char> &bytes = GetParam().bytes;
    DeflateWriter writer;
    std::vector<unsigned char> alone, inflated;
    writer.writeBand(bytes.data(), bytes.size(), true, alone);
    ASSERT_EQ(inflateRaw(alone, bytes.size(), inflated), "");
    EXPECT_TRUE(inflated == bytes);
    // Never much larger than the bytes themselves: stored blocks cost 5
    // bytes per 65535 and the final one's header byte.
    EXPECT_LE(alone.size(), bytes.size() + 5 * (bytes.size() / 65535 + 1) + 1);

    // Three bands of the same bytes, the same writer reused, simply put one
    // after another: this inflates only if the bands before the last end on
    // a byte boundary without a final block.
    std::vector<unsigned char> joined;
    for (int i = 0; i < 3; ++i)
        writer.writeBand(bytes.data(), bytes.size(), i == 2, joined);
    std::vector<unsigned char> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    ASSERT_EQ(inflateRaw(joined, expected.size(), inflated), "");
    EXPECT_TRUE(inflated == expected);
}

INSTANTIATE_TEST_SUITE_P(Bands, DeflateWriterBands, ::testing::ValuesIn(bandCases()),
                         [](const auto &info) { return std::string(info.param.name); });

struct HistogramCase {
    const char *name;
    std::vector<std::uint32_t> frequencies;
    int maxLength;
};

std::vector<std::uint32_t> fibonacci(int count) {
    std::vector<std::uint32_t> values = {1, 1};
    while (static_cast<int>(values.size()) < count)
        values.push_back(values[values.size() - 1] + values[values.size() - 2]);
    return values;
}

std::vector<HistogramCase> histogramCases() {
    std::vector<std::uint32_t> oneSymbol(286, 0);
    oneSymbol[256] = 1;
    std::vector<std::uint32_t> oneLateSymbol(30, 0);
    oneLateSymbol[29] = 7;
    std::vector<std::uint32_t> spread(286);
    for (std::size_t i = 0; i < spread.size(); ++i)
        spread[i] = static_cast<std::uint32_t>(1 + i * i % 1000);
    // Frequencies falling off like the Fibonacci numbers make the plain
    // Huffman code as deep as there are symbols: the limit must cut it.
    std::vector<std::uint32_t> deepLiterals = fibonacci(30);
    deepLiterals.resize(286, 0);
    std::vector<std::uint32_t> deepHeader = fibonacci(19);
    return {
        {"NothingOccurs", std::vector<std::uint32_t>(30, 0), 15},
        {"OnlyTheEndOfBlock", oneSymbol, 15},
        {"OneSymbolAfterTheOthers", oneLateSymbol, 15},
        {"TwoSymbols", {0, 5, 0, 1000000}, 15},
        {"AllSymbolsAlike", std::vector<std::uint32_t>(286, 3), 15},
        {"AllSymbolsSpread", spread, 15},
        {"FibonacciLiterals", deepLiterals, 15},
        {"FibonacciCodeLengthCode", deepHeader, 7},
    };
}

class HuffmanLengthsHistograms : public ::testing::TestWithParam<HistogramCase> {};

TEST_P(HuffmanLengthsHistograms, CompleteWithinTheLimitAndShorterForMoreFrequent) {
    const HistogramCase &c = GetParam();
    const int count = static_cast<int>(c.frequencies.size());
    std::vector<std::uint8_t> lengths(c.frequencies.size(), 99);
    huffmanLengths(c.frequencies.data(), count, c.maxLength, lengths.data());
    std::uint64_t kraft = 0;
    int coded = 0;
    for (int i = 0; i < count; ++i) {
        EXPECT_LE(lengths[i], c.maxLength) << i;
        if (c.frequencies[i] > 0) {
            EXPECT_GT(lengths[i], 0) << i;
        }
        if (lengths[i] > 0) {
            kraft += std::uint64_t{1} << (c.maxLength - lengths[i]);
            ++coded;
        }
        for (int j = 0; j < count; ++j)
            if (c.frequencies[i] > c.frequencies[j] && c.frequencies[j] > 0) {
                EXPECT_LE(lengths[i], lengths[j]) << i << " against " << j;
            }
    }
    EXPECT_EQ(kraft, std::uint64_t{1} << c.maxLength) << "not a complete code";
    EXPECT_GE(coded, 2);
}

INSTANTIATE_TEST_SUITE_P(Histograms, HuffmanLengthsHistograms, ::testing::ValuesIn(histogramCases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
