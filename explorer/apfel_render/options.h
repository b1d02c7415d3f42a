// The command line of the headless renderer, parsed into a request. Parsing
// only checks the arguments themselves; reading the view file and rendering are
// the tool's business (render_tool.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "explorer/apfel_render/frame_selection.h"
#include "explorer/apfel_render/tile_grid.h"
#include "explorer/colour/depth_colouring.h"
#include "explorer/view/region.h"
#include "explorer/kernel/row_kernel.h"

// A command line that cannot be carried out; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ProgressMode { automatic, on, off };

struct RenderRequest {
    bool help = false;
    std::string viewFile; // empty: start from the initial view
    std::string outputFile; // empty: no PNG (only with countsFile)
    int width = 800;
    int height = 600;
    std::optional<unsigned> threads; // none: one per processor
    bool overlay = false;
    ProgressMode progress = ProgressMode::automatic;
    std::optional<RowKernel> kernel; // none: the fastest the processor has

    // View settings; each given one replaces the view file's value.
    std::optional<Region> region;
    // The four numbers of --view as given, for a region deeper than doubles.
    std::array<std::string, 4> regionText;
    std::optional<int> maxIterations;
    std::optional<int> colorMode;
    std::optional<std::uint64_t> paletteIndex;
    std::optional<std::uint64_t> centerColor;
    bool gray = false;
    // Depth colouring choices; each given one replaces the view file's.
    std::optional<ColourScale> scale;
    std::optional<double> density;
    std::optional<double> phase;
    bool logCount = false;
    bool smooth = false;
    bool distanceColour = false;
    bool slope = false;
    std::optional<double> lightAngle;
    std::optional<double> lightHeight;

    // Samples per pixel side; the pixel is the average of samples^2 colours.
    int supersample = 1;
    // Write the counts as .npy too: to countsFile for one picture, beside
    // each frame or tile for movies and tiles.
    bool counts = false;
    std::string countsFile;
    // The extras as float32 .npy files (one picture only).
    std::string smoothFile;
    std::string distanceFile;

    // Batch modes (at most one); outputFile is then the output folder.
    struct Movie {
        std::string startFile; // empty: the initial view
        std::string targetFile;
    };
    std::optional<Movie> movie;
    int frames = 0;
    FrameSelection frameRange;
    std::optional<TileGrid> tileGrid;
    int tileIndex = 0;
    // Stitching: the folder of the tiles; outputFile is the poster.
    std::string stitchFolder;

    // Keyframe movies (keyframe_plan.h): --keyframes renders the keyframes of
    // --movie instead of its frames; --assemble makes the frames from them.
    bool keyframes = false;
    std::string assembleFolder; // outputFile is then the frame folder
    double fps = 0;
    double secondsPerDoubling = 0;

    // Minibrot modes (minibrot_tool.h): no picture, outputFile not needed.
    bool findMinibrot = false;
    std::string diveDepth; // the text of --dive DEPTH, a positive number
    std::string writeView; // --write-view FILE.Apfel
    double frameFactor = 4.0; // --frame F: the framed region's side in sizes
};

// Largest picture the renderer accepts, in pixels (about 1.2 GB of buffers).
inline constexpr std::int64_t kMaxRenderPixels = 100'000'000;
// Frame numbers have six digits in the file names.
inline constexpr int kMaxFrames = 1'000'000;
// Rows or columns of a tile grid.
inline constexpr int kMaxTileSide = 1000;

// Puts the depth colouring choices of the request into colouring.
void applyColouringOptions(const RenderRequest &request, DepthColouring &colouring);

// args excludes the program name. Throws UsageError.
RenderRequest parseRenderArguments(const std::vector<std::string> &args);

// The text of --help.
const char *renderUsage();
