// Frames and tiles: pick the pictures, skip the complete ones (those that
// carry this run's view and stamp), render the rest one after the other with
// all threads, write them under temporary names and rename them.
#include "explorer/apfel_render/batch_render.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "explorer/apfel_render/area_render.h"
#include "explorer/apfel_render/keyframe_plan.h"
#include "explorer/apfel_render/movie_path.h"
#include "explorer/apfel_render/movie_reference.h"
#include "explorer/apfel_render/npy_file.h"
#include "explorer/apfel_render/orbit_file.h"
#include "explorer/apfel_render/memory_message.h"
#include "explorer/apfel_render/output_stamp.h"
#include "explorer/apfel_render/png_file.h"
#include "explorer/apfel_render/preview_range.h"
#include "explorer/apfel_render/tile_grid.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/regular_file.h"
#include "explorer/viewfile/view_any_file.h"
#include "explorer/viewfile/view_png.h"

namespace fs = std::filesystem;

namespace {

// Frames along a movie's path whose previews make its colour range.
constexpr int kMoviePreviews = 8;

void makeFolder(const std::string &folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
        throw std::runtime_error("cannot create the output folder \"" + folder + "\"" +
                                 (error ? ": " + error.message() : std::string()));
}

// One picture of a batch and the files it goes to.
struct Output {
    std::string name; // for the log
    std::string png;
    std::string npy; // empty: no counts
};

// What a run finds where an output goes.
enum class Found {
    nothing,
    complete, // what this run would write: skipped
    stale,    // something else (another render's picture, a damaged file): replaced
};

Found look(const Output &output, const MandelbrotView &view, const PictureArea &area, OutputStamp stamp) {
    // Counts are taken only from a render that wrote them with its picture.
    stamp.counts = !output.npy.empty();
    const bool pngThere = fileKind(output.png) != FileKind::missing;
    if (!pngThere)
        return Found::nothing;
    const bool pngCurrent =
        carriesStamp(output.png, area.width, area.height, exactViewText(view).c_str(), stamp);
    if (pngCurrent && (output.npy.empty() || fileKind(output.npy) == FileKind::regular))
        return Found::complete;
    return Found::stale;
}

// Writes the counts first: the picture under its final name then means the
// whole output is there, even to a reader that only looks at PNGs. The PNG
// carries the view of the whole picture, so a frame or tile opens as its view,
// and the stamp, so that a later run knows what it holds.
void writeOutput(const Output &output, const Picture &picture, const MandelbrotView &view, OutputStamp stamp,
                 unsigned threads) {
    std::string error;
    stamp.counts = !output.npy.empty();
    if (stamp.counts && !writeNpyFile(output.npy, picture.width, picture.height, picture.counts.data(), error))
        throw std::runtime_error(error);
    if (!writePngFile(output.png, picture, view, error, {{kStampPngKeyword, stamp.text()}}, threads))
        throw std::runtime_error(error);
}

// Renders one output unless it is complete; returns whether it replaced a
// stale one. range: the movie's automatic colour range, if it has one.
// A deep view is counted on the orbit that reference() gives, which is asked
// for only when a picture is to be rendered.
template <typename Reference>
bool renderOutput(const Output &output, const MandelbrotView &view, const PictureArea &area,
                  const OutputStamp &stamp, unsigned threads, std::ostream &out, Reference reference,
                  const std::vector<double> *range = nullptr) {
    const Found found = look(output, view, area, stamp);
    if (found == Found::complete) {
        out << output.name << ": already complete\n";
        out.flush();
        return false;
    }
    const DeepPicture *deep =
        view.preciseRegion ? reference(view, area.wholeWidth * stamp.samples, area.wholeHeight * stamp.samples)
                           : nullptr;
    const auto started = std::chrono::steady_clock::now();
    Picture picture;
    try {
        renderArea(view, area, stamp.samples, threads, picture, nullptr, range, deep);
    } catch (const std::bad_alloc &) {
        throw std::runtime_error(output.name + ": " +
                                 notEnoughMemory(pictureBytes(area.width, area.height) *
                                                     static_cast<std::uint64_t>(stamp.samples > 1 ? 2 : 1),
                                                 "to render a picture of " + pixelSize(area.width, area.height)));
    }
    writeOutput(output, picture, view, stamp, threads);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    out << output.name << ": rendered in " << ms << " ms"
        << (found == Found::stale ? ", replacing a file that was not this render's" : "") << "\n";
    out.flush();
    return found == Found::stale;
}

void reportReplaced(int replaced, const char *what, std::ostream &out) {
    if (replaced > 0)
        out << "replaced " << replaced << " " << what << (replaced == 1 ? " that was" : "s that were")
            << " not this render's (another view, size or colouring, or incomplete)\n";
}

MoviePath moviePath(const MandelbrotView &start, const MandelbrotView &target, int frames) {
    try {
        return MoviePath(start, target, frames);
    } catch (const std::invalid_argument &e) {
        throw std::runtime_error(e.what());
    }
}

// The movie's one reference orbit, loaded from the output folder or computed
// when the first deep frame needs it (the run says what it took), and the
// tables of its frames.
class LazyMovieReference {
public:
    LazyMovieReference(const MoviePath &path, const std::string &folder, std::ostream &out)
        : path_(path), folder_(folder), out_(out) {}

