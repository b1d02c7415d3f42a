// The keyframes' spacing and the plan file. Every number that the assembly
// computes a frame from is stored as the bits of its double, so that frames
// come out the same whichever machine assembles them.
#include "explorer/apfel_render/keyframe_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "explorer/apfel_render/movie_path.h"
#include "explorer/apfel_render/output_commit.h"
#include "explorer/view/deep_region.h"
#include "explorer/viewfile/view_png.h"

namespace {

constexpr const char *kPlanHeader = "Apfel keyframes 1";

std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double doubleOf(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string hex(std::uint64_t value) {
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[i] = "0123456789abcdef"[value & 0xF];
    return text;
}

// log2 of a positive width of any depth, from basic operations only.
double log2Of(const DeepReal &width) {
    int exponent = 0;
    const DeepReal mantissa = frexp(width, &exponent);
    return exponent + movieLog(static_cast<double>(mantissa)) / movieLog(2.0);
}

double doublingsBetween(const DeepReal &from, const DeepReal &to) {
    return log2Of(from) - log2Of(to);
}

} // namespace

std::uint64_t viewDigest(const std::string &viewText) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : viewText) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

double KeyframePlan::doublings() const {
    return (keyframes - 1) * (movieLog(zoomX) / movieLog(2.0));
}

std::string KeyframePlan::text() const {
    std::ostringstream out;
    out << kPlanHeader << "\n"
        << "frame " << frameWidth << "x" << frameHeight << "\n"
        << "keyframes " << keyframes << "\n"
        << "zoom " << hex(bitsOf(zoomX)) << " " << hex(bitsOf(zoomY)) << "\n"
        << "fixed " << hex(bitsOf(fixedX)) << " " << hex(bitsOf(fixedY)) << "\n";
    for (int k = 0; k < keyframes; ++k)
        out << "keyframe " << k << " limit " << limits[k] << " view " << hex(viewDigests[k]) << "\n";
    out << "end\n";
    return out.str();
}

std::optional<KeyframePlan> KeyframePlan::parse(const std::string &text) {
    std::istringstream in(text);
    std::string line, word, x;
    if (!std::getline(in, line) || line != kPlanHeader)
        return std::nullopt;
    KeyframePlan plan;
    std::string zx, zy, fx, fy;
    char by = 0;
    if (!(in >> word >> plan.frameWidth >> by >> plan.frameHeight) || word != "frame" || by != 'x' ||
        plan.frameWidth < 1 || plan.frameHeight < 1)
        return std::nullopt;
    if (!(in >> word >> plan.keyframes) || word != "keyframes" || plan.keyframes < 2 || plan.keyframes > 100000)
        return std::nullopt;
    if (!(in >> word >> zx >> zy) || word != "zoom" || !(in >> x >> fx >> fy) || x != "fixed")
        return std::nullopt;
    try {
        plan.zoomX = doubleOf(std::stoull(zx, nullptr, 16));
        plan.zoomY = doubleOf(std::stoull(zy, nullptr, 16));
        plan.fixedX = doubleOf(std::stoull(fx, nullptr, 16));
        plan.fixedY = doubleOf(std::stoull(fy, nullptr, 16));
        for (int k = 0; k < plan.keyframes; ++k) {
            int index = -1, limit = -1;
            std::string limitWord, viewWord, digest;
            if (!(in >> word >> index >> limitWord >> limit >> viewWord >> digest) || word != "keyframe" ||
                index != k || limitWord != "limit" || viewWord != "view" || limit < 0)
                return std::nullopt;
            plan.limits.push_back(limit);
            plan.viewDigests.push_back(std::stoull(digest, nullptr, 16));
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!(in >> word) || word != "end")
        return std::nullopt;
    if (!(plan.zoomX > 1 && plan.zoomX <= 2 && plan.zoomY > 1 && plan.zoomY <= 2 && plan.fixedX >= 0 &&
          plan.fixedX <= 1 && plan.fixedY >= 0 && plan.fixedY <= 1))
        return std::nullopt;
    return plan;
}

KeyframePlan planKeyframes(const MandelbrotView &start, const MandelbrotView &target, int width, int height) {
    const PreciseRegion from = currentRegion(start), to = currentRegion(target);
    const DeepReal fromWidth = from.xMax - from.xMin, toWidth = to.xMax - to.xMin;
    const DeepReal fromHeight = from.yMax - from.yMin, toHeight = to.yMax - to.yMin;
    if (!(toWidth < fromWidth) || !(toHeight < fromHeight))
        throw std::runtime_error("a keyframe movie zooms in: the target must be narrower and lower than the start");
    const double dx = doublingsBetween(fromWidth, toWidth), dy = doublingsBetween(fromHeight, toHeight);
    const double most = dx > dy ? dx : dy;
    // A zoom by exactly 2^n may come out a hair above n; that must not add a
    // keyframe.
    const int steps = std::max(1, static_cast<int>(std::ceil(most - 1e-9)));

    KeyframePlan plan;
    plan.frameWidth = width;
    plan.frameHeight = height;
    plan.keyframes = steps + 1;
    const double ln2 = movieLog(2.0);
    plan.zoomX = movieExp(dx * ln2 / steps);
    plan.zoomY = movieExp(dy * ln2 / steps);
    // A factor a hair above 2 from rounding would break the bound every frame
    // relies on.
    plan.zoomX = plan.zoomX > 2.0 ? 2.0 : plan.zoomX;
    plan.zoomY = plan.zoomY > 2.0 ? 2.0 : plan.zoomY;

    const MoviePath path(start, target, plan.keyframes);
    plan.fixedX = static_cast<double>((path.fixedX() - from.xMin) / fromWidth);
    plan.fixedY = static_cast<double>((from.yMax - path.fixedY()) / fromHeight);
    for (int k = 0; k < plan.keyframes; ++k) {
        const MandelbrotView view = path.frame(k);
        plan.limits.push_back(view.maxIterations);
        plan.viewDigests.push_back(viewDigest(exactViewText(view).c_str()));
    }
    return plan;
}

std::string keyframeFileName(int keyframe, const char *extension) {
    char name[64];
    std::snprintf(name, sizeof name, "keyframe-%06d%s", keyframe, extension);
    return name;
}

void writeKeyframePlan(const std::string &path, const KeyframePlan &plan) {
    const std::string text = plan.text();
    {
        // Every task of an array writes the same plan; one already there is
        // left alone, so a reader never sees it replaced.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        if (in && (old << in.rdbuf()) && old.str() == text)
            return;
    }
    PendingFile pending(path);
    {
        std::ofstream file(pending.temporaryPath(), std::ios::binary);
        file << text;
        file.flush();
        if (!file)
            throw std::runtime_error("cannot write the keyframe plan \"" + path + "\"");
    }
    pending.commit();
}
