// Assembly: check the folder, then walk the frames in order, keeping the two
// keyframes the current frames lie between, colouring them with the frame's
// limit and laying the frame over them.
#include "explorer/apfel_render/keyframe_assembly.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "explorer/apfel_render/batch_render.h"
#include "explorer/apfel_render/keyframe_plan.h"
#include "explorer/apfel_render/keyframe_resample.h"
#include "explorer/apfel_render/memory_message.h"
#include "explorer/apfel_render/movie_path.h"
#include "explorer/apfel_render/npy_counts_reader.h"
#include "explorer/apfel_render/options.h"
#include "explorer/apfel_render/output_stamp.h"
#include "explorer/apfel_render/png_file.h"
#include "explorer/picture/color_context.h"
#include "explorer/picture/row.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/regular_file.h"
#include "explorer/viewfile/view_png.h"

namespace fs = std::filesystem;

namespace {

std::string inFolder(const std::string &folder, const std::string &name) {
    return (fs::path(folder) / name).string();
}

KeyframePlan loadPlan(const std::string &folder) {
    const std::string path = inFolder(folder, kKeyframePlanFile);
    if (fileKind(path) != FileKind::regular)
        throw std::runtime_error("\"" + folder + "\" holds no keyframe movie (no " + kKeyframePlanFile +
                                 "); render its keyframes with --movie ... --keyframes -o \"" + folder + "\"");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::optional<KeyframePlan> plan = KeyframePlan::parse(text.str());
    if (!plan)
        throw std::runtime_error("\"" + path + "\" is damaged or not a keyframe plan");
    return *plan;
}

// What is wrong with keyframe k, or nothing.
std::string keyframeProblem(const std::string &folder, const KeyframePlan &plan, int k) {
    const std::string name = keyframeFileName(k, ".png");
    const std::string png = inFolder(folder, name);
    if (fileKind(png) == FileKind::missing)
        return name + " is missing";
    std::ifstream in(png, std::ios::binary);
    PngHead head;
    if (!in || !readPngHead(in, head))
        return name + " is not a PNG";
    const PngTextChunk *view = head.find(kViewPngKeyword);
    const PngTextChunk *stampText = head.find(kStampPngKeyword);
    const std::optional<OutputStamp> stamp =
        stampText && stampText->intact ? parseOutputStamp(stampText->text) : std::nullopt;
    if (!view || !view->intact || viewDigest(view->text) != plan.viewDigests[k] || !stamp ||
        head.width != static_cast<std::uint32_t>(plan.keyframeWidth()) ||
        head.height != static_cast<std::uint32_t>(plan.keyframeHeight()) || stamp->width != plan.keyframeWidth() ||
        stamp->height != plan.keyframeHeight() || stamp->grid)
        return name + " is not keyframe " + std::to_string(k) + " of this movie (another view or size)";
    if (!stamp->counts || !npyCountsComplete(inFolder(folder, keyframeFileName(k, ".npy")),
                                             plan.keyframeWidth(), plan.keyframeHeight()))
        return keyframeFileName(k, ".npy") + " is missing or incomplete";
    return {};
}

void checkKeyframes(const std::string &folder, const KeyframePlan &plan) {
    std::vector<std::string> problems;
    for (int k = 0; k < plan.keyframes; ++k) {
        const std::string problem = keyframeProblem(folder, plan, k);
        if (!problem.empty())
            problems.push_back(problem);
    }
    if (problems.empty())
        return;
    std::string message = std::to_string(problems.size()) + " of the " + std::to_string(plan.keyframes) +
                          " keyframes in \"" + folder + "\" cannot be used: ";
    constexpr std::size_t kShown = 5;
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i)
        message += (i ? "; " : "") + problems[i];
    if (problems.size() > kShown)
        message += "; ...";
    throw std::runtime_error(message + " (render the keyframes again: complete ones are skipped)");
}

// One keyframe in memory: its counts, and its colours for the limit they
// were last coloured with.
struct LoadedKeyframe {
    int index = -1;
    std::vector<int> counts;
    std::vector<std::uint32_t> pixels;
    int colouredLimit = -1;
};

class KeyframeWindow {
public:
    KeyframeWindow(const std::string &folder, const KeyframePlan &plan, MandelbrotView colouring)
        : folder_(folder), plan_(plan), colouring_(std::move(colouring)) {}

    // Keyframe k coloured with limit; k and k + 1 never share a slot.
    const std::vector<std::uint32_t> &coloured(int k, int limit) {
        LoadedKeyframe &slot = slots_[k % 2];
        const int width = plan_.keyframeWidth(), height = plan_.keyframeHeight();
        if (slot.index != k) {
            std::string error;
            if (!readNpyCounts(inFolder(folder_, keyframeFileName(k, ".npy")), width, height, slot.counts, error))
                throw std::runtime_error(error);
            slot.index = k;
            slot.colouredLimit = -1;
        }
        if (slot.colouredLimit != limit) {
            // The keyframe was counted to its own limit: a point that reached
            // that or the frame's limit is in the set at the frame's limit.
            const int own = plan_.limits[k];
            colouring_.setMaxIterations(limit);
            ColorContext colours;
            colours.prepare(colouring_);
            slot.pixels.resize(slot.counts.size());
            std::vector<int> row(width);
            for (int r = 0; r < height; ++r) {
                const int *counts = slot.counts.data() + static_cast<std::size_t>(r) * width;
                for (int c = 0; c < width; ++c)
                    row[c] = counts[c] >= own || counts[c] >= limit ? limit : counts[c];
                std::uint32_t *pixels = slot.pixels.data() + static_cast<std::size_t>(r) * width;
                if (colours.depth.inUse())
                    colorDepthRow(colours, width, row.data(), ExtrasRow{}, pixels);
                else
                    colorRow(colours, width, row.data(), pixels);
            }
            slot.colouredLimit = limit;
        }
        return slot.pixels;
    }

private:
    std::string folder_;
    const KeyframePlan &plan_;
    MandelbrotView colouring_;
    LoadedKeyframe slots_[2];
};