    const DeepPicture *operator()(const MandelbrotView &frame, int sampleWidth, int sampleHeight) {
        try {
            if (!tables_) {
                const std::optional<OrbitRequest> request = movieOrbitRequest(path_);
                if (!request)
                    return nullptr;
                tables_ = std::make_unique<MovieTables>(loadOrComputeOrbit(folder_, *request, out_));
            }
            return &tables_->forFrame(frame, sampleWidth, sampleHeight);
        } catch (const std::bad_alloc &) {
            const int limit = std::max(path_.start().maxIterations, path_.target().maxIterations);
            throw std::runtime_error(notEnoughMemory(kDeepBytesPerIteration * (static_cast<std::uint64_t>(limit) + 1),
                                                     "for the movie's reference orbit of " + std::to_string(limit) +
                                                         " iterations"));
        }
    }

private:
    const MoviePath &path_;
    const std::string folder_;
    std::ostream &out_;
    std::unique_ptr<MovieTables> tables_;
};

std::string inFolder(const std::string &folder, const std::string &name) {
    return (fs::path(folder) / name).string();
}

} // namespace

std::string frameFileName(int frame, const char *extension) {
    char name[64];
    std::snprintf(name, sizeof name, "frame-%06d%s", frame, extension);
    return name;
}

MandelbrotView loadBatchView(const std::string &file) {
    MandelbrotView view;
    bool accepted = false;
    try {
        accepted = loadViewFromAnyFile(view, orvel::STRING(file.c_str()));
    } catch (const std::exception &e) {
        throw std::runtime_error("cannot read view file \"" + file + "\": " + e.what());
    }
    if (!accepted)
        throw std::runtime_error("view file \"" + file +
                                 "\" holds no valid view (an \"area\" element with ordered bounds)");
    return view;
}

namespace {

// The view options change a movie's target, whose colouring the whole movie
// has.
void applyViewOptions(const RenderRequest &request, MandelbrotView &target) {
    if (request.maxIterations)
        target.setMaxIterations(*request.maxIterations);
    if (request.colorMode)
        target.colorMode = *request.colorMode;
    if (request.paletteIndex)
        target.paletteIndex = *request.paletteIndex;
    if (request.centerColor)
        target.centerColor = *request.centerColor;
    if (request.gray)
        target.doGray = true;
    applyColouringOptions(request, target.depth);
}

} // namespace

void renderMovieFrames(const RenderRequest &request, unsigned threads, std::ostream &out) {
    const MandelbrotView start =
        request.movie->startFile.empty() ? MandelbrotView() : loadBatchView(request.movie->startFile);
    MandelbrotView target = loadBatchView(request.movie->targetFile);
    applyViewOptions(request, target);

    const MoviePath path = moviePath(start, target, request.frames);
    const std::vector<int> frames = selectedFrames(request.frameRange, request.frames);
    // A share of a job array may have no frame when there are more tasks
    // than frames; a range the user typed that holds none is a mistake.
    if (frames.empty() && request.frameRange.kind == FrameSelection::Kind::range)
        throw std::runtime_error("the frame range " + std::to_string(request.frameRange.first) + "-" +
                                 std::to_string(request.frameRange.last) + " holds no frame of a movie of " +
                                 std::to_string(request.frames) + " frames (0-" + std::to_string(request.frames - 1) +
                                 ")");
    // One range for the whole movie, from previews spread along its path:
    // every task computes the same one, and no frame flickers.
    std::vector<double> range;
    if (target.depth.scale == ColourScale::automatic) {
        std::vector<MandelbrotView> previews;
        const int samples = request.frames < kMoviePreviews ? request.frames : kMoviePreviews;
        for (int i = 0; i < samples; ++i)
            previews.push_back(path.frame(samples > 1 ? static_cast<int>(static_cast<long long>(i) *
                                                                         (request.frames - 1) / (samples - 1))
                                                      : request.frames - 1));
        range = previewRange(previews, request.width, request.height, threads);
    }
    makeFolder(request.outputFile);
    const PictureArea area = wholePicture(request.width, request.height);
    OutputStamp stamp;
    stamp.width = request.width;
    stamp.height = request.height;
    stamp.samples = request.supersample;
    int replaced = 0;
    LazyMovieReference reference(path, request.outputFile, out);
    for (const int k : frames) {
        Output output;
        output.name = frameFileName(k, ".png");
        output.png = inFolder(request.outputFile, output.name);
        if (request.counts)
            output.npy = inFolder(request.outputFile, frameFileName(k, ".npy"));
        replaced +=
            renderOutput(output, path.frame(k), area, stamp, threads, out, std::ref(reference), &range) ? 1 : 0;
    }
    reportReplaced(replaced, "frame", out);
}

