// Laying a frame over a keyframe. A frame of a keyframe movie shows a region
// at most a factor of 2 deeper than the keyframe before it, so each frame
// pixel covers one to two keyframe pixels per side; it takes the average of
// the keyframe's colours under it, weighted by the area each one covers. The
// deeper keyframe, laid into the centre of the shallower one, serves every
// frame pixel that lies wholly inside it, so detail comes from the sharpest
// picture that holds it.
#pragma once

#include <cstdint>
#include <vector>

// Where a frame's pixels fall on one axis of a keyframe: frame pixel i
// covers the keyframe's pixels origin + i * step up to origin + (i + 1) * step.
struct AxisSpan {
    double origin = 0;
    double step = 1;
};

// The frame's span on a keyframe axis of n pixels, when the frame is zoomed
// in by `zoom` (which may be below 1) from the keyframe about the point at
// share `fixed` of the axis, and the keyframe has `scale` pixels per frame
// pixel at zoom 1.
AxisSpan spanAt(double fixed, int n, double zoom, double scale);

// The box filter of one axis: for every output pixel, the source pixels under
// it and how much of each it covers.
class AxisTaps {
public:
    AxisTaps(const AxisSpan &span, int outputs, int sourceSize);

    int first(int i) const { return first_[i]; }
    int count(int i) const { return start_[i + 1] - start_[i]; }
    const double *weights(int i) const { return weights_.data() + start_[i]; }
    // Whether output pixel i lies wholly within the source.
    bool inside(int i) const { return inside_[i] != 0; }

private:
    std::vector<int> first_;
    std::vector<int> start_;
    std::vector<double> weights_;
    std::vector<unsigned char> inside_;
};

// The area-weighted average of source's 0xAARRGGBB pixels (width `stride`)
// under output pixel (column, row), each channel rounded to nearest; the top
// byte is 0xFF.
std::uint32_t boxAverage(const std::uint32_t *source, int stride, const AxisTaps &x, int column, const AxisTaps &y,
                         int row);
