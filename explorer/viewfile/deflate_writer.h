// A deflate writer made for the PNG encoder's bands of Sub-filtered rows.
// zlib's general matcher spends most of its time copying into its window and
// keeping its hash chains; on these rows nearly everything worth finding is
// a repeat of the byte before (a flat run, zeros after the filter) or of the
// pixel before (a steady gradient, one repeating triple), so those two
// distances are all this writer looks for. What it finds is sent in one
// dynamic Huffman block per band, or stored when that is smaller (noise).
//
// A band's blocks end on a byte boundary, so bands written independently
// follow each other in one deflate stream. The bytes depend only on the
// data and on whether the band is the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DeflateWriter {
public:
    // Appends data's deflate blocks to out. Not last: the blocks are not
    // final and end with an empty stored block (as a zlib sync flush does),
    // so another band may follow. Last: the final block, padded to a byte.
    void writeBand(const unsigned char *data, std::size_t size, bool last, std::vector<unsigned char> &out);

private:
    void tokenize(const unsigned char *data, std::size_t size);

    // A token: a literal byte (below 256), or a match of a length and one of
    // the two distances (deflate_writer.cpp).
    static constexpr int kTokenKinds = 256 + 2 * 259;
    // Kept from band to band: clearing a new one each time would cost more
    // than filling it.
    std::unique_ptr<std::uint16_t[]> tokens_;
    std::size_t tokenCapacity_ = 0, tokenCount_ = 0;
    std::uint32_t tokenFrequencies_[kTokenKinds] = {};
};
