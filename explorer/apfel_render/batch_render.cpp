// Frames and tiles: pick the pictures, skip the complete ones, render the rest
// one after the other with all threads, write them under temporary names and
// rename them.
#include "explorer/apfel_render/batch_render.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "explorer/apfel_render/area_render.h"
#include "explorer/apfel_render/movie_path.h"
#include "explorer/apfel_render/npy_file.h"
#include "explorer/apfel_render/output_commit.h"
#include "explorer/apfel_render/png_file.h"
#include "explorer/apfel_render/preview_range.h"
#include "explorer/apfel_render/tile_grid.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/view_any_file.h"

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

bool complete(const Output &output) {
    return outputExists(output.png) && (output.npy.empty() || outputExists(output.npy));
}

// Writes the counts first: the picture under its final name then means the
// whole output is there, even to a reader that only looks at PNGs. The PNG
// carries the view of the whole picture, so a frame or tile opens as its view.
void writeOutput(const Output &output, const Picture &picture, const MandelbrotView &view) {
    std::string error;
    if (!output.npy.empty()) {
        PendingFile npy(output.npy);
        if (!writeNpyFile(npy.temporaryPath(), picture.width, picture.height, picture.counts.data(), error))
            throw std::runtime_error(error);
        npy.commit();
    }
    PendingFile png(output.png);
    if (!writePngFile(png.temporaryPath(), picture, view, error))
        throw std::runtime_error(error);
    png.commit();
}

void renderOutput(const Output &output, const MandelbrotView &view, const PictureArea &area, int samples,
                  unsigned threads, std::ostream &out, const std::vector<double> *range = nullptr) {
    if (complete(output)) {
        out << output.name << ": already complete\n";
        out.flush();
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    Picture picture;
    renderArea(view, area, samples, threads, picture, nullptr, range);
    writeOutput(output, picture, view);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    out << output.name << ": rendered in " << ms << " ms\n";
    out.flush();
}

MoviePath moviePath(const MandelbrotView &start, const MandelbrotView &target, int frames) {
    try {
        return MoviePath(start, target, frames);
    } catch (const std::invalid_argument &e) {
        throw std::runtime_error(e.what());
    }
}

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

void renderMovieFrames(const RenderRequest &request, unsigned threads, std::ostream &out) {
    const MandelbrotView start =
        request.movie->startFile.empty() ? MandelbrotView() : loadBatchView(request.movie->startFile);
    MandelbrotView target = loadBatchView(request.movie->targetFile);
    // Frames are interpolated in doubles; deep endpoints would come out as
    // flat blocks, so they are refused.
    if (start.preciseRegion || target.preciseRegion)
        throw std::runtime_error("--movie works only between views within double precision; a deeper view was given");
    // The view options change the target, whose colouring the whole movie has.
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

    const MoviePath path = moviePath(start, target, request.frames);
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
    for (const int k : selectedFrames(request.frameRange, request.frames)) {
        Output output;
        output.name = frameFileName(k, ".png");
        output.png = inFolder(request.outputFile, output.name);
        if (request.counts)
            output.npy = inFolder(request.outputFile, frameFileName(k, ".npy"));
        renderOutput(output, path.frame(k), area, request.supersample, threads, out, &range);
    }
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
    renderOutput(output, view, area, request.supersample, threads, out);
}
