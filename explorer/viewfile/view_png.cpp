// PNG encoding (png_encoder.h) and the text chunk that carries the
// view: writing it, finding it again, reading its exact bounds.
#include "explorer/viewfile/view_png.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

#include "explorer/viewfile/view_document.h"
#include "explorer/viewfile/view_file_format.h"
#include "explorer/viewfile/view_load.h"
#include "orvel/core/numbers.h"
#include "orvel/threads/thread_pool.h"
#include "orvel/xml/parser.h"


using orvel::STRING;

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then IHDR: length, type, 13 bytes of data, CRC.
constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;
// Text chunks longer than this are not ours (the view is a few hundred
// bytes); they are skipped unread, so a hostile file cannot make us allocate.
constexpr std::uint32_t kMaxViewChunk = 64 * 1024;

const std::array<std::uint32_t, 256> &crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// CRC-32 as PNG defines it (the zlib one), over the chunk type and data.
std::uint32_t chunkCrc(const unsigned char *typeAndData, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        c = crcTable()[(c ^ typeAndData[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(std::vector<unsigned char> &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

std::uint32_t bigEndian(const unsigned char *bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

// Fewest digits that read back as exactly this double.
STRING exactNumber(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return STRING(std::string(text, result.ptr).c_str());
}

// Reads a bound exactly when it is a plain finite number; anything else
// ("inf", "nan", a bound beyond the doubles) goes to the view file's reader,
// which raises its usual errors.
double readExactBound(const STRING &text) {
    const char *first = text.c_str();
    const char *last = first + std::strlen(first);
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc() && result.ptr == last && first != last && std::isfinite(value))
        return value;
    return orvel::getDoubleValue(text);
}

bool readFully(std::istream &in, unsigned char *buffer, std::size_t size) {
    in.read(reinterpret_cast<char *>(buffer), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

} // namespace

STRING exactViewText(const MandelbrotView &view) {
    std::unique_ptr<orvel::xml::Document> document = buildViewDocument(view, STRING());
    // A deep view's file text already holds every digit its bounds need.
    if (view.preciseRegion)
        return document->generate(orvel::xml::xmlMode);
    orvel::xml::Element *area = const_cast<orvel::xml::Element *>(findViewArea(*document));
    area->setStringAttribute(kAttributeXMin, exactNumber(view.xMin));
    area->setStringAttribute(kAttributeXMax, exactNumber(view.xMax));
    area->setStringAttribute(kAttributeYMin, exactNumber(view.yMin));
    area->setStringAttribute(kAttributeYMax, exactNumber(view.yMax));
    return document->generate(orvel::xml::xmlMode);
}

unsigned defaultPngThreads() { return orvel::processorCount(); }

std::vector<unsigned char> encodePng(const std::uint32_t *pixels, int width, int height, const MandelbrotView *view,
                                     const std::vector<PngTextChunkData> &extraTexts, unsigned threads) {
    std::vector<PngTextChunkData> texts;
    if (view != nullptr)
        texts.push_back({kViewPngKeyword, exactViewText(*view).c_str()});
    texts.insert(texts.end(), extraTexts.begin(), extraTexts.end());
    return encodeRgbPng(pixels, width, height, texts, threads);
}

void insertTextChunk(std::vector<unsigned char> &png, const std::string &keyword, const std::string &text) {
    std::vector<unsigned char> chunk;
    appendBigEndian(chunk, static_cast<std::uint32_t>(keyword.size() + 1 + text.size()));
    const std::size_t typeStart = chunk.size();
    chunk.insert(chunk.end(), {'t', 'E', 'X', 't'});
    chunk.insert(chunk.end(), keyword.begin(), keyword.end());
    chunk.push_back(0);
    chunk.insert(chunk.end(), text.begin(), text.end());
    appendBigEndian(chunk, chunkCrc(chunk.data() + typeStart, chunk.size() - typeStart));
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(kHeaderEnd), chunk.begin(), chunk.end());
}

bool readPngHead(std::istream &png, PngHead &head) {
    unsigned char signature[8];
    if (!readFully(png, signature, sizeof signature) || std::memcmp(signature, kSignature, sizeof signature) != 0)
        return false;
    unsigned char header[8];
    while (readFully(png, header, sizeof header)) {
        const std::uint32_t length = bigEndian(header);
        const unsigned char *type = header + 4;
        // Every PNG this program writes puts its text chunks before the
        // picture data, so the walk ends at the first IDAT: a hostile file
        // cannot keep it going through millions of chunks after it.
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
            break;
        if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
            unsigned char data[13 + 4];
            if (!readFully(png, data, sizeof data))
                break;
            head.width = bigEndian(data);
            head.height = bigEndian(data + 4);
            continue;
        }
        if (std::memcmp(type, "tEXt", 4) != 0 || length > kMaxViewChunk) {
            // Data and CRC skipped. Small chunks are passed over inside the
            // stream's buffer, so that many of them cost one pass of reading,
            // not one seek each; a skip beyond the end shows at the next read.
            if (length <= kMaxViewChunk)
                png.ignore(static_cast<std::streamsize>(length) + 4);
            else
                png.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);
            continue;
        }
        std::vector<unsigned char> chunk(4 + length + 4);
        std::memcpy(chunk.data(), type, 4);
        const bool complete = readFully(png, chunk.data() + 4, length + 4);
        const char *data = reinterpret_cast<const char *>(chunk.data()) + 4;
        const std::size_t keywordSize = static_cast<std::size_t>(std::find(data, data + length, '\0') - data);
        if (keywordSize == length) // no NUL after the keyword: not a text chunk we can use
            continue;
        PngTextChunk text;
        text.keyword.assign(data, keywordSize);
        text.text.assign(data + keywordSize + 1, length - keywordSize - 1);
        text.intact = complete && chunkCrc(chunk.data(), 4 + length) == bigEndian(chunk.data() + 4 + length);
        head.texts.push_back(std::move(text));
        if (!complete)
            break;
    }
    return true;
}

const PngTextChunk *PngHead::find(const std::string &keyword) const {
    for (const PngTextChunk &text : texts)
        if (text.keyword == keyword)
            return &text;
    return nullptr;
}

PngViewSearch findViewText(std::istream &png, std::string &text) {
    PngHead head;
    if (!readPngHead(png, head))
        return PngViewSearch::notPng;
    const PngTextChunk *view = head.find(kViewPngKeyword);
    if (view == nullptr)
        return PngViewSearch::missing;
    if (!view->intact)
        return PngViewSearch::damaged;
    text = view->text;
    return PngViewSearch::found;
}

bool applyViewText(MandelbrotView &view, const std::string &text) {
    std::istringstream stream(text);
    orvel::xml::Parser parser(stream);
    std::unique_ptr<orvel::xml::Document> document(parser.readFile(false));
    return applyViewDocument(view, *document, readExactBound);
}
