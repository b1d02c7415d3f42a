// A zoom of ten drags, each into a quarter of the view's width, from a view
// 1e-100 wide, as the window computes it: each picture in passes on a pool
// (the passes run on this thread's job, not in the background, so the time
// is the time to the finished picture), once with fresh orbits and once with
// the window's orbit cache. Two paths: towards the minibrot of deep_points.h
// (each drag centred on its nucleus), and round the start view's reference
// point (each drag a little off it, as a user following one feature zooms),
// where every picture can take the kept orbit. Every run prints the time of
// each picture, to its first coarse preview and to its end, and how its orbit
// was had. Beside them, what a reused orbit
// still costs: the approximation table, built anew for each view, against
// the orbit itself.
#include "zoom_cases.h"
#include "deep_points.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "explorer/deep/deep_picture.h"
#include "explorer/deep/orbit_cache.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/deep/reference_point.h"
#include "explorer/picture/progressive_passes.h"
#include "explorer/picture/progressive_picture.h"
#include "explorer/view/deep_region.h"
#include "orvel/os/os_threads.h"
#include "orvel/threads/background_job.h"

namespace {

constexpr int kWidth = 480, kHeight = 270, kLimit = 100000, kDrags = 10;

// The start view and the ten views the drags make.
using Path = std::vector<PreciseRegion>;

Path towardsMinibrot() {
    Path path;
    DeepReal width("1e-100");
    for (int k = 0; k <= kDrags; ++k, width /= 4)
        path.push_back(squareAround(DeepReal(kMinibrotX), DeepReal(kMinibrotY), width));
    return path;
}

Path roundReference() {
    Path path{squareAround(DeepReal(kMinibrotX), DeepReal(kMinibrotY), DeepReal("1e-100"))};
    const ReferencePoint point = chooseReferencePoint(path.front());
    DeepReal width("1e-100");
    for (int k = 1; k <= kDrags; ++k) {
        width /= 4;
        // A quarter of the width off the point, turning from drag to drag.
        const DeepReal off = width / 4;
        path.push_back(squareAround(point.x + (k % 2 ? off : -off), point.y + (k % 3 ? off : -off), width));
    }
    return path;
}

const char *howHad(const OrbitCache::Counts &before, const OrbitCache::Counts &after) {
    if (after.reused > before.reused)
        return "reused";
    if (after.extended > before.extended)
        return "extended";
    return "computed";
}

std::int64_t zoom(const std::string &name, const Path &path, unsigned threads, bool reuse) {
    auto cache = reuse ? std::make_shared<OrbitCache>() : nullptr;
    std::int64_t firstPass = 0;
    for (int row = 0; row < kHeight; ++row)
        firstPass += passColumnCount(0, row, kWidth);
    std::int64_t sum = 0;
    std::string line = name + " (first preview / whole, ms):";
    for (std::size_t k = 0; k < path.size(); ++k) {
        const OrbitCache::Counts before = cache ? cache->counts() : OrbitCache::Counts{};
        const auto start = std::chrono::steady_clock::now();
        auto since = [start] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        auto picture = std::make_shared<ProgressivePicture>(path[k], kWidth, kHeight, kLimit);
        picture->setOrbitCache(cache);
        // In the background as the window runs it, watched every millisecond
        // for the moment the window could show the whole view coarsely.
        double previewMs = -1;
        {
            orvel::BackgroundJob job("Picture",
                                     [picture, threads](const std::atomic<bool> &stop) { picture->run(stop, threads); });
            while (!job.isFinished()) {
                if (previewMs < 0 && picture->progress().pixelsDone >= firstPass)
                    previewMs = since();
                orvel::os::sleepMs(1);
            }
        }
        if (previewMs < 0)
            previewMs = since();
        const double ms = since();
        std::vector<int> counts(static_cast<std::size_t>(kWidth) * kHeight);
        picture->collect(counts.data(), {});
        for (int c : counts)
            sum += c;
        if (k == 0)
            continue; // the start view: not a drag
        line += " " + std::to_string(static_cast<int>(previewMs + 0.5)) + "/" +
                std::to_string(static_cast<int>(ms + 0.5));
        if (cache)
            line += std::string(" (") + howHad(before, cache->counts()) + ")";
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    return sum;
}

} // namespace

void addZoomCases(std::vector<BenchCase> &cases, unsigned threads) {
    struct Named {
        const char *name;
        Path path;
    };
    const Named paths[] = {{"towards-minibrot", towardsMinibrot()}, {"round-reference", roundReference()}};
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const PreciseRegion start = squareAround(DeepReal(kMinibrotX), DeepReal(kMinibrotY), DeepReal("1e-100"));
    const ReferencePoint point = chooseReferencePoint(start);
    const std::string orbitName = "zoom/reference-orbit/minibrot-1e-100-100000";
    cases.push_back({orbitName, "", Comparison::none, 3, nullptr, [point] {
                         return std::int64_t{computeReferenceOrbit(point.x, point.y, kLimit, point.bits).last};
                     }});
    auto reference = std::make_shared<std::shared_ptr<DeepPicture>>();
    cases.push_back({"zoom/approximation-table/minibrot-1e-100-100000", orbitName, Comparison::time, 3,
                     [reference, point] { *reference = buildDeepReference(point.x, point.y, point.bits, kLimit); },
                     [reference, start] {
                         DeepPicture copy = **reference;
                         buildReferenceTable(copy, referenceReach(copy, start, kWidth, kHeight));
                         return std::int64_t{0};
                     }});
    for (const Named &p : paths) {
        const std::string fresh = "zoom/fresh-orbits/" + std::string(p.name) + "-1e-100-100000/" + size;
        const std::string reused = "zoom/orbit-reuse/" + std::string(p.name) + "-1e-100-100000/" + size;
        const Path path = p.path;
        cases.push_back({fresh, "", Comparison::none, 2, nullptr,
                         [fresh, path, threads] { return zoom(fresh, path, threads, false); }});
        cases.push_back({reused, fresh, Comparison::time, 2, nullptr,
                         [reused, path, threads] { return zoom(reused, path, threads, true); }});
    }
}
