// The list of cases. Scenes are sized so that the whole list runs in about a
// minute: the plain loop at limit 100000 and in seahorse valley runs on a
// smaller picture of the same view (rates compare fairly, the picture's mix of
// points being the same).
#include "cases.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

#include "colour_cases.h"
#include "cpu_time.h"
#include "deep_cases.h"
#include "orbit_cases.h"
#include "png_cases.h"
#include "explorer/kernel/row_kernel.h"
#include "workloads.h"
#include "xml_workloads.h"
#include "zoom_cases.h"

namespace {

constexpr Region kSeahorseValley{-0.7485, -0.7435, 0.098, 0.103};
// Every point escapes after 2000 to 7400 iterations: no cycle to detect, so
// this measures the raw speed of the iteration.
constexpr Region kDeepZoom{-0.74364388703723, -0.74364388703707, 0.13182590420528, 0.13182590420538};

const Scene kHome1000Small{"home-1000", homeRegion, 480, 270, 1000};
const Scene kDeepZoomSmall{"deep-zoom-20000", kDeepZoom, 480, 30, 20000};

const Scene kHome128{"home-128", homeRegion, 1920, 1080, 128};
const Scene kHome1000{"home-1000", homeRegion, 1920, 1080, 1000};
const Scene kHome100000{"home-100000", homeRegion, 1920, 1080, 100000};
const Scene kHome100000Small{"home-100000", homeRegion, 160, 90, 100000};
const Scene kSeahorse10000{"seahorse-10000", kSeahorseValley, 1920, 1080, 10000};
const Scene kSeahorse10000Small{"seahorse-10000", kSeahorseValley, 240, 135, 10000};
const Scene kTiny{"tiny-16x16-128", homeRegion, 16, 16, 128};

std::string sizeOf(const Scene &scene) {
    return std::to_string(scene.width) + "x" + std::to_string(scene.height);
}

// Counting only, on this thread: the plain loop and each kernel.
void addKernelCases(std::vector<BenchCase> &cases, const Scene &scene, int runs) {
    auto counts = std::make_shared<std::vector<int>>();
    const std::string plain = "count/plain/" + std::string(scene.name) + "/" + sizeOf(scene);
    cases.push_back({plain, "", Comparison::none, 2, nullptr, [scene, counts] { return countPlain(scene, *counts); }});
    for (int index = 0; index < kRowKernelCount; ++index) {
        const RowKernel kernel = static_cast<RowKernel>(index);
        if (!rowKernelSupported(kernel))
            continue;
        cases.push_back({"count/" + std::string(rowKernelName(kernel)) + "/" + scene.name + "/" + sizeOf(scene), plain,
                         Comparison::rate, runs, nullptr,
                         [kernel, scene, counts] { return countWithKernel(kernel, scene, *counts); }});
    }
}

struct PictureCaseNames {
    std::string plain, fast;
};

// A whole picture: the plain loop on one thread (on `plainScene`, the same
// view, possibly smaller) against the program's renderer on the pool.
PictureCaseNames addPictureCases(std::vector<BenchCase> &cases, const Scene &scene, const Scene &plainScene, int plainRuns,
                            int runs, unsigned threads, const std::shared_ptr<Picture> &picture) {
    auto plainPicture = std::make_shared<Picture>();
    const std::string plain = "picture/plain/" + std::string(plainScene.name) + "/" + sizeOf(plainScene);
    cases.push_back({plain, "", Comparison::none, plainRuns, nullptr,
                     [plainScene, plainPicture] { return renderPlain(plainScene, *plainPicture); }});
    const std::string fast = "picture/fast/" + std::string(scene.name) + "/" + sizeOf(scene);
    cases.push_back({fast, plain, Comparison::rate, runs, nullptr,
                     [scene, threads, picture] { return renderFast(scene, threads, *picture); }});
    return {plain, fast};
}

} // namespace