// Lays frame place over its keyframes into picture.
void makeFrame(const KeyframePlan &plan, const FramePlace &place, KeyframeWindow &window, Picture &picture) {
    const int limit = limitAt(plan, place);
    const int kw = plan.keyframeWidth(), kh = plan.keyframeHeight();
    const int width = plan.frameWidth, height = plan.frameHeight;
    const double gx = movieExp(place.share * movieLog(plan.zoomX));
    const double gy = movieExp(place.share * movieLog(plan.zoomY));
    const std::vector<std::uint32_t> &outer = window.coloured(place.keyframe, limit);
    const AxisTaps outerX(spanAt(plan.fixedX, kw, gx, kKeyframeScale), width, kw);
    const AxisTaps outerY(spanAt(plan.fixedY, kh, gy, kKeyframeScale), height, kh);
    if (place.share == 0) {
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                picture.pixels[static_cast<std::size_t>(r) * width + c] =
                    boxAverage(outer.data(), kw, outerX, c, outerY, r);
        return;
    }
    const std::vector<std::uint32_t> &inner = window.coloured(place.keyframe + 1, limit);
    const AxisTaps innerX(spanAt(plan.fixedX, kw, gx / plan.zoomX, kKeyframeScale), width, kw);
    const AxisTaps innerY(spanAt(plan.fixedY, kh, gy / plan.zoomY, kKeyframeScale), height, kh);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            picture.pixels[static_cast<std::size_t>(r) * width + c] =
                innerX.inside(c) && innerY.inside(r) ? boxAverage(inner.data(), kw, innerX, c, innerY, r)
                                                     : boxAverage(outer.data(), kw, outerX, c, outerY, r);
}

} // namespace

FramePlace framePlace(int n, int frames, int keyframes) {
    const int steps = keyframes - 1;
    if (frames < 2 || n >= frames - 1)
        return FramePlace{n >= frames - 1 && frames >= 2 ? steps : 0, 0.0};
    const double t = static_cast<double>(n) * steps / (frames - 1);
    const int k = static_cast<int>(std::floor(t));
    return FramePlace{k, t - k};
}

int assembledFrameCount(const KeyframePlan &plan, double fps, double secondsPerDoubling) {
    const double intervals = std::floor(fps * secondsPerDoubling * plan.doublings() + 0.5);
    if (!(intervals < kMaxFrames))
        throw std::runtime_error("the movie would have more than " + std::to_string(kMaxFrames) + " frames");
    return static_cast<int>(intervals) + 1;
}

int limitAt(const KeyframePlan &plan, const FramePlace &place) {
    const int from = plan.limits[place.keyframe];
    if (place.share == 0)
        return from;
    const int to = plan.limits[place.keyframe + 1];
    return from + static_cast<int>(std::floor(place.share * (to - from) + 0.5));
}

void assembleKeyframeMovie(const std::string &keyframeFolder, double fps, double secondsPerDoubling,
                           const std::string &frameFolder, std::ostream &out) {
    const KeyframePlan plan = loadPlan(keyframeFolder);
    checkKeyframes(keyframeFolder, plan);
    const int frames = assembledFrameCount(plan, fps, secondsPerDoubling);
    // The keyframes carry the movie's colouring in their views.
    const MandelbrotView colouring = loadBatchView(inFolder(keyframeFolder, keyframeFileName(0, ".png")));

    std::error_code error;
    fs::create_directories(frameFolder, error);
    if (error || !fs::is_directory(frameFolder))
        throw std::runtime_error("cannot create the output folder \"" + frameFolder + "\"" +
                                 (error ? ": " + error.message() : std::string()));
    out << "assembling " << frames << " frames of " << plan.frameWidth << "x" << plan.frameHeight << " from "
        << plan.keyframes << " keyframes\n";
    out.flush();
    try {
        KeyframeWindow window(keyframeFolder, plan, colouring);
        Picture picture;
        picture.width = plan.frameWidth;
        picture.height = plan.frameHeight;
        picture.pixels.resize(static_cast<std::size_t>(plan.frameWidth) * plan.frameHeight);
        int reported = -1;
        for (int n = 0; n < frames; ++n) {
            const FramePlace place = framePlace(n, frames, plan.keyframes);
            makeFrame(plan, place, window, picture);
            std::string message;
            if (!writePngFile(inFolder(frameFolder, frameFileName(n, ".png")), picture, message))
                throw std::runtime_error(message);
            if (place.keyframe != reported) {
                out << "keyframe " << place.keyframe << ": from frame " << n << "\n";
                out.flush();
                reported = place.keyframe;
            }
        }
    } catch (const std::bad_alloc &) {
        throw std::runtime_error(notEnoughMemory(
            2 * pictureBytes(plan.keyframeWidth(), plan.keyframeHeight()) +
                pictureBytes(plan.frameWidth, plan.frameHeight),
            "to assemble frames from keyframes of " + pixelSize(plan.keyframeWidth(), plan.keyframeHeight())));
    }
}
