// The steps of one run of the headless renderer and the reporting of their
// failures.
#include "explorer/apfel_render/render_tool.h"

#include <exception>
#include <memory>
#include <new>

#include "explorer/kernel/count_function.h"
#include "explorer/view/view.h"
#include "explorer/apfel_render/area_render.h"
#include "explorer/apfel_render/batch_render.h"
#include "explorer/apfel_render/keyframe_assembly.h"
#include "explorer/apfel_render/memory_message.h"
#include "explorer/apfel_render/minibrot_tool.h"
#include "explorer/apfel_render/npy_file.h"
#include "explorer/apfel_render/npy_float_file.h"
#include "explorer/apfel_render/options.h"
#include "explorer/apfel_render/overlay.h"
#include "explorer/apfel_render/picture.h"
#include "explorer/apfel_render/png_file.h"
#include "explorer/apfel_render/png_stitch.h"
#include "explorer/apfel_render/progress_bar.h"
#include "explorer/viewfile/view_any_file.h"
#include "explorer/viewfile/view_bounds.h"
#include "explorer/viewfile/view_load.h"
#include "orvel/core/exceptions.h"
#include "orvel/threads/clock.h"
#include "orvel/threads/thread_pool.h"

namespace {

constexpr const char *kPrefix = "apfel-render: ";

// Thrown by the steps below with the complete message.
class RenderFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

MandelbrotView buildView(const RenderRequest &request) {
    MandelbrotView view;
    if (!request.viewFile.empty()) {
        bool accepted = false;
        try {
            accepted = loadViewFromAnyFile(view, orvel::STRING(request.viewFile.c_str()));
        } catch (const std::exception &e) {
            throw RenderFailure("cannot read view file \"" + request.viewFile + "\": " + e.what());
        }
        if (!accepted)
            throw RenderFailure("view file \"" + request.viewFile +
                                "\" holds no valid view (an \"area\" element with ordered bounds)");
    }
    if (request.maxIterations)
        view.setMaxIterations(*request.maxIterations);
    if (request.colorMode)
        view.colorMode = *request.colorMode;
    if (request.paletteIndex)
        view.paletteIndex = *request.paletteIndex;
    if (request.centerColor)
        view.centerColor = *request.centerColor;
    if (request.gray)
        view.doGray = true;
    applyColouringOptions(request, view.depth);
    if (request.region) {
        const auto &t = request.regionText;
        if (!applyBoundAttributes(view, *request.region,
                                  {orvel::STRING(t[0].c_str()), orvel::STRING(t[1].c_str()),
                                   orvel::STRING(t[2].c_str()), orvel::STRING(t[3].c_str())}))
            throw RenderFailure("the region of --view has no part inside the home region "
                                "-2..0.5 x -1.25..1.25 (or is too deep)");
    }
    return view;
}

void useKernel(const RenderRequest &request) {
    if (request.kernel && !selectRowKernel(*request.kernel))
        throw RenderFailure(std::string("this processor cannot run the ") + rowKernelName(*request.kernel) +
                            " kernel");
}

unsigned threadsFor(const RenderRequest &request) {
    return request.threads ? *request.threads : orvel::processorCount();
}

void render(const RenderRequest &request, const MandelbrotView &view, Picture &picture, std::ostream &err,
            bool errIsTerminal) {
    try {
        picture.resize(request.width, request.height);
        picture.keepSmooth = !request.smoothFile.empty();
        picture.keepDistance = !request.distanceFile.empty();
    } catch (const std::bad_alloc &) {
        throw RenderFailure(notEnoughMemory(pictureBytes(request.width, request.height),
                                            "for a picture of " + pixelSize(request.width, request.height)));
    }
    const bool showProgress = request.progress == ProgressMode::on ||
                              (request.progress == ProgressMode::automatic && errIsTerminal);
    std::unique_ptr<ProgressBar> bar;
    if (showProgress)
        bar = std::make_unique<ProgressBar>(err, picture.height);
    const unsigned threads = threadsFor(request);

    const std::int32_t startMs = orvel::currentMilliseconds();
    try {
        if (request.supersample > 1)
            renderArea(view, wholePicture(request.width, request.height), request.supersample, threads, picture,
                       bar.get());
        else
            renderPicture(view, computeCount, threads, picture, bar.get());
    } catch (const std::bad_alloc &) {
        if (view.preciseRegion)
            throw RenderFailure(notEnoughMemory(kDeepBytesPerIteration * static_cast<std::uint64_t>(view.maxIterations),
                                                "for the reference orbit of " + std::to_string(view.maxIterations) +
                                                    " iterations"));
        // Supersampling holds the colours of one row of samples per thread
        // besides the picture.
        throw RenderFailure(notEnoughMemory(pictureBytes(request.width, request.height),
                                            "to render a picture of " + pixelSize(request.width, request.height)));
    } catch (const std::exception &e) {
        throw RenderFailure(std::string("rendering failed: ") + e.what());
    }
    const std::int32_t elapsedMs = static_cast<std::int32_t>(orvel::millisecondsSince(startMs));
    if (bar)
        bar->finish();
    if (request.overlay)
        drawOverlay(picture, makeOverlayTexts(view, elapsedMs));
}

} // namespace

int runRenderTool(const std::vector<std::string> &args, std::ostream &out, std::ostream &err, bool errIsTerminal) {
    RenderRequest request;
    try {
        request = parseRenderArguments(args);
    } catch (const UsageError &e) {
        err << kPrefix << e.what() << "\n" << kPrefix << "try \"apfel-render --help\"\n";
        return kRenderUsage;
    }
    if (request.help) {
        out << renderUsage();
        return kRenderOk;
    }
    try {
        useKernel(request);
        if (!request.stitchFolder.empty()) {
            stitchTiles(request.stitchFolder, request.outputFile, out);
            return kRenderOk;
        }
        if (!request.assembleFolder.empty()) {
            assembleKeyframeMovie(request.assembleFolder, request.fps, request.secondsPerDoubling,
                                  request.outputFile, out);
            return kRenderOk;
        }
        if (request.movie && request.keyframes) {
            renderMovieKeyframes(request, threadsFor(request), out);
            return kRenderOk;
        }
        if (request.movie) {
            renderMovieFrames(request, threadsFor(request), out);
            return kRenderOk;
        }
        const MandelbrotView view = buildView(request);
        if (request.findMinibrot || !request.diveDepth.empty()) {
            runMinibrotTool(request, view, out);
            return kRenderOk;
        }
        if (request.tileGrid) {
            renderPosterTile(request, view, threadsFor(request), out);
            return kRenderOk;
        }
        Picture picture;
        render(request, view, picture, err, errIsTerminal);
        std::string error;
        if (!request.outputFile.empty() && !writePngFile(request.outputFile, picture, view, error, {}, threadsFor(request)))
            throw RenderFailure(error);
        if (!request.countsFile.empty() && !writeNpyFile(request.countsFile, picture, error))
            throw RenderFailure(error);
        if (!request.smoothFile.empty() &&
            !writeNpyFloatFile(request.smoothFile, picture.width, picture.height, picture.smooth.data(), error))
            throw RenderFailure(error);
        if (!request.distanceFile.empty() &&
            !writeNpyFloatFile(request.distanceFile, picture.width, picture.height, picture.distance.data(), error))
            throw RenderFailure(error);
    } catch (const RenderFailure &e) {
        err << kPrefix << e.what() << "\n";
        return kRenderFailed;
    } catch (const std::exception &e) {
        err << kPrefix << e.what() << "\n";
        return kRenderFailed;
    }
    return kRenderOk;
}
