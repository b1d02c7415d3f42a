// A deliberately plain second computation of a picture for the tests.
#include "explorer/window/support/reference_picture.h"

#include "explorer/picture/color_context.h"
#include "explorer/kernel/escape_time.h"
#include "explorer/view/view.h"

ReferencePicture referencePicture(const MandelbrotView &view, int width, int height)
{
    ReferencePicture reference;
    reference.width = width;
    reference.height = height;
    ColorContext colors;
    colors.prepare(view);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int count = escapeTime(view.xMap(column), view.yMap(row), view.maxIterations);
            reference.counts.push_back(count);
            reference.pixels.push_back(colors.pixelColor(count));
        }
    }
    return reference;
}

int differingPixels(const std::uint32_t *picture, const ReferencePicture &reference, int left, int top, int right,
                    int bottom)
{
    int differing = 0;
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * reference.width + column;
            if (picture[index] != reference.pixels[index])
                ++differing;
        }
    return differing;
}
