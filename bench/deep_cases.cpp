// Deep zoom benchmarks: the perturbation kernel against direct iteration in
// high precision, bilinear approximation against none, a full-size deep
// picture, and the reference orbit's part of it.
#include "deep_cases.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "explorer/apfel_render/picture.h"
#include "explorer/deep/deep_kernel.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/view/deep_region.h"
#include "explorer/deep/reference_orbit.h"
#include "explorer/view/view.h"

namespace {

// A minibrot of period 5070 some 8e-101 across (the scale of its copy of the
// set), on a spiral round a preperiodic point inside a copy of period 39 in
// seahorse valley: the kind of place a deep zoom ends up. Its nucleus was
// found by Newton's method (180 digits, 130 kept).
const char *const kMinibrotX = "-0.743643404841865863523052148440423728479915094639153714856464630135714060708"
                               "2038483503112456204866001712722354932676651631920066";
const char *const kMinibrotY = "0.1318283611879963603411752805271395228585848957016728082027577930999855026996"
                               "96268204268386954804599615314111296872513123902369415";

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
}
