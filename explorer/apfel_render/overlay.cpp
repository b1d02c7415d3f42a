// Overlay texts and their drawing with stb_easy_font, which turns text into
// axis-aligned quads; the quads are filled into the picture, turned by a
// quarter for the bounds along the left and right edges.
#include "explorer/apfel_render/overlay.h"

#include <cmath>
#include <vector>

#include <stb_easy_font.h>

#include "explorer/colour/color_scale.h"
#include "explorer/view/deep_text.h"
#include "explorer/view/view.h"
#include "orvel/core/numbers.h"

namespace {

constexpr std::uint32_t kInk = 0xFF000000;
constexpr std::uint32_t kField = 0xFFFFFFFF;

std::string bound(double value) {
    orvel::NumberBuffer buffer;
    orvel::appendFloat(buffer, value, 0, 12, 0, '.');
    return buffer.terminate();
}

// Maps text coordinates (u along the line, v downwards from its top) to
// picture pixels: origin + u * direction + v * (direction turned clockwise).
struct Placement {
    int originX, originY;
    int dirX, dirY;
};

void plot(Picture &picture, const Placement &at, int u, int v, std::uint32_t color) {
    const int x = at.originX + u * at.dirX - v * at.dirY;
    const int y = at.originY + u * at.dirY + v * at.dirX;
    if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
        picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + x] = color;
}

struct TextSize {
    int width, height;
};

TextSize measure(const std::string &text) {
    std::vector<char> chars(text.begin(), text.end());
    chars.push_back(0);
    // One pixel of field round the glyphs, like a text cell.
    return {stb_easy_font_width(chars.data()) + 2, stb_easy_font_height(chars.data()) + 2};
}

void drawText(Picture &picture, const std::string &text, const Placement &at) {
    std::vector<char> chars(text.begin(), text.end());
    chars.push_back(0);
    const TextSize size = measure(text);
    for (int v = 0; v < size.height; ++v)
        for (int u = 0; u < size.width; ++u)
            plot(picture, at, u, v, kField);
    // stb_easy_font needs about 270 bytes of vertices per character on average
    // and silently drops what does not fit; a digit takes up to 7 quads of 64.
    std::vector<char> vertices(1024 * chars.size());
    const int quads = stb_easy_font_print(1.0f, 1.0f, chars.data(), nullptr, vertices.data(),
                                          static_cast<int>(vertices.size()));
    struct Vertex {
        float x, y, z;
        unsigned char color[4];
    };
    const Vertex *vertex = reinterpret_cast<const Vertex *>(vertices.data());
    for (int q = 0; q < quads; ++q, vertex += 4) {
        const int u0 = static_cast<int>(std::floor(vertex[0].x)), v0 = static_cast<int>(std::floor(vertex[0].y));
        const int u1 = static_cast<int>(std::floor(vertex[2].x)), v1 = static_cast<int>(std::floor(vertex[2].y));
        for (int v = v0; v < v1; ++v)
            for (int u = u0; u < u1; ++u)
                plot(picture, at, u, v, kInk);
    }
}

} // namespace

OverlayTexts makeOverlayTexts(const MandelbrotView &view, std::int32_t elapsedMs) {
    OverlayTexts texts;
    texts.lines[0] = std::to_string(elapsedMs) + "ms Hello world";
    texts.lines[1] = std::to_string(view.maxIterations);
    texts.lines[2] = colorModeName(view.colorMode);
    // The depth colouring, when one is in use, after the mode it curves.
    if (view.depth.inUse())
        texts.lines[2] += ", " + depthColouringName(view.depth);
    texts.lines[3] = view.doGray ? "Graustufen" : std::to_string(view.paletteIndex);
    texts.lines[4] = std::to_string(view.centerColor);
    texts.xMin = bound(view.xMin);
    texts.xMax = bound(view.xMax);
    texts.yMin = bound(view.yMin);
    texts.yMax = bound(view.yMax);
    if (view.preciseRegion) {
        DeepBoundTexts deep = overlayBoundTexts(*view.preciseRegion);
        texts.xMin = deep.xMin;
        texts.xMax = deep.xMax;
        texts.yMin = deep.yMin;
        texts.yMax = deep.yMax;
    }
    return texts;
}

void drawOverlay(Picture &picture, const OverlayTexts &texts) {
    for (int line = 0; line < 5; ++line)
        drawText(picture, texts.lines[line], Placement{5, 5 + 15 * line, 1, 0});
    const int w = picture.width, h = picture.height;
    const TextSize left = measure(texts.xMin), right = measure(texts.xMax);
    const TextSize top = measure(texts.yMax), bottom = measure(texts.yMin);
    // xMin reads upwards along the left edge, xMax downwards along the right
    // edge, both centred; yMax and yMin are centred at the top and bottom.
    drawText(picture, texts.xMin, Placement{0, h / 2 + left.width / 2, 0, -1});
    drawText(picture, texts.xMax, Placement{w - 1, h / 2 - right.width / 2, 0, 1});
    drawText(picture, texts.yMax, Placement{w / 2 - top.width / 2, 0, 1, 0});
    drawText(picture, texts.yMin, Placement{w / 2 - bottom.width / 2, h - bottom.height, 1, 0});
}
