// The PNG encoder of every picture the programs write: exports, pictures,
// movie frames and poster tiles. Writing a picture must cost a small part of
// rendering it, and a frame or tile must come out byte for byte the same on
// any machine and with any number of threads.
//
// So the rows are filtered and deflated in bands of a fixed number of rows,
// the bands on a thread pool; each band's deflate blocks end on a byte
// boundary, and the bands are joined into one zlib stream whose checksum is
// combined from theirs. Where the bands are cut depends only on the
// picture's width and height, never on the threads, and the deflate writer
// is our own (deflate_writer.h) with no settings, so the bytes depend on the
// pixels alone, on any machine and in either build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One tEXt chunk (keyword, text: both Latin-1).
struct PngTextChunkData {
    std::string keyword;
    std::string text;
};

// Rows per band for pictures width pixels wide: about 256 KiB of filtered
// rows, at least one row.
int pngBandRows(int width);

// Encodes width x height pixels (0x00RRGGBB, the top byte ignored, row 0 at
// the top) as an 8-bit RGB PNG: signature, header, the text chunks in the
// given order, the picture data, end. threads: workers that compress bands,
// the calling thread among them (0 or 1: all in the calling thread); the
// bytes do not depend on it. Returns no
// bytes when the picture is empty or larger than PNG allows. Throws
// std::bad_alloc when memory runs out.
std::vector<unsigned char> encodeRgbPng(const std::uint32_t *pixels, int width, int height,
                                        const std::vector<PngTextChunkData> &texts, unsigned threads);
