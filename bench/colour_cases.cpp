// What each depth colouring costs beside the plain count colouring of the
// same picture: the extras pass over every escaped orbit (smooth value,
// derivative, slope) and the colouring by them, in both regimes.
#include "colour_cases.h"
#include "deep_points.h"

#include <cstdint>
#include <memory>
#include <string>

#include "explorer/apfel_render/picture.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"

namespace {


struct Colouring {
    const char *name;
    DepthColouring depth;
};

std::int64_t render(const MandelbrotView &view, int width, int height, unsigned threads, Picture &picture) {
    picture.resize(width, height);
    renderPicture(view, computeCount, threads, picture);
    std::int64_t sum = 0;
    for (int c : picture.counts)
        sum += c;
    return sum;
}

void addScene(std::vector<BenchCase> &cases, unsigned threads, const std::string &scene, const MandelbrotView &base,
              int width, int height, int runs) {
    DepthColouring smooth;
    smooth.smooth = true;
    DepthColouring distance = smooth;
    distance.distance = true;
    DepthColouring slope = smooth;
    slope.slope = true;
    DepthColouring all = defaultDepthColouring();
    all.distance = true;
    all.slope = true;
    const Colouring colourings[] = {
        {"counts", DepthColouring()},
        {"smooth", smooth},
        {"distance", distance},
        {"slope", slope},
        {"auto-smooth-distance-slope", all},
    };
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string baseline = "colouring/counts/" + scene + "/" + size;
    auto picture = std::make_shared<Picture>();
    for (const Colouring &c : colourings) {
        MandelbrotView view = base;
        view.depth = c.depth;
        const std::string name = "colouring/" + std::string(c.name) + "/" + scene + "/" + size;
        cases.push_back({name, name == baseline ? "" : baseline, name == baseline ? Comparison::none : Comparison::time,
                         runs, nullptr,
                         [view, width, height, threads, picture] {
                             return render(view, width, height, threads, *picture);
                         }});
    }
}

} // namespace

void addColourCases(std::vector<BenchCase> &cases, unsigned threads) {
    MandelbrotView home;
    home.setMaxIterations(1000);
    addScene(cases, threads, "home-1000", home, 1920, 1080, 5);

    MandelbrotView deep;
    deep.setMaxIterations(100000);
    deep.updateMapping(480, 270);
    setPreciseRegion(deep, squareAround(DeepReal(kMinibrotX), DeepReal(kMinibrotY), DeepReal("1e-100")));
    addScene(cases, threads, "minibrot-1e-100-100000", deep, 480, 270, 2);
}
