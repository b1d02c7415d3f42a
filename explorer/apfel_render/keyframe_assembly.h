// The assembly step of a keyframe movie: every frame is made from the two
// keyframes around it (keyframe_plan.h, keyframe_resample.h), so a movie of
// thousands of frames costs the rendering of one keyframe per zoom factor of 2
// and a resampling per frame. The keyframes' counts are coloured with each
// frame's own iteration limit, which moves along the zoom, so the colours
// change smoothly instead of jumping where one keyframe takes over from the
// next. The zoom runs at a constant speed in log scale.
//
// It streams: at most two keyframes and one frame are in memory at a time,
// however long the movie.
#pragma once

#include <ostream>
#include <string>

struct KeyframePlan;

// Where frame n of `frames` lies on the zoom: between keyframe `keyframe`
// and the next, `share` (0 <= share < 1) of the way, in log scale; the last
// frame is the last keyframe.
struct FramePlace {
    int keyframe = 0;
    double share = 0;
};
FramePlace framePlace(int n, int frames, int keyframes);

// Frames of the movie at fps with secondsPerDoubling seconds per zoom factor
// of 2, the first on the first keyframe and the last on the last.
int assembledFrameCount(const KeyframePlan &plan, double fps, double secondsPerDoubling);

// The iteration limit of a frame, moving evenly between the keyframes' limits.
int limitAt(const KeyframePlan &plan, const FramePlace &place);

// Makes frame-%06d.png in frameFolder from the keyframes in keyframeFolder.
// Every keyframe is checked before any frame is written; throws
// std::runtime_error naming what is missing, foreign or incomplete.
void assembleKeyframeMovie(const std::string &keyframeFolder, double fps, double secondsPerDoubling,
                           const std::string &frameFolder, std::ostream &out);
