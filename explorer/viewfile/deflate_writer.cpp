// The deflate format's parts as this writer uses them: literal/length and
// distance alphabets, dynamic block headers with run-length coded code
// lengths, stored blocks, and a 64-bit bit buffer that writes 32 bits at a
// time, least significant bit first.
#include "explorer/viewfile/deflate_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "explorer/viewfile/huffman_lengths.h"

namespace {

constexpr int kLiteralSymbols = 286; // 256 bytes, end of block, 29 lengths
constexpr int kEndOfBlock = 256;
constexpr int kDistanceSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr std::size_t kMaxMatch = 258;
// Shorter repeats cost about as much as their literals, which on these rows
// are mostly short codes for small differences.
constexpr std::size_t kMinMatch = 4;
constexpr std::size_t kMaxStored = 65535;

// Per length symbol 257..285: the shortest length it stands for, extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The order in which a block header sends the code length code's lengths.
constexpr std::array<std::uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// Token of a match of each length 3..258, without the distance.
struct LengthTokens {
    std::array<std::uint32_t, kMaxMatch + 1> token{};
    constexpr LengthTokens() {
        for (int symbol = 0; symbol < 29; ++symbol) {
            const int end = symbol + 1 < 29 ? kLengthBase[symbol + 1] : 259;
            for (int length = kLengthBase[symbol]; length < end && length <= 258; ++length)
                token[length] = static_cast<std::uint32_t>(257 + symbol) |
                                static_cast<std::uint32_t>(length - kLengthBase[symbol]) << 9;
        }
        token[258] = 285; // 258 has a symbol of its own, not 284 with all extra bits set
    }
};
constexpr LengthTokens kLengthTokens;

// Distances looked for, and their distance symbols (no extra bits).
constexpr std::uint32_t kDistanceByte = 0;  // 1 back
constexpr std::uint32_t kDistancePixel = 2; // 3 back

inline std::uint64_t load64(const unsigned char *p) {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// How many bytes from a equal those from b, at most limit.
inline std::size_t matchLength(const unsigned char *a, const unsigned char *b, std::size_t limit) {
    std::size_t n = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; n + 8 <= limit; n += 8) {
        const std::uint64_t differ = load64(a + n) ^ load64(b + n);
        if (differ != 0)
            return n + static_cast<std::size_t>(__builtin_ctzll(differ)) / 8;
    }
#endif
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// Codes for lengths, bit-reversed as the stream sends them.
template <int N> struct Code {
    std::array<std::uint8_t, N> length{};
    std::array<std::uint16_t, N> bits{};

    void build(const std::uint32_t *frequencies, int maxLength) {
        huffmanLengths(frequencies, N, maxLength, length.data());
        int perLength[16] = {};
        for (int symbol = 0; symbol < N; ++symbol)
            ++perLength[length[symbol]];
        perLength[0] = 0;
        int next[16] = {};
        for (int bitCount = 1, code = 0; bitCount < 16; ++bitCount) {
            code = (code + perLength[bitCount - 1]) << 1;
            next[bitCount] = code;
        }
        for (int symbol = 0; symbol < N; ++symbol) {
            const int bitCount = length[symbol];
            if (bitCount == 0)
                continue;
            const int code = next[bitCount]++;
            int reversed = 0;
            for (int bit = 0; bit < bitCount; ++bit)
                reversed |= ((code >> bit) & 1) << (bitCount - 1 - bit);
            bits[symbol] = static_cast<std::uint16_t>(reversed);
        }
    }

    // How many symbols are sent: trailing unused ones are left off, down to at least.
    int used(int atLeast) const {
        int count = N;
        while (count > atLeast && length[count - 1] == 0)
            --count;
        return count;
    }
};

class BitWriter {
public:
    explicit BitWriter(unsigned char *out) : out_(out) {}

    // value has no bits at or above count; count at most 32.
    void put(std::uint32_t value, int count) {
        bits_ |= std::uint64_t{value} << filled_;
        filled_ += count;
        if (filled_ >= 32) {
            for (int i = 0; i < 4; ++i)
                out_[i] = static_cast<unsigned char>(bits_ >> (8 * i));
            out_ += 4;
            bits_ >>= 32;
            filled_ -= 32;
        }
    }

    // Pads with zero bits to a byte boundary and writes what is left.
    void alignToByte() {
        for (; filled_ > 0; filled_ -= 8) {
            *out_++ = static_cast<unsigned char>(bits_);
            bits_ >>= 8;
        }
        filled_ = 0;
        bits_ = 0;
    }

    void putBytes(const unsigned char *data, std::size_t size) { // only on a byte boundary
        std::memcpy(out_, data, size);
        out_ += size;
    }

    unsigned char *end() const { return out_; }

private:
    unsigned char *out_;
    std::uint64_t bits_ = 0;
    int filled_ = 0;
};

// The code lengths of both alphabets as the header sends them: symbols 0..15
// a length, 16 the previous length 3..6 times, 17 and 18 zeros 3..10 and
// 11..138 times; extra bits in the upper byte.
std::vector<std::uint16_t> runLengthCoded(const std::uint8_t *lengths, int count) {
    std::vector<std::uint16_t> out;
    for (int at = 0; at < count;) {
        const std::uint8_t value = lengths[at];
        int run = 1;
        while (at + run < count && lengths[at + run] == value)
            ++run;
        at += run;
        if (value == 0) {
            for (; run >= 11; run -= std::min(run, 138))
                out.push_back(static_cast<std::uint16_t>(18 | (std::min(run, 138) - 11) << 8));
            if (run >= 3) {
                out.push_back(static_cast<std::uint16_t>(17 | (run - 3) << 8));
                run = 0;
            }
        } else {
            out.push_back(value);
            --run;
            for (; run >= 3; run -= std::min(run, 6))
                out.push_back(static_cast<std::uint16_t>(16 | (std::min(run, 6) - 3) << 8));
        }
        for (; run > 0; --run)
            out.push_back(value);
    }
    return out;
}

int codeLengthExtraBits(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

} // namespace

void DeflateWriter::tokenize(const unsigned char *data, std::size_t size) {
    if (tokenCapacity_ < size) {
        tokens_.reset();
        tokenCapacity_ = 0;
        tokens_ = std::make_unique_for_overwrite<std::uint32_t[]>(size);
        tokenCapacity_ = size;
    }
    std::uint32_t *token = tokens_.get();
    std::fill(std::begin(literalFrequencies_), std::end(literalFrequencies_), 0u);
    std::fill(std::begin(distanceFrequencies_), std::end(distanceFrequencies_), 0u);
    std::size_t at = 0;
    while (at < size) {
        const std::size_t limit = std::min(kMaxMatch, size - at);
        // A repeat of the pixel before is preferred: it also covers gradients.
        const std::size_t pixel = at >= 3 ? matchLength(data + at, data + at - 3, limit) : 0;
        const std::size_t byte = at >= 1 && pixel < limit ? matchLength(data + at, data + at - 1, limit) : 0;
        const std::size_t length = std::max(pixel, byte);
        if (length >= kMinMatch) {
            const std::uint32_t distance = pixel >= byte ? kDistancePixel : kDistanceByte;
            const std::uint32_t lengthToken = kLengthTokens.token[length];
            *token++ = lengthToken | distance << 16;
            ++literalFrequencies_[lengthToken & 0x1FF];
            ++distanceFrequencies_[distance];
            at += length;
        } else {
            *token++ = data[at];
            ++literalFrequencies_[data[at]];
            ++at;
        }
    }
    tokenCount_ = static_cast<std::size_t>(token - tokens_.get());
    ++literalFrequencies_[kEndOfBlock];
}

void DeflateWriter::writeBand(const unsigned char *data, std::size_t size, bool last, std::vector<unsigned char> &out) {
    tokenize(data, size);
    Code<kLiteralSymbols> literals;
    literals.build(literalFrequencies_, 15);
    Code<kDistanceSymbols> distances;
    distances.build(distanceFrequencies_, 15);
    const int literalCount = literals.used(257), distanceCount = distances.used(1);
    std::vector<std::uint8_t> allLengths(literals.length.begin(), literals.length.begin() + literalCount);
    allLengths.insert(allLengths.end(), distances.length.begin(), distances.length.begin() + distanceCount);
    // Each alphabet's lengths coded on their own: runs may not cross from one to the other for some decoders.
    std::vector<std::uint16_t> header = runLengthCoded(allLengths.data(), literalCount);
    const std::vector<std::uint16_t> distanceHeader = runLengthCoded(allLengths.data() + literalCount, distanceCount);
    header.insert(header.end(), distanceHeader.begin(), distanceHeader.end());
    std::uint32_t headerFrequencies[kCodeLengthSymbols] = {};
    for (std::uint16_t entry : header)
        ++headerFrequencies[entry & 0xFF];
    Code<kCodeLengthSymbols> headerCode;
    headerCode.build(headerFrequencies, 7);
    int headerCodeCount = kCodeLengthSymbols;
    while (headerCodeCount > 4 && headerCode.length[kCodeLengthOrder[headerCodeCount - 1]] == 0)
        --headerCodeCount;

    // The block's size in bits, to compare with storing the data as it is.
    std::uint64_t bits = 3 + 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(headerCodeCount);
    for (int symbol = 0; symbol < kCodeLengthSymbols; ++symbol)
        bits += std::uint64_t{headerFrequencies[symbol]} * (headerCode.length[symbol] + codeLengthExtraBits(symbol));
    for (int symbol = 0; symbol < kLiteralSymbols; ++symbol)
        bits += std::uint64_t{literalFrequencies_[symbol]} *
                (literals.length[symbol] + (symbol > kEndOfBlock ? kLengthExtra[symbol - 257] : 0));
    for (int symbol = 0; symbol < kDistanceSymbols; ++symbol)
        bits += std::uint64_t{distanceFrequencies_[symbol]} * distances.length[symbol];
    const std::size_t storedChunks = (size + kMaxStored - 1) / kMaxStored;
    const bool store = size + 5 * storedChunks < (bits + 7) / 8;

    const std::size_t start = out.size();
    out.resize(start + (store ? size + 5 * storedChunks : (bits + 7) / 8) + 16);
    BitWriter writer(out.data() + start);
    if (store) {
        // Stored blocks begin on a byte boundary, as every band does.
        for (std::size_t done = 0; done < size;) {
            const std::size_t chunk = std::min(kMaxStored, size - done);
            done += chunk;
            writer.put(last && done == size ? 1 : 0, 3);
            writer.alignToByte();
            const unsigned char lengths[4] = {static_cast<unsigned char>(chunk), static_cast<unsigned char>(chunk >> 8),
                                              static_cast<unsigned char>(~chunk), static_cast<unsigned char>(~chunk >> 8)};
            writer.putBytes(lengths, 4);
            writer.putBytes(data + done - chunk, chunk);
        }
    } else {
        writer.put(last ? 1 : 0, 1);
        writer.put(2, 2); // dynamic Huffman codes
        writer.put(static_cast<std::uint32_t>(literalCount - 257), 5);
        writer.put(static_cast<std::uint32_t>(distanceCount - 1), 5);
        writer.put(static_cast<std::uint32_t>(headerCodeCount - 4), 4);
        for (int i = 0; i < headerCodeCount; ++i)
            writer.put(headerCode.length[kCodeLengthOrder[i]], 3);
        for (std::uint16_t entry : header) {
            const int symbol = entry & 0xFF;
            writer.put(headerCode.bits[symbol], headerCode.length[symbol]);
            writer.put(entry >> 8, codeLengthExtraBits(symbol));
        }
        for (std::size_t i = 0; i < tokenCount_; ++i) {
            const std::uint32_t token = tokens_[i];
            const std::uint32_t symbol = token & 0x1FF;
            writer.put(literals.bits[symbol], literals.length[symbol]);
            if (symbol > kEndOfBlock) {
                writer.put((token >> 9) & 0x1F, kLengthExtra[symbol - 257]);
                const std::uint32_t distance = token >> 16;
                writer.put(distances.bits[distance], distances.length[distance]);
            }
        }
        writer.put(literals.bits[kEndOfBlock], literals.length[kEndOfBlock]);
        if (!last) {
            writer.put(0, 3); // an empty stored block brings the band to a byte boundary
            writer.alignToByte();
            const unsigned char empty[4] = {0, 0, 0xFF, 0xFF};
            writer.putBytes(empty, 4);
        }
        writer.alignToByte();
    }
    out.resize(static_cast<std::size_t>(writer.end() - out.data()));
}
