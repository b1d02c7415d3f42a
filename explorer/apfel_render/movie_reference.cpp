// Finding the deep frames' precision and limit, and iterating the fixed point.
#include "explorer/apfel_render/movie_reference.h"

#include <algorithm>

#include "explorer/apfel_render/movie_path.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/view.h"

namespace {

// log2 of the factor of reach that one band spans.
constexpr int kBandBits = 8;

long long floorDiv(long long a, long long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

std::optional<OrbitRequest> movieOrbitRequest(const MoviePath &path) {
    if (!path.deep())
        return std::nullopt;
    int bits = 0;
    int limit = -1;
    for (int k = 0; k < path.frameCount(); ++k) {
        const MandelbrotView frame = path.frame(k);
        if (!frame.preciseRegion)
            continue;
        bits = std::max(bits, gridBits(*frame.preciseRegion));
        limit = std::max(limit, frame.maxIterations);
    }
    if (limit < 0)
        return std::nullopt;
    // As for a single picture: the grid's bits plus room for the pixel spacing.
    return OrbitRequest{path.fixedX(), path.fixedY(), bits + 64, limit};
}


const DeepPicture &MovieTables::forFrame(const MandelbrotView &frame, int sampleWidth, int sampleHeight) {
    const FloatExp reach = referenceReach(*reference_, *frame.preciseRegion, sampleWidth, sampleHeight);
    // reach < 2^reach.e <= 2^(kBandBits * (band + 1)).
    const long long band = floorDiv(reach.e, kBandBits);
    if (!banded_ || band != band_) {
        banded_.reset();
        auto banded = std::make_shared<DeepPicture>(*reference_);
        buildReferenceTable(*banded, FloatExp(0.5, kBandBits * (band + 1) + 1));
        banded_ = std::move(banded);
        band_ = band;
    }
    return *banded_;
}
