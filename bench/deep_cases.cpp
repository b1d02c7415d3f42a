// Deep zoom benchmarks: the perturbation kernel against direct iteration in
// high precision, bilinear approximation against none, a full-size deep
// picture, the reference orbit's part of it, and the same picture in passes
// in the background as the window makes it: its first coarse preview and the
// whole of it.
#include "deep_cases.h"
#include "deep_points.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "explorer/apfel_render/picture.h"
#include "explorer/picture/progressive_passes.h"
#include "explorer/picture/progressive_picture.h"
#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/view/deep_region.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/kernel/row_kernel.h"
#include "explorer/view/view.h"
#include "orvel/os/os_threads.h"
#include "orvel/threads/background_job.h"

namespace {


struct DeepScene {
    std::string name;
    PreciseRegion region;
    int width, height, limit;
};

std::string sizeOf(const DeepScene &s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// The pixels' points in full precision, worked out before the clock runs:
// where they come from is not what the comparison is about.
using Points = std::vector<std::pair<DeepReal, DeepReal>>;
std::shared_ptr<Points> pointsOf(const DeepScene &s) {
    const PreciseRegion &r = s.region;
    const DeepReal dx = (r.xMax - r.xMin) / s.width, dy = (r.yMax - r.yMin) / s.height;
    auto points = std::make_shared<Points>();
    for (int row = 0; row < s.height; ++row)
        for (int column = 0; column < s.width; ++column)
            points->emplace_back(r.xMin + column * dx, r.yMax - row * dy);
    return points;
}

// Direct iteration of every pixel in high precision, on this thread.
std::int64_t countDirect(const DeepScene &s, const Points &points) {
    const int bits = gridBits(s.region) + 64;
    std::int64_t sum = 0;
    for (const auto &point : points)
        sum += preciseEscapeTime(point.first, point.second, s.limit, bits);
    return sum;
}

// The perturbation kernel over every pixel on this thread, the reference
// orbit and table included.
std::int64_t countPerturbed(const DeepScene &s, bool bla) {
    const auto picture = buildDeepPicture(s.region, s.width, s.height, s.limit, bla);
    std::vector<int> counts(static_cast<std::size_t>(s.width));
    std::int64_t sum = 0;
    for (int row = 0; row < s.height; ++row) {
        countDeepRow(*picture, row, s.width, counts.data());
        for (int c : counts)
            sum += c;
    }
    return sum;
}

// The whole picture as the program renders it (pool, colouring).
std::int64_t renderDeep(const DeepScene &s, unsigned threads, Picture &picture) {
    MandelbrotView view;
    view.setMaxIterations(s.limit);
    view.updateMapping(s.width, s.height);
    setPreciseRegion(view, s.region);
    picture.resize(s.width, s.height);
    renderPicture(view, computeCount, threads, picture);
    std::int64_t sum = 0;
    for (int c : picture.counts)
        sum += c;
    return sum;
}

// The picture in passes on a background job, taken over by this thread as the
// window takes it. With firstPreviewOnly the job is stopped as soon as the
// first pass is complete, the moment the window shows the whole picture
// coarsely.
std::int64_t renderProgressive(const DeepScene &s, unsigned threads, bool firstPreviewOnly) {
    auto progressive = std::make_shared<ProgressivePicture>(s.region, s.width, s.height, s.limit);
    std::vector<int> counts(static_cast<std::size_t>(s.width) * s.height);
    std::int64_t firstPass = 0;
    for (int row = 0; row < s.height; ++row)
        firstPass += passColumnCount(0, row, s.width);
    orvel::BackgroundJob job("Picture",
                             [progressive, threads](const std::atomic<bool> &stop) { progressive->run(stop, threads); });
    for (;;) {
        progressive->collect(counts.data(), {});
        if (job.isFinished() || (firstPreviewOnly && progressive->progress().pixelsDone >= firstPass))
            break;
        orvel::os::sleepMs(1);
    }
    job.requestStop();
    job.wait();
    progressive->collect(counts.data(), {});
    std::int64_t sum = 0;
    for (int c : counts)
        sum += c;
    return sum;
}

// The double kernel's counts of the picture's rows on this thread, with the
// picture's own grid in doubles.
std::int64_t countWithDoubleKernel(const DeepScene &s) {
    MandelbrotView view;
    view.setMaxIterations(s.limit);
    view.setRegion(s.region.nearestDoubles());
    view.updateMapping(s.width, s.height);
    std::vector<int> counts(static_cast<std::size_t>(s.width));
    std::int64_t sum = 0;
    for (int row = 0; row < s.height; ++row) {
        countRowWith(fastestRowKernel(), view.xMap, view.yMap(row), s.width, s.limit, counts.data());
        for (int c : counts)
            sum += c;
    }
    return sum;
}

// The perturbation kernel's rows of a picture built before the clock runs.
std::int64_t countPrepared(const DeepPicture &picture) {
    std::vector<int> counts(static_cast<std::size_t>(picture.width));
    std::int64_t sum = 0;
    for (int row = 0; row < picture.height; ++row) {
        countDeepRow(picture, row, picture.width, counts.data());
        for (int c : counts)
            sum += c;
    }
    return sum;
}

} // namespace

void addDeepCases(std::vector<BenchCase> &cases, unsigned threads) {
    // 1. Perturbation against direct iteration, per pixel-iteration.
    const DeepScene direct{"i-1e-30", squareAround(DeepReal("3e-31"), 1 - DeepReal("2e-31"), DeepReal("1e-30")), 24, 16,
                           10000};
    const DeepScene perturbed{"i-1e-30", direct.region, 480, 320, 10000};
    const std::string directName = "deep/direct-high-precision/" + direct.name + "/" + sizeOf(direct);
    const auto points = pointsOf(direct);
    cases.push_back({directName, "", Comparison::none, 3, nullptr,
                     [direct, points] { return countDirect(direct, *points); }});
    cases.push_back({"deep/perturbation/" + perturbed.name + "/" + sizeOf(perturbed), directName, Comparison::rate,
                     3, nullptr, [perturbed] { return countPerturbed(perturbed, true); }});

    // 1b. The perturbation step against the double kernel at the same place,
    // shallow enough for doubles: approximation off, orbit made before the
    // clock runs, so that both sides compute every step of every pixel. The
    // view's pixels escape after about 2000 to 8000 iterations (no cycle for
    // the double kernel to catch, no interior to skip).
    const DeepScene step{"dz-1e-12-50000", squareAround(DeepReal("-0.74364388703715"), DeepReal("0.13182590420533"),
                                                         DeepReal("1e-12")),
                         256, 256, 50000};
    const std::string doubleName = "deep/step/double-kernel/" + step.name + "/" + sizeOf(step);
    cases.push_back({doubleName, "", Comparison::none, 3, nullptr, [step] { return countWithDoubleKernel(step); }});
    auto stepPicture = std::make_shared<std::shared_ptr<DeepPicture>>();
    cases.push_back({"deep/step/perturbation/" + step.name + "/" + sizeOf(step), doubleName, Comparison::rate, 3,
                     [step, stepPicture] {
                         *stepPicture = buildDeepPicture(step.region, step.width, step.height, step.limit, false);
                     },
                     [stepPicture] { return countPrepared(**stepPicture); }});

    // 2. Bilinear approximation against none, on the minibrot and round it.
    const DeepScene minibrot{"minibrot-1e-100-100000",
                             squareAround(DeepReal(kMinibrotX), DeepReal(kMinibrotY), DeepReal("1e-100")), 256, 144, 100000};
    const std::string plainName = "deep/no-approximation/" + minibrot.name + "/" + sizeOf(minibrot);
    cases.push_back({plainName, "", Comparison::none, 1, nullptr, [minibrot] { return countPerturbed(minibrot, false); }});
    const std::string blaName = "deep/bilinear-approximation/" + minibrot.name + "/" + sizeOf(minibrot);
    cases.push_back({blaName, plainName, Comparison::time, 3, nullptr,
                     [minibrot] { return countPerturbed(minibrot, true); }});
    // The reference's orbit runs the whole limit here (it is the nucleus).
    cases.push_back({"deep/reference-orbit-and-table/" + minibrot.name, blaName, Comparison::time, 3, nullptr,
                     [minibrot] {
                         buildDeepPicture(minibrot.region, minibrot.width, minibrot.height, minibrot.limit);
                         return std::int64_t{0};
                     }});

    // 3. A full-size picture at 1e-300, and the reference orbit's part of it.
    const DeepScene deep{"i-1e-300-50000", squareAround(DeepReal("2e-301"), 1 - DeepReal("1e-301"), DeepReal("1e-300")),
                         1920, 1080, 50000};
    auto picture = std::make_shared<Picture>();
    const std::string pictureName = "deep/picture/" + deep.name + "/" + sizeOf(deep);
    cases.push_back({pictureName, "", Comparison::none, 2, nullptr,
                     [deep, threads, picture] { return renderDeep(deep, threads, *picture); }});
    cases.push_back({"deep/reference-orbit-and-table/" + deep.name, pictureName, Comparison::time, 3, nullptr,
                     [deep] {
                         buildDeepPicture(deep.region, deep.width, deep.height, deep.limit);
                         return std::int64_t{0};
                     }});

    // 4. The same picture as the window makes it: in passes, in the
    // background; the first preview, and the whole (its processor time
    // against the picture made in one go).
    cases.push_back({"deep/first-preview/" + deep.name + "/" + sizeOf(deep), pictureName, Comparison::time, 3, nullptr,
                     [deep, threads] { return renderProgressive(deep, threads, true); }});
    cases.push_back({"deep/progressive/" + deep.name + "/" + sizeOf(deep), pictureName, Comparison::time, 2, nullptr,
                     [deep, threads] { return renderProgressive(deep, threads, false); }});
    // Near the minibrot, where a pixel costs far more.
    const DeepScene nearMinibrot{"minibrot-1e-100-100000", minibrot.region, 640, 360, 100000};
    const std::string oneGoName = "deep/picture/" + nearMinibrot.name + "/" + sizeOf(nearMinibrot);
    auto minibrotPicture = std::make_shared<Picture>();
    cases.push_back({oneGoName, "", Comparison::none, 2, nullptr,
                     [nearMinibrot, threads, minibrotPicture] { return renderDeep(nearMinibrot, threads, *minibrotPicture); }});
    cases.push_back({"deep/first-preview/" + nearMinibrot.name + "/" + sizeOf(nearMinibrot), oneGoName,
                     Comparison::time, 3, nullptr,
                     [nearMinibrot, threads] { return renderProgressive(nearMinibrot, threads, true); }});
    cases.push_back({"deep/progressive/" + nearMinibrot.name + "/" + sizeOf(nearMinibrot), oneGoName,
                     Comparison::time, 2, nullptr,
                     [nearMinibrot, threads] { return renderProgressive(nearMinibrot, threads, false); }});
}
