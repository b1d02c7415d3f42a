// Band-parallel PNG encoding (see png_encoder.h for why bands).
//
// Filter and compression are chosen for speed on the explorer's pictures,
// which are bands of flat colour with smooth runs between them: every row is
// filtered with Sub (a flat run becomes zeros, a steady gradient a repeating
// triple) and deflated by a writer of our own that looks only for those
// repeats and leaves the rest to Huffman coding (deflate_writer.h says why
// not zlib's deflate). zlib is still used for the chunks' CRC-32.
#include "explorer/viewfile/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "explorer/viewfile/deflate_writer.h"
#include "explorer/viewfile/png_adler32.h"
#include "explorer/viewfile/png_sub_filter.h"
#include "orvel/threads/thread_pool.h"

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kBandBytes = 256 * 1024;
constexpr unsigned char kFilterSub = 1;

void appendBigEndian(std::vector<unsigned char> &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void appendChunk(std::vector<unsigned char> &out, const char *type, const unsigned char *data, std::size_t size) {
    appendBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0)
        out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes at most a uInt at a time.
    for (std::size_t done = typeStart; done < out.size();) {
        const std::size_t step = std::min<std::size_t>(out.size() - done, 1u << 30);
        crc = crc32(crc, out.data() + done, static_cast<uInt>(step));
        done += step;
    }
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// One band: its rows filtered, then deflated into blocks that end on a byte
// boundary.
struct Band {
    std::vector<unsigned char> deflated;
    std::uint32_t adler = kAdler32Start;
    std::size_t filteredSize = 0;
};

// What encoding a band needs besides its result, kept by each worker for its
// next band: mapping and clearing buffers anew for every band would cost a
// fair part of the encoding.
struct Workspace {
    unsigned char *fitFiltered(std::size_t size) {
        if (filteredCapacity < size) {
            filtered.reset();
            filteredCapacity = 0;
            filtered = std::make_unique_for_overwrite<unsigned char[]>(size);
            filteredCapacity = size;
        }
        return filtered.get();
    }

    DeflateWriter writer;
    std::unique_ptr<unsigned char[]> filtered;
    std::size_t filteredCapacity = 0;
};

class BandEncoder {
public:
    BandEncoder(const std::uint32_t *pixels, int width, int height, int bandRows, std::vector<Band> &bands)
        : pixels_(pixels), width_(width), height_(height), bandRows_(bandRows), bands_(bands) {}

    // One item per worker, which takes bands until none is left: a hand-over
    // per band would cost more than encoding it under Wine, where waking a
    // thread is a call to the Wine server. Called on a pool thread; the pool
    // swallows exceptions, so a failure is only recorded and reported by the
    // caller afterwards.
    void process(const int &) {
        try {
            std::unique_ptr<Workspace> workspace = take();
            const int bandCount = static_cast<int>(bands_.size());
            for (int index = next_.fetch_add(1); index < bandCount; index = next_.fetch_add(1))
                encode(index, *workspace);
            giveBack(std::move(workspace));
        } catch (const std::bad_alloc &) {
            failed_.store(true);
        }
    }

    bool failed() const { return failed_.load(); }

private:
    std::unique_ptr<Workspace> take() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!spare_.empty()) {
                std::unique_ptr<Workspace> workspace = std::move(spare_.back());
                spare_.pop_back();
                return workspace;
            }
        }
        return std::make_unique<Workspace>();
    }

    void giveBack(std::unique_ptr<Workspace> workspace) {
        std::lock_guard<std::mutex> guard(lock_);
        spare_.push_back(std::move(workspace));
    }

    void encode(int index, Workspace &workspace) {
        const int first = index * bandRows_;
        const int last = std::min(height_, first + bandRows_);
        const bool final = last == height_;
        const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width_);
        const std::size_t filteredSize = rowBytes * static_cast<std::size_t>(last - first);
        unsigned char *const filtered = workspace.fitFiltered(filteredSize);
        const PngSimd simd = fastestPngSimd();
        for (int row = first; row < last; ++row) {
            unsigned char *out = filtered + rowBytes * static_cast<std::size_t>(row - first);
            out[0] = kFilterSub;
            subFilterRow(simd, pixels_ + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_), width_,
                         out + 1);
        }

        Band &band = bands_[static_cast<std::size_t>(index)];
        band.filteredSize = filteredSize;
        band.adler = adler32Update(simd, kAdler32Start, filtered, filteredSize);
        // A band before the last ends with an empty stored block, as after a
        // zlib sync flush: none of its blocks is final, so the next band's
        // blocks continue the stream.
        band.deflated.clear();
        workspace.writer.writeBand(filtered, filteredSize, final, band.deflated);
    }

    const std::uint32_t *pixels_;
    const int width_, height_, bandRows_;
    std::vector<Band> &bands_;
    std::atomic<bool> failed_{false};
    std::atomic<int> next_{0}; // the next band to encode
    std::mutex lock_;
    std::vector<std::unique_ptr<Workspace>> spare_;
};

