// The deflate format's parts as this writer uses them: literal/length and
// distance alphabets, dynamic block headers with run-length coded code
// lengths, stored blocks, and a 64-bit bit buffer, least significant bit
// first. A band is first turned into tokens with their histogram, then its
// codes are built and every token is sent with one table look-up.
#include "explorer/viewfile/deflate_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "explorer/viewfile/huffman_lengths.h"
#include "explorer/viewfile/png_simd.h"

#if APFEL_PNG_X86
#include <emmintrin.h> // SSE2, which every x86-64 processor has
#endif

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

// The length symbol (257..285) of each match length 3..258.
struct LengthSymbols {
    std::array<std::uint16_t, kMaxMatch + 1> symbol{};
    constexpr LengthSymbols() {
        for (int index = 0; index < 28; ++index)
            for (int length = kLengthBase[index]; length < kLengthBase[index + 1]; ++length)
                symbol[length] = static_cast<std::uint16_t>(257 + index);
        symbol[258] = 285; // 258 has a symbol of its own, not 284 with all extra bits set
    }
};
constexpr LengthSymbols kLengthSymbols;

// The distances looked for and their distance symbols (no extra bits).
constexpr int kDistanceKinds = 2;
constexpr std::array<std::uint32_t, kDistanceKinds> kDistanceSymbol = {0, 2}; // 1 back (a byte), 3 back (a pixel)
constexpr int kKindByte = 0, kKindPixel = 1;

// A token: a literal byte, or 256 + kind * 259 + length for a match.
constexpr std::uint16_t matchToken(int kind, std::size_t length) {
    return static_cast<std::uint16_t>(256 + kind * 259 + static_cast<int>(length));
}

inline std::uint64_t load64(const unsigned char *p) {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// How many bytes from a equal those from b, at most limit.
inline std::size_t matchLength(const unsigned char *a, const unsigned char *b, std::size_t limit) {
    std::size_t n = 0;
#if APFEL_PNG_X86
    for (; n + 16 <= limit; n += 16) {
        const __m128i equal = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + n)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + n)));
        const unsigned differ = ~static_cast<unsigned>(_mm_movemask_epi8(equal)) & 0xFFFF;
        if (differ != 0)
            return n + static_cast<std::size_t>(__builtin_ctz(differ));
    }
#endif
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

inline std::uint32_t load32(const unsigned char *p) {
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Whether a match of at least kMinMatch bytes starts at data[at].
inline bool matchStartsAt(const unsigned char *data, std::size_t size, std::size_t at) {
    static_assert(kMinMatch == 4, "four bytes compared at once");
    if (size - at < 4)
        return false;
    const std::uint32_t here = load32(data + at);
    return (at >= 3 && here == load32(data + at - 3)) || (at >= 1 && here == load32(data + at - 1));
}

// The first position from on where a match starts, or size. Between the
// repeats of these pictures lie a few literals at a time: 32 positions are
// tested at once where the vectors reach.
std::size_t nextMatchStart(const unsigned char *data, std::size_t size, std::size_t from) {
    std::size_t at = from;
#if APFEL_PNG_X86
    for (; at >= 3 && at + 32 <= size; at += 29) {
        const auto equalMask = [&](std::size_t distance) {
            const unsigned char *p = data + at;
            const __m128i low = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i *>(p - distance)));
            const __m128i high = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 - distance)));
            return static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
                   static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16;
        };
        // Bit k: bytes at + k .. at + k + 3 repeat; valid for k up to 28.
        const auto starts = [](std::uint32_t equal) { return equal & equal >> 1 & equal >> 2 & equal >> 3; };
        const std::uint32_t found = (starts(equalMask(3)) | starts(equalMask(1))) & 0x1FFFFFFFu;
        if (found != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(found));
    }
#endif
    for (; at < size; ++at)
        if (matchStartsAt(data, size, at))
            return at;
    return size;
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

// Writes 8 bytes on every put and moves on by the whole bytes filled, so
// that no put branches; the buffer needs 8 bytes of room past the end.
class BitWriter {
public:
    explicit BitWriter(unsigned char *out) : out_(out) {}

    // value has no bits at or above count; count at most 56.
    void put(std::uint64_t value, int count) {
        bits_ |= value << filled_;
        filled_ += count;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::memcpy(out_, &bits_, 8);
#else
        for (int i = 0; i < 8; ++i)
            out_[i] = static_cast<unsigned char>(bits_ >> (8 * i));
#endif
        const int bytes = filled_ >> 3;
        out_ += bytes;
        bits_ >>= 8 * bytes; // at most 56: filled_ was at most 7 + 56
        filled_ &= 7;
    }

