// The parameters of one view of the Mandelbrot set (region, iteration limit,
// colouring, overlay switch) with the pixel maps derived from them. This is the
// platform-free half of the explorer window: the window, a command-line renderer
// and the benchmarks all hold or derive from a MandelbrotView.
//
// The fields are public because every command reads and writes them; the member
// functions are the safe ways to change them and keep these invariants:
// maxIterations is within 0..kMaxIterationsCap, the maps match the region and
// the last client size, and the region is strictly ordered (xMin < xMax,
// yMin < yMax) and inside homeRegion.
// The colouring copes with paletteIndex and centerColor out of range (it reduces
// them) but the helpers below never produce such values.
#pragma once

#include <cstdint>
#include <memory>

#include "explorer/colour/depth_colouring.h"
#include "explorer/view/linear_map.h"
#include "explorer/view/region.h"

struct PreciseRegion;
class DeepPicture;

inline constexpr int kInitialMaxIterations = 128;
inline constexpr int kInitialColorMode = 1;

// Upper bound of the iteration limit. Repeated doubling from 128 lands exactly on
// it (128 * 2^17). A single point inside the set then costs 16.7 million
// iterations, far beyond anything worth waiting for on screen, while the value
// stays far below the 32-bit range: 2 * maxIterations (segment limits), the
// doubling key and the step keys can never overflow.
inline constexpr int kMaxIterationsCap = 1 << 24;

// Lowering the limit with the keyboard never goes below this.
inline constexpr int kMinIterationsAfterDecrease = 3;

// Size of a step of the iteration limit keys.
enum class IterationStep {
    coarse, // 32
    fine,   // 1
    factor, // doubling or halving
};

class MandelbrotView {
public:
    double xMin = homeRegion.xMin;
    double xMax = homeRegion.xMax;
    double yMin = homeRegion.yMin;
    double yMax = homeRegion.yMax;
    // Column c stands for xMap(c); row r for yMap(r), row 0 being yMax.
    LinearMap xMap;
    LinearMap yMap;
    int maxIterations = kInitialMaxIterations;
    int colorMode = kInitialColorMode;
    std::uint64_t paletteIndex = 0;
    std::uint64_t centerColor = 0;
    bool doGray = false;
    bool showInfo = true;
    // The colourings beyond the count scale; reset() returns them to none.
    DepthColouring depth;
    // Set only in the deep regime (deep_region.h): the region in full
    // precision, of which the four doubles above are the nearest values.
    // setRegion with doubles returns to the double regime.
    std::shared_ptr<const PreciseRegion> preciseRegion;
    // The reference orbit and tables of a deep picture, made by
    // prepareDeepPicture before the rows are counted.
    std::shared_ptr<const DeepPicture> deepPicture;

    Region region() const { return Region{xMin, xMax, yMin, yMax}; }

    // Clamps each bound of the candidate to homeRegion on its own, then
    // accepts it only if xMin < xMax and yMin < yMax (NaN fails), stores the
    // bounds and updates the maps. A rejected candidate changes nothing; this
    // includes one wholly beyond homeRegion (x from 1 to 2 would clamp to
    // 1..0.5).
    bool setRegion(double newXMin, double newXMax, double newYMin, double newYMax);
    bool setRegion(const Region &r) { return setRegion(r.xMin, r.xMax, r.yMin, r.yMax); }

    // Remembers the client size (negative sizes count as 0) and sets the maps:
    // xMap 0..width onto xMin..xMax, yMap height..0 onto yMin..yMax. A zero size
    // gives infinite factors; nothing is mapped then since there are no pixels.
    void updateMapping(int width, int height);
    // Sets the maps again for the last size given.
    void updateMapping();
    int mappingWidth() const { return width_; }
    int mappingHeight() const { return height_; }

    // Home region, limit 128, colour mode 1, palette 0, centre colour 0, grey
    // off, no depth colouring; showInfo stays as it is.
    void reset();
    // Home region; everything else stays.
    void home();

    // Scaled value 0..255 of a count under the current limit and colour mode.
    double colorModeValue(int count) const;

    // Limits value to 0..kMaxIterationsCap and stores it (a view file may hold
    // anything; negative limits would count nothing just like 0).
    void setMaxIterations(std::int64_t value);
    // + key: doubles (factor), adds 1 (fine) or 32 (coarse), up to the cap.
    void increaseIterations(IterationStep step);
    // - key: halves by an arithmetic shift (factor), subtracts 1 (fine) or 32
    // (coarse), then raises the result to at least kMinIterationsAfterDecrease.
    void decreaseIterations(IterationStep step);

    // Cycling of the colour settings; each result is within its table even if
    // the current value is not.
    void nextCenterColor();     // (centerColor + 1) mod 15
    void previousCenterColor(); // centerColor - 1, from 0 to 14
    void nextPalette();         // (paletteIndex + 1) mod 13
    void previousPalette();     // paletteIndex - 1, from 0 to 12
    void nextColorMode();       // (colorMode + 1) mod 3, remainder of signed division

private:
    int width_ = 0;
    int height_ = 0;
};