std::vector<BenchCase> benchmarkCases(unsigned threads) {
    std::vector<BenchCase> cases;
    addKernelCases(cases, kHome1000Small, 5);
    addKernelCases(cases, kDeepZoomSmall, 5);

    auto picture = std::make_shared<Picture>();
    addPictureCases(cases, kHome128, kHome128, 2, 30, threads, picture);
    const PictureCaseNames home1000 = addPictureCases(cases, kHome1000, kHome1000, 2, 30, threads, picture);
    // The program's picture hands each row to the pool separately; bands of
    // 8 rows show what those hand-overs cost.
    cases.push_back({"picture/fast-8-rows-per-item/home-1000/" + sizeOf(kHome1000), home1000.plain,
                     Comparison::rate, 30, nullptr,
                     [threads, picture] { return renderFastInBands(kHome1000, threads, 8, *picture); }});
    // Colour changes only: the counts of the limit-1000 picture coloured anew.
    cases.push_back({"picture/recolour/home-1000/" + sizeOf(kHome1000), home1000.fast, Comparison::time, 50,
                     [picture] { renderFast(kHome1000, 0, *picture); },
                     [threads, picture] {
                         recolour(kHome1000, threads, *picture);
                         return std::int64_t{0};
                     }});
    // The same without the pool, in the calling thread: what the colouring
    // itself costs, apart from handing 1080 rows to the workers.
    cases.push_back({"picture/recolour-no-pool/home-1000/" + sizeOf(kHome1000), home1000.fast, Comparison::time, 50,
                     [picture] { renderFast(kHome1000, 0, *picture); },
                     [picture] {
                         recolour(kHome1000, 0, *picture);
                         return std::int64_t{0};
                     }});
    addPngCases(cases, kHome1000, home1000.fast, threads);
    addPictureCases(cases, kHome100000, kHome100000Small, 1, 5, threads, picture);
    addPictureCases(cases, kSeahorse10000, kSeahorse10000Small, 1, 5, threads, picture);

    // What the platform charges for passing control to another thread and
    // back (a thread start included): the floor under the hand-over of a row.
    // The time of 1000 round trips in ms is that of one in microseconds.
    cases.push_back({"platform/wake-up-round-trips-x1000", "", Comparison::none, 10, nullptr, [] {
                         wakeUpRoundTrips(1000);
                         return std::int64_t{0};
                     }});

    // The fixed cost of a picture: pool start, hand-over of 16 rows, shutdown.
    auto tiny = std::make_shared<Picture>();
    cases.push_back({"picture/fixed-cost/" + std::string(kTiny.name), "", Comparison::none, 200, nullptr,
                     [threads, tiny] { return renderFast(kTiny, threads, *tiny); }});
    cases.push_back({"picture/fixed-cost-no-pool/" + std::string(kTiny.name), "", Comparison::none, 200, nullptr,
                     [tiny] { return renderFast(kTiny, 0, *tiny); }});
    addXmlCases(cases);
    addDeepCases(cases, threads);
    addOrbitCases(cases);
    addZoomCases(cases, threads);
    addColourCases(cases, threads);
    return cases;
}

void BenchResults::record(const std::string &name, const Measurement &measurement) {
    for (Entry &entry : entries_)
        if (entry.name == name) {
            entry.best.wallSeconds = std::min(entry.best.wallSeconds, measurement.wallSeconds);
            entry.best.cpuSeconds = std::min(entry.best.cpuSeconds, measurement.cpuSeconds);
            return;
        }
    entries_.push_back({name, measurement});
}

const BenchResults::Entry *BenchResults::find(const std::string &name) const {
    for (const Entry &entry : entries_)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

double BenchResults::ratio(const BenchCase &benchCase, const Measurement &measurement, bool byCpu) const {
    const Entry *base = find(benchCase.baseline);
    if (!base)
        return 0.0;
    const double time = byCpu ? measurement.cpuSeconds : measurement.wallSeconds;
    const double baseTime = byCpu ? base->best.cpuSeconds : base->best.wallSeconds;
    if (time <= 0.0 || baseTime <= 0.0)
        return 0.0;
    if (benchCase.comparison == Comparison::time)
        return baseTime / time;
    if (benchCase.comparison == Comparison::rate && base->best.work > 0)
        return (static_cast<double>(measurement.work) / time) / (static_cast<double>(base->best.work) / baseTime);
    return 0.0;
}

Measurement measure(const BenchCase &benchCase) {
    if (benchCase.prepare)
        benchCase.prepare();
    Measurement best;
    best.wallSeconds = best.cpuSeconds = std::numeric_limits<double>::infinity();
    for (int run = 0; run < benchCase.runs; ++run) {
        const double cpuStart = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        best.work = benchCase.run();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best.wallSeconds = std::min(best.wallSeconds, wall);
        best.cpuSeconds = std::min(best.cpuSeconds, processCpuSeconds() - cpuStart);
    }
    return best;
}

std::string benchmarkContext(unsigned threads) {
    return "picture threads: " + std::to_string(threads) + ", row kernel: " + rowKernelName(fastestRowKernel());
}
