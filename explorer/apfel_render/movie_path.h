// The views of a zoom movie: frame k of N lies between a start and a target
// view, with the same zoom factor from each frame to the next and the centre
// moving so that the picture zooms about one fixed point and ends exactly on
// the target. The iteration limit moves evenly from the start's to the
// target's; the colouring is the target's throughout.
//
// Every frame must come out the same on any machine, so the arithmetic uses
// only basic IEEE operations (the C library's exp, log and pow may differ in
// the last bit between builds and processors).
#pragma once

#include "explorer/view/view.h"

class MoviePath {
public:
    // Both regions must be strictly ordered (a region clamped into a reversed
    // one cannot be zoomed through); frameCount >= 1. Throws
    // std::invalid_argument otherwise.
    MoviePath(const MandelbrotView &start, const MandelbrotView &target, int frameCount);

    int frameCount() const { return frameCount_; }

    // The view of frame k, 0 <= k < frameCount: the start for k = 0, the
    // target for the last frame (and the only frame of a one-frame movie).
    MandelbrotView frame(int k) const;

private:
    MandelbrotView start_;
    MandelbrotView target_;
    int frameCount_;
};

// Natural logarithm and exponential from basic operations only, accurate to a
// few units in the last place: the same result on every machine. x > 0 finite
// for movieLog.
double movieLog(double x);
double movieExp(double x);
