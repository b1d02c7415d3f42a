// Contents of the colour tables. Palettes 0-2 and 6-8 are the permutations of the
// primaries, 3-5 and 9-11 those of the secondaries, 12 is white in every segment.
#include "explorer/colour/palette.h"

namespace {
constexpr unsigned char kCyan = kGreen | kBlue;
constexpr unsigned char kYellow = kRed | kGreen;
constexpr unsigned char kMagenta = kRed | kBlue;
constexpr unsigned char kWhite = kRed | kGreen | kBlue;
} // namespace

const unsigned char paletteMasks[kPaletteCount][3] = {
    {kRed, kGreen, kBlue},
    {kBlue, kRed, kGreen},
    {kGreen, kBlue, kRed},
    {kCyan, kYellow, kMagenta},
    {kYellow, kMagenta, kCyan},
    {kMagenta, kCyan, kYellow},
    {kRed, kBlue, kGreen},
    {kGreen, kRed, kBlue},
    {kBlue, kGreen, kRed},
    {kCyan, kMagenta, kYellow},
    {kYellow, kCyan, kMagenta},
    {kMagenta, kYellow, kCyan},
    {kWhite, kWhite, kWhite},
};

const std::uint32_t centerColors[kCenterColorCount] = {
    0xFFFFFF00, // yellow
    0xFF000000, // black
    0xFF808080, // grey
    0xFFFFFFFF, // white
    0xFF0000FF, // blue
    0xFFFF0000, // red
    0xFF00FF00, // green
    0xFFFF00FF, // magenta
    0xFF00FFFF, // cyan
    0xFF800000, // dark red
    0xFF008000, // dark green
    0xFF000080, // dark blue
    0xFF808000, // olive
    0xFF800080, // purple
    0xFF008080, // teal
};