    // Pads with zero bits to a byte boundary (the partial byte is written).
    void alignToByte() {
        if (filled_ > 0) {
            *out_++ = static_cast<unsigned char>(bits_);
            bits_ = 0;
            filled_ = 0;
        }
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
        tokens_ = std::make_unique_for_overwrite<std::uint16_t[]>(size);
        tokenCapacity_ = size;
    }
    std::uint16_t *token = tokens_.get();
    std::fill(std::begin(tokenFrequencies_), std::end(tokenFrequencies_), 0u);
    std::size_t at = 0;
    while (at < size) {
        if (!matchStartsAt(data, size, at)) {
            const std::size_t next = nextMatchStart(data, size, at + 1);
            for (; at < next; ++at) {
                *token++ = data[at];
                ++tokenFrequencies_[data[at]];
            }
            continue;
        }
        const std::size_t limit = std::min(kMaxMatch, size - at);
        // A repeat of the pixel before is preferred: it also covers gradients.
        const std::size_t pixel = at >= 3 ? matchLength(data + at, data + at - 3, limit) : 0;
        const std::size_t byte =
            pixel < limit && data[at] == data[at - 1] ? matchLength(data + at, data + at - 1, limit) : 0;
        const std::uint16_t match = pixel >= byte ? matchToken(kKindPixel, pixel) : matchToken(kKindByte, byte);
        *token++ = match;
        ++tokenFrequencies_[match];
        at += std::max(pixel, byte);
    }
    tokenCount_ = static_cast<std::size_t>(token - tokens_.get());
}

void DeflateWriter::writeBand(const unsigned char *data, std::size_t size, bool last, std::vector<unsigned char> &out) {
    tokenize(data, size);
    std::uint32_t literalFrequencies[kLiteralSymbols] = {}, distanceFrequencies[kDistanceSymbols] = {};
    for (int byte = 0; byte < 256; ++byte)
        literalFrequencies[byte] = tokenFrequencies_[byte];
    literalFrequencies[kEndOfBlock] = 1;
    for (int kind = 0; kind < kDistanceKinds; ++kind)
        for (std::size_t length = 3; length <= kMaxMatch; ++length) {
            const std::uint32_t count = tokenFrequencies_[matchToken(kind, length)];
            literalFrequencies[kLengthSymbols.symbol[length]] += count;
            distanceFrequencies[kDistanceSymbol[kind]] += count;
        }

    Code<kLiteralSymbols> literals;
    literals.build(literalFrequencies, 15);
    Code<kDistanceSymbols> distances;
    distances.build(distanceFrequencies, 15);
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
        bits += std::uint64_t{literalFrequencies[symbol]} *
                (literals.length[symbol] + (symbol > kEndOfBlock ? kLengthExtra[symbol - 257] : 0));
    for (int symbol = 0; symbol < kDistanceSymbols; ++symbol)
        bits += std::uint64_t{distanceFrequencies[symbol]} * distances.length[symbol];
    const std::size_t storedChunks = (size + kMaxStored - 1) / kMaxStored;
    const bool store = size > 0 && size + 5 * storedChunks < (bits + 7) / 8;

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
        // Each token's bits in one put: a match's length code, its extra bits
        // and its distance code together.
        struct TokenBits {
            std::uint64_t bits;
            int count;
        };
        TokenBits table[kTokenKinds];
        for (int byte = 0; byte < 256; ++byte)
            table[byte] = {literals.bits[byte], literals.length[byte]};
        for (int kind = 0; kind < kDistanceKinds; ++kind)
            for (std::size_t length = 3; length <= kMaxMatch; ++length) {
                const int symbol = kLengthSymbols.symbol[length];
                const int extraBits = kLengthExtra[symbol - 257];
                const int lengthBits = literals.length[symbol] + extraBits;
                const std::uint64_t extra = length - kLengthBase[symbol - 257];
                const std::uint32_t distance = kDistanceSymbol[kind];
                table[matchToken(kind, length)] = {literals.bits[symbol] | extra << literals.length[symbol] |
                                                       std::uint64_t{distances.bits[distance]} << lengthBits,
                                                   lengthBits + distances.length[distance]};
            }
        for (std::size_t i = 0; i < tokenCount_; ++i) {
            const TokenBits &bits = table[tokens_[i]];
            writer.put(bits.bits, bits.count);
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
