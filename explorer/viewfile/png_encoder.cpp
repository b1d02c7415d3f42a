// Band-parallel PNG encoding with zlib (see png_encoder.h for why bands).
//
// Filter and compression are chosen for speed on the explorer's pictures,
// which are bands of flat colour with smooth runs between them: every row is
// filtered with Sub (a flat run becomes zeros) and deflated at level 1 with
// run-length matches only, which finds those zero runs and leaves the rest to
// Huffman coding. On the home view at 1920x1080 that is several times faster
// than stb_image_write, the former encoder, and the file is smaller (213 KB
// against 312 KB).
#include "explorer/viewfile/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "orvel/threads/thread_pool.h"

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kBandBytes = 256 * 1024;
constexpr int kLevel = 1;
constexpr int kStrategy = Z_RLE;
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

// One band: its rows filtered, then deflated into a stream of its own.
struct Band {
    std::vector<unsigned char> deflated;
    uLong adler = 0;
    std::size_t filteredSize = 0;
};

// What encoding a band needs besides its result: a deflate state and two
// buffers. Zeroing and mapping them anew for every band cost more than the
// compression, so each worker's are kept for the next band; deflateReset
// makes the state exactly what a new one would be.
class Workspace {
public:
    Workspace() {
        // Raw deflate: the zlib header and checksum are written once for the
        // joined stream.
        if (deflateInit2(&stream, kLevel, Z_DEFLATED, -15, 8, kStrategy) != Z_OK)
            throw std::bad_alloc();
    }
    ~Workspace() { deflateEnd(&stream); }
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    // Room for size bytes, its contents undefined.
    static unsigned char *fit(std::unique_ptr<unsigned char[]> &buffer, std::size_t &capacity, std::size_t size) {
        if (capacity < size) {
            buffer.reset();
            capacity = 0;
            buffer = std::make_unique_for_overwrite<unsigned char[]>(size);
            capacity = size;
        }
        return buffer.get();
    }

    z_stream stream{};
    std::unique_ptr<unsigned char[]> filtered, deflated;
    std::size_t filteredCapacity = 0, deflatedCapacity = 0;
};

class BandEncoder {
public:
    BandEncoder(const std::uint32_t *pixels, int width, int height, int bandRows, std::vector<Band> &bands)
        : pixels_(pixels), width_(width), height_(height), bandRows_(bandRows), bands_(bands) {}

    // Called on a pool thread; the pool swallows exceptions, so a failure is
    // only recorded and reported by the caller afterwards.
    void process(const int &index) {
        try {
            std::unique_ptr<Workspace> workspace = take();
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
        unsigned char *const filtered = Workspace::fit(workspace.filtered, workspace.filteredCapacity, filteredSize);
        unsigned char *out = filtered;
        for (int row = first; row < last; ++row) {
            const std::uint32_t *in = pixels_ + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
            *out++ = kFilterSub;
            std::uint32_t before = 0; // the pixel left of the first counts as zero
            for (int x = 0; x < width_; ++x) {
                const std::uint32_t pixel = in[x];
                out[0] = static_cast<unsigned char>((pixel >> 16) - (before >> 16));
                out[1] = static_cast<unsigned char>((pixel >> 8) - (before >> 8));
                out[2] = static_cast<unsigned char>(pixel - before);
                out += 3;
                before = pixel;
            }
        }

        Band &band = bands_[static_cast<std::size_t>(index)];
        band.filteredSize = filteredSize;
        band.adler = adler32(adler32(0L, Z_NULL, 0), filtered, static_cast<uInt>(filteredSize));

        z_stream &stream = workspace.stream;
        if (deflateReset(&stream) != Z_OK)
            throw std::bad_alloc();
        const std::size_t room = deflateBound(&stream, static_cast<uLong>(filteredSize)) + 16;
        unsigned char *const deflated = Workspace::fit(workspace.deflated, workspace.deflatedCapacity, room);
        stream.next_in = filtered;
        stream.avail_in = static_cast<uInt>(filteredSize);
        stream.next_out = deflated;
        stream.avail_out = static_cast<uInt>(room);
        // A band before the last ends with a sync flush: its blocks end on a
        // byte boundary and none is marked final, so the next band's stream
        // continues it.
        const int result = deflate(&stream, final ? Z_FINISH : Z_SYNC_FLUSH);
        if ((final && result != Z_STREAM_END) || (!final && (result != Z_OK || stream.avail_in != 0)))
            throw std::bad_alloc(); // with a buffer of deflateBound, only memory can be short
        band.deflated.assign(deflated, deflated + (room - stream.avail_out));
    }

    const std::uint32_t *pixels_;
    const int width_, height_, bandRows_;
    std::vector<Band> &bands_;
    std::atomic<bool> failed_{false};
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
    // A band's filtered rows must fit the uInt counts of zlib's one-call
    // interface, and its deflated bytes a chunk (at most 2^31 - 1): rows of
    // up to 1 GiB do.
    if (pixels == nullptr || width <= 0 || height <= 0 || 1 + 3 * static_cast<std::uint64_t>(width) > (1u << 30))
        return png;

    const int bandRows = pngBandRows(width);
    const int bandCount = static_cast<int>((static_cast<std::int64_t>(height) + bandRows - 1) / bandRows);
    std::vector<Band> bands(static_cast<std::size_t>(bandCount));
    BandEncoder encoder(pixels, width, height, bandRows, bands);
    {
        BandPool pool(std::min<unsigned>(threads, static_cast<unsigned>(bandCount)), "PngEncoder", &encoder);
        pool.start();
        for (int band = 0; band < bandCount; ++band)
            pool.process(band);
        pool.waitForIdle();
        pool.shutdown();
    }
    if (encoder.failed())
        throw std::bad_alloc();

    uLong adler = adler32(0L, Z_NULL, 0);
    std::size_t dataBytes = 0;
    for (const Band &band : bands) {
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filteredSize));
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
            appendBigEndian(body, static_cast<std::uint32_t>(adler));
        appendChunk(png, "IDAT", body.data(), body.size());
        std::vector<unsigned char>().swap(body);
    }
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}
