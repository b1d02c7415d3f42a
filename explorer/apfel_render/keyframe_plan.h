// A keyframe movie renders one picture per zoom factor of at most 2 instead of
// every frame, and makes the frames from them afterwards. The plan is what the
// two steps share: how many keyframes, how far apart, where the point that
// stays in place lies in every picture, and what each keyframe must hold.
// The rendering tasks write it into the keyframe folder (keyframes.txt), the
// assembly reads it, so the assembly needs nothing but that folder.
//
// Keyframes are twice the frame size in each direction: a frame is never
// more than a factor of 2 deeper than the keyframe it is made from, so every
// frame pixel still covers at least one keyframe pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MandelbrotView;

inline constexpr int kKeyframeScale = 2;
inline constexpr const char *kKeyframePlanFile = "keyframes.txt";

struct KeyframePlan {
    int frameWidth = 0, frameHeight = 0; // keyframes are kKeyframeScale times that
    int keyframes = 0;                   // >= 2: the start, ..., the target
    // The zoom factor from one keyframe to the next on each axis (> 1).
    double zoomX = 2.0, zoomY = 2.0;
    // The point that stays in place, as a share of every picture's width from
    // the left and of its height from the top.
    double fixedX = 0.5, fixedY = 0.5;
    // Per keyframe: its iteration limit and a digest of its exact view text,
    // which the keyframe's PNG must carry.
    std::vector<int> limits;
    std::vector<std::uint64_t> viewDigests;

    int keyframeWidth() const { return frameWidth * kKeyframeScale; }
    int keyframeHeight() const { return frameHeight * kKeyframeScale; }
    // Zoom factors of 2 from the start to the target on the x axis.
    double doublings() const;

    // The text of keyframes.txt; parse reads it back (none when the text is
    // not one, damaged or cut short).
    std::string text() const;
    static std::optional<KeyframePlan> parse(const std::string &text);
};

// 64-bit FNV-1a: a keyframe is recognised by its view text's digest.
std::uint64_t viewDigest(const std::string &viewText);

// The plan of a zoom from start to target with frames of width x height.
// Throws std::runtime_error when the target is not smaller than the start on
// both axes (keyframes only zoom in).
KeyframePlan planKeyframes(const MandelbrotView &start, const MandelbrotView &target, int width, int height);

// Writes plan.text() to path unless it holds that already, through a
// temporary file (output_commit.h). Throws std::runtime_error.
void writeKeyframePlan(const std::string &path, const KeyframePlan &plan);

// "keyframe-%06d" + extension.
std::string keyframeFileName(int keyframe, const char *extension);
