// Finding the deep frames' precision and limit, and iterating the fixed point.
#include "explorer/apfel_render/movie_reference.h"

#include <algorithm>

#include "explorer/apfel_render/movie_path.h"
#include "explorer/deep/deep_picture.h"
#include "explorer/view/deep_region.h"

std::shared_ptr<const DeepPicture> movieReference(const MoviePath &path) {
    if (!path.deep())
        return nullptr;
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
        return nullptr;
    // As for a single picture: the grid's bits plus room for the pixel spacing.
    return buildDeepReference(path.fixedX(), path.fixedY(), bits + 64, limit);
}
