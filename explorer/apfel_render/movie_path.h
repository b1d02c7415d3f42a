// The views of a zoom movie: frame k of N lies between a start and a target
// view, with the same zoom factor from each frame to the next and the centre
// moving so that the picture zooms about one fixed point and ends exactly on
// the target. The iteration limit moves evenly from the start's to the
// target's; the colouring is the target's throughout.
//
// Every frame must come out the same on any machine, so the arithmetic uses
// only basic IEEE operations (the C library's exp, log and pow may differ in
// the last bit between builds and processors).
//
// When the start or the target is deep, the frames are computed in full
// precision (the zoom factor of frame k to a double's accuracy, every edge
// exactly from it), so that frames far below double precision still land on
// their place; frames above the deep threshold come out as double-regime
// views. Between two double-regime views the frames are those of the double
// arithmetic, as they always were.
#pragma once

#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"

class MoviePath {
public:
    // Both regions must be strictly ordered (a region clamped into a reversed
    // one cannot be zoomed through); frameCount >= 1. Throws
    // std::invalid_argument otherwise.
    MoviePath(const MandelbrotView &start, const MandelbrotView &target, int frameCount);

    int frameCount() const { return frameCount_; }
    const MandelbrotView &start() const { return start_; }
    const MandelbrotView &target() const { return target_; }

    // The view of frame k, 0 <= k < frameCount: the start for k = 0, the
    // target for the last frame (and the only frame of a one-frame movie).
    MandelbrotView frame(int k) const;

    // Whether the frames are computed in full precision.
    bool deep() const { return deep_; }

    // The point that stays in place, in full precision; on an axis whose
    // width does not change (a pan, which has no such point) the target's
    // centre.
    DeepReal fixedX() const;
    DeepReal fixedY() const;

private:
    MandelbrotView start_;
    MandelbrotView target_;
    int frameCount_;
    bool deep_ = false;
    PreciseRegion startRegion_;
    PreciseRegion targetRegion_;
};

// Natural logarithm and exponential from basic operations only, accurate to a
// few units in the last place: the same result on every machine. x > 0 finite
// for movieLog.
double movieLog(double x);
double movieExp(double x);
