// The minibrot finder and the dive on the command line.
#include "explorer/apfel_render/minibrot_tool.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "explorer/apfel_render/options.h"
#include "explorer/minibrot/dive.h"
#include "explorer/minibrot/minibrot_search.h"
#include "explorer/minibrot/minibrot_zoom.h"
#include "explorer/minibrot/nucleus.h"
#include "explorer/view/deep_parse.h"
#include "explorer/view/deep_region.h"
#include "explorer/view/deep_text.h"
#include "explorer/view/view.h"
#include "explorer/viewfile/view_save.h"

namespace {

int searchLimit(const MandelbrotView &view) {
    return std::max(view.maxIterations, kMinSearchPeriod);
}

// Enough digits that the nucleus is exact far below the minibrot's size.
std::string coordinateText(const DeepReal &value, const Minibrot &m) {
    const int bits = std::max(128, static_cast<int>(std::ceil(-log2Of(m.size))) + 64);
    return exactBoundText(value, bits);
}

void printMinibrot(const Minibrot &m, std::ostream &out) {
    out << "period " << m.period << "\n"
        << "nucleus x " << coordinateText(m.cx, m) << "\n"
        << "nucleus y " << coordinateText(m.cy, m) << "\n"
        << "size " << sizeText(m.size) << "\n"
        << "angle " << m.angle * 180.0 / 3.14159265358979323846 << " degrees\n";
}

void writeView(const RenderRequest &request, MandelbrotView view, const PreciseRegion &region, int period,
               std::ostream &out) {
    if (!setPreciseRegion(view, region))
        throw std::runtime_error("the framed region cannot be held (outside the home region or too deep)");
    view.setMaxIterations(framedIterationLimit(view.maxIterations, period));
    saveViewFile(view, orvel::STRING(request.writeView.c_str()));
    out << "view written to " << request.writeView << "\n";
}

double aspectOf(const MandelbrotView &view) {
    const PreciseRegion r = currentRegion(view);
    return static_cast<double>((r.yMax - r.yMin) / (r.xMax - r.xMin));
}

} // namespace

void runMinibrotTool(const RenderRequest &request, const MandelbrotView &view, std::ostream &out) {
    const PreciseRegion region = currentRegion(view);
    if (!request.diveDepth.empty()) {
        const auto depth = parseDeepReal(request.diveDepth);
        const DiveResult dive = diveToDepth(region, *depth, searchLimit(view),
                                            [&out](const std::string &line) { out << line << "\n" << std::flush; });
        if (!dive.reached)
            throw std::runtime_error("the dive stopped at " + dive.message);
        printMinibrot(dive.minibrot, out);
        if (!request.writeView.empty())
            writeView(request, view, dive.region, dive.minibrot.period, out);
        return;
    }
    const MinibrotSearch search = findMinibrot(region, searchLimit(view));
    if (search.outcome != SearchOutcome::found)
        throw std::runtime_error(search.message);
    printMinibrot(search.minibrot, out);
    if (!request.writeView.empty())
        writeView(request, view, frameMinibrot(search.minibrot, request.frameFactor, aspectOf(view)),
                  search.minibrot.period, out);
}
