// Pictures that carry their view: PNG files with the view in a text chunk.
//
// Every PNG the explorer or the command-line renderer writes holds, besides
// the pixels, one tEXt chunk with the keyword kViewPngKeyword whose text is
// the view in the XML form of a ".Apfel" file. The only difference is the
// precision of the bounds: a view file rounds them to 15 fractional digits,
// the chunk writes each in the fewest digits that read back as the very same
// double (a view past double precision writes its full-precision bounds, as
// its view file does), so that the view comes back exactly. Such a picture can be opened
// like a view file, and the text pasted into a ".Apfel" file loads as well.
//
// The encoder is png_encoder.h; the view's chunk comes right after the
// header, before the picture data, so that readers find it without reading
// the pixels.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "explorer/view/view.h"
#include "explorer/viewfile/png_encoder.h"
#include "orvel/core/string.h"

inline constexpr const char *kViewPngKeyword = "Apfel view";

// One encoder worker per processor.
unsigned defaultPngThreads();

// The view's file text with exactly round-tripping bounds ("\n" between the
// lines, none after the last, like generateViewText).
orvel::STRING exactViewText(const MandelbrotView &view);

// Encodes width x height pixels (0x00RRGGBB, the top byte ignored, row 0 at
// the top, width pixels per row) as an 8-bit RGB PNG. With a view, the PNG
// carries exactViewText(view), then the extra text chunks. threads: workers
// of the encoder (the bytes do not depend on it; default one per processor).
// Returns no bytes when the picture is empty; throws std::bad_alloc when
// memory runs out.
std::vector<unsigned char> encodePng(const std::uint32_t *pixels, int width, int height,
                                     const MandelbrotView *view = nullptr,
                                     const std::vector<PngTextChunkData> &extraTexts = {},
                                     unsigned threads = defaultPngThreads());


// Inserts a tEXt chunk (keyword, NUL, text; both Latin-1) after the IHDR
// chunk of png, which must be a complete PNG as an encoder writes it.
void insertTextChunk(std::vector<unsigned char> &png, const std::string &keyword,
                     const std::string &text);

// What a look into a stream for the view chunk found.
enum class PngViewSearch {
    notPng,  // the stream does not start with the PNG signature
    found,   // the chunk is there and its CRC is right; its text was stored
    missing, // a PNG without the chunk
    damaged, // the chunk is there but its CRC is wrong, or the file ends in it
};

// One tEXt chunk of a PNG.
struct PngTextChunk {
    std::string keyword;
    std::string text;
    bool intact = false; // complete, with the right CRC
};

// What a PNG holds before its picture data: its size and its text chunks.
struct PngHead {
    std::uint32_t width = 0, height = 0; // from the header; 0 without one
    std::vector<PngTextChunk> texts;     // in file order

    // The first text chunk with this keyword, or null.
    const PngTextChunk *find(const std::string &keyword) const;
};

// Walks the chunks of a PNG from the stream's start up to the first picture
// data (IDAT) or IEND, reading the header and the text chunks of up to 64 KiB
// in one pass; everything else is skipped unread, so a large or hostile file
// costs neither memory nor time. Returns false when the stream does not start
// with the PNG signature.
bool readPngHead(std::istream &png, PngHead &head);

// Looks for the view's text chunk among the text chunks of readPngHead.
// Stores its text in text when found.
PngViewSearch findViewText(std::istream &png, std::string &text);

// Applies the view text found in a picture: the rules of applyViewDocument,
// except that bounds written in full precision are read exactly. Returns
// whether the region was accepted.
bool applyViewText(MandelbrotView &view, const std::string &text);