void renderPosterTile(const RenderRequest &request, const MandelbrotView &view, unsigned threads, std::ostream &out) {
    const TileGrid &grid = *request.tileGrid;
    const PictureArea area = tileArea(grid, request.tileIndex, request.width, request.height);
    makeFolder(request.outputFile);
    Output output;
    output.name = tileFileName(grid, request.tileIndex);
    output.png = inFolder(request.outputFile, output.name);
    if (request.counts)
        output.npy = inFolder(request.outputFile, tileFileName(grid, request.tileIndex, ".npy"));
    OutputStamp stamp;
    stamp.width = request.width;
    stamp.height = request.height;
    stamp.samples = request.supersample;
    stamp.grid = grid;
    stamp.tile = request.tileIndex;
    // A tile is counted on the orbit of the whole poster's centre, as the
    // picture in one piece is, which the first tile task stores in the folder
    // for the others; its table reaches the whole poster (deepPictureOn).
    std::shared_ptr<const DeepPicture> orbit;
    const auto posterReference = [&](const MandelbrotView &deep, int, int) -> const DeepPicture * {
        const PreciseRegion &region = *deep.preciseRegion;
        const OrbitRequest orbitRequest{(region.xMin + region.xMax) / 2, (region.yMin + region.yMax) / 2,
                                        gridBits(region) + 64, deep.maxIterations};
        try {
            orbit = loadOrComputeOrbit(request.outputFile, orbitRequest, out);
        } catch (const std::bad_alloc &) {
            throw std::runtime_error(notEnoughMemory(
                kDeepBytesPerIteration * (static_cast<std::uint64_t>(deep.maxIterations) + 1),
                "for the poster's reference orbit of " + std::to_string(deep.maxIterations) + " iterations"));
        }
        return orbit.get();
    };
    reportReplaced(renderOutput(output, view, area, stamp, threads, out, posterReference) ? 1 : 0, "tile", out);
}

// Keyframes are the frames of a shorter movie along the same zoom, one per
// factor of at most 2, rendered at twice the size with their counts, which
// the assembly colours with each frame's own limit.
void renderMovieKeyframes(const RenderRequest &request, unsigned threads, std::ostream &out) {
    const MandelbrotView start =
        request.movie->startFile.empty() ? MandelbrotView() : loadBatchView(request.movie->startFile);
    MandelbrotView target = loadBatchView(request.movie->targetFile);
    applyViewOptions(request, target);
    const DepthColouring &colouring = target.depth;
    if (colouring.smooth || colouring.distance || colouring.slope || colouring.scale == ColourScale::automatic)
        throw std::runtime_error("keyframe movies are coloured from the keyframes' counts alone: smooth, distance, "
                                 "slope and automatic-range colourings cannot be used with --keyframes");

    const KeyframePlan plan = planKeyframes(start, target, request.width, request.height);
    const MoviePath path = moviePath(start, target, plan.keyframes);
    const std::vector<int> keyframes = selectedFrames(request.frameRange, plan.keyframes);
    if (keyframes.empty() && request.frameRange.kind == FrameSelection::Kind::range)
        throw std::runtime_error("the keyframe range " + std::to_string(request.frameRange.first) + "-" +
                                 std::to_string(request.frameRange.last) + " holds none of the movie's " +
                                 std::to_string(plan.keyframes) + " keyframes (0-" +
                                 std::to_string(plan.keyframes - 1) + ")");
    makeFolder(request.outputFile);
    writeKeyframePlan(inFolder(request.outputFile, kKeyframePlanFile), plan);
    out << "keyframe movie: " << plan.keyframes << " keyframes of " << plan.keyframeWidth() << "x"
        << plan.keyframeHeight() << "\n";
    const PictureArea area = wholePicture(plan.keyframeWidth(), plan.keyframeHeight());
    OutputStamp stamp;
    stamp.width = area.width;
    stamp.height = area.height;
    int replaced = 0;
    LazyMovieReference reference(path, request.outputFile, out);
    for (const int k : keyframes) {
        Output output;
        output.name = keyframeFileName(k, ".png");
        output.png = inFolder(request.outputFile, output.name);
        output.npy = inFolder(request.outputFile, keyframeFileName(k, ".npy"));
        replaced += renderOutput(output, path.frame(k), area, stamp, threads, out, std::ref(reference)) ? 1 : 0;
    }
    reportReplaced(replaced, "keyframe", out);
}