using BandPool = orvel::ThreadPool<int, orvel::PoolThread<BandEncoder>>;

} // namespace

int pngBandRows(int width) {
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(std::max(width, 1));
    return static_cast<int>(std::max<std::size_t>(1, kBandBytes / rowBytes));
}

std::vector<unsigned char> encodeRgbPng(const std::uint32_t *pixels, int width, int height,
                                        const std::vector<PngTextChunkData> &texts, unsigned threads) {
    std::vector<unsigned char> png;
    // A band's deflated bytes must fit a chunk (at most 2^31 - 1): rows of up
    // to 1 GiB do.
    if (pixels == nullptr || width <= 0 || height <= 0 || 1 + 3 * static_cast<std::uint64_t>(width) > (1u << 30))
        return png;

    const int bandRows = pngBandRows(width);
    const int bandCount = static_cast<int>((static_cast<std::int64_t>(height) + bandRows - 1) / bandRows);
    std::vector<Band> bands(static_cast<std::size_t>(bandCount));
    BandEncoder encoder(pixels, width, height, bandRows, bands);
    // The calling thread is one of the workers: a thread fewer to start,
    // which under Wine costs more than encoding several bands.
    const unsigned workers = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(bandCount)));
    if (workers > 1) {
        BandPool pool(workers - 1, "PngEncoder", &encoder);
        pool.start();
        for (unsigned item = 0; item + 1 < workers; ++item)
            pool.process(0);
        encoder.process(0);
        pool.waitForIdle();
        pool.shutdown();
    } else {
        encoder.process(0);
    }
    if (encoder.failed())
        throw std::bad_alloc();

    std::uint32_t adler = kAdler32Start;
    std::size_t dataBytes = 0;
    for (const Band &band : bands) {
        adler = adler32Combine(adler, band.adler, band.filteredSize);
        dataBytes += 12 + band.deflated.size();
    }
    std::size_t textBytes = 0;
    for (const PngTextChunkData &text : texts)
        textBytes += 12 + text.keyword.size() + 1 + text.text.size();
    png.reserve(8 + 25 + textBytes + dataBytes + 2 + 4 + 12);
    png.insert(png.end(), kSignature, kSignature + sizeof kSignature);
    std::vector<unsigned char> header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive filters, no interlace
    appendChunk(png, "IHDR", header.data(), header.size());
    for (const PngTextChunkData &text : texts) {
        std::vector<unsigned char> body(text.keyword.begin(), text.keyword.end());
        body.push_back(0);
        body.insert(body.end(), text.text.begin(), text.text.end());
        appendChunk(png, "tEXt", body.data(), body.size());
    }
    // One picture data chunk per band, so that the bands go into the file
    // without being joined first: the zlib header (deflate, 32 KiB window,
    // check bits for "fastest") before the first, the checksum of all
    // filtered rows after the last.
    for (std::size_t i = 0; i < bands.size(); ++i) {
        std::vector<unsigned char> &body = bands[i].deflated;
        if (i == 0)
            body.insert(body.begin(), {0x78, 0x01});
        if (i + 1 == bands.size())
            appendBigEndian(body, adler);
        appendChunk(png, "IDAT", body.data(), body.size());
        std::vector<unsigned char>().swap(body);
    }
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}
