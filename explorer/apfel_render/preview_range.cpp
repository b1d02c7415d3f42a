// Rendering the previews and ranking their values.
#include "explorer/apfel_render/preview_range.h"

#include <cstdint>

#include "explorer/apfel_render/picture.h"
#include "explorer/picture/colour_range.h"
#include "explorer/view/view.h"

std::vector<double> previewRange(const std::vector<MandelbrotView> &views, int width, int height, unsigned threads) {
    std::vector<int> counts;
    std::vector<float> smooth;
    bool anySmooth = false;
    DepthColouring colouring;
    int limit = 0;
    for (const MandelbrotView &original : views) {
        MandelbrotView view = original;
        colouring = view.depth;
        anySmooth = anySmooth || colouring.smooth;
        limit = view.maxIterations > limit ? view.maxIterations : limit;
        // Counted only: the preview's own colours are not wanted.
        view.depth = DepthColouring();
        Picture preview;
        preview.keepSmooth = colouring.smooth;
        const int previewWidth = width < kPreviewWidth ? width : kPreviewWidth;
        const long long scaled = height > 0 && width > 0 ? static_cast<long long>(height) * previewWidth / width : 1;
        preview.resize(previewWidth, scaled < 1 ? 1 : static_cast<int>(scaled));
        renderPicture(view, computeCount, threads, preview);
        // Interior pixels of a frame with a lower limit than the last are
        // left out by marking them with the highest limit.
        for (int &count : preview.counts)
            if (count >= view.maxIterations)
                count = INT32_MAX;
        counts.insert(counts.end(), preview.counts.begin(), preview.counts.end());
        if (colouring.smooth)
            smooth.insert(smooth.end(), preview.smooth.begin(), preview.smooth.end());
    }
    return rankBoundsOf(colouring, INT32_MAX, counts.data(), anySmooth && smooth.size() == counts.size() ? smooth.data() : nullptr,
                        counts.size());
}
