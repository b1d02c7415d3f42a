// Re-running an escaped orbit with its derivative.
#include "explorer/kernel/escape_extras.h"
#include "explorer/kernel/extras_lanes.h"

#include <algorithm>
#include <cmath>

namespace {

// Four orbits at once in the compiler's generic vectors (two SSE2 registers
// each, or one AVX register where the build allows it): every lane performs
// escapeExtras's operations in its order, and stops changing once it has
// made its own number of steps, so each lane ends on exactly the z and dz/dc
// of the one-pixel loop.
using Vec = double __attribute__((vector_size(32)));
using Lanes = long long __attribute__((vector_size(32)));
constexpr int kBatch = 4;

struct Batch {
    double cr[kBatch] = {};
    int count[kBatch] = {};
    int column[kBatch] = {};
    int size = 0;
};

void iterateBatch(const Batch &b, double ci, double zr[], double zi[], double dzr[], double dzi[]) {
    const Vec cr = {b.cr[0], b.cr[1], b.cr[2], b.cr[3]};
    const Lanes steps = {b.count[0], b.count[1], b.count[2], b.count[3]};
    const int longest = *std::max_element(b.count, b.count + kBatch);
    Vec x = {}, y = {}, xx = {}, yy = {}, dr = {}, di = {};
    for (int n = 0; n < longest; ++n) {
        const Lanes moving = Lanes{n, n, n, n} < steps;
        const Vec nextDr = 2.0 * (x * dr - y * di) + 1.0;
        const Vec nextDi = 2.0 * (x * di + y * dr);
        const Vec nextX = (xx - yy) + cr;
        const Vec nextY = 2.0 * x * y + ci;
        x = moving ? nextX : x;
        y = moving ? nextY : y;
        dr = moving ? nextDr : dr;
        di = moving ? nextDi : di;
        xx = x * x;
        yy = y * y;
    }
    for (int lane = 0; lane < kBatch; ++lane) {
        zr[lane] = x[lane];
        zi[lane] = y[lane];
        dzr[lane] = dr[lane];
        dzi[lane] = di[lane];
    }
}

} // namespace

EscapeExtras finishExtras(double zr, double zi, double dr, double di, double unit, int steps, double cr,
                          double ci, ExtrasWanted wanted, int stepsPast) {
    using namespace extras_lanes;
    // One lane: the same operations as a kernel's lanes, without a second.
    EscapedOrbits<1> orbit{};
    orbit.zr[0] = zr;
    orbit.zi[0] = zi;
    orbit.dr[0] = dr;
    orbit.di[0] = di;
    orbit.cr[0] = cr;
    orbit.ci[0] = ci;
    orbit.past[0] = stepsPast;
    orbit.steps[0] = steps;
    orbit.column[0] = 0;
    orbit.size = 1;
    if (wanted.distance || wanted.slope)
        finishOrbits<1, true, PortableLanes<1>>(orbit, unit, wanted.distance, wanted.slope);
    else
        finishOrbits<1, false, PortableLanes<1>>(orbit, unit, false, false);
    EscapeExtras extras;
    extras.smooth = static_cast<float>(orbit.smooth[0]);
    if (wanted.distance)
        extras.distance = orbit.distance[0];
    if (wanted.slope)
        extras.slope = static_cast<float>(orbit.slope[0]);
    return extras;
}

// The plain loop's operations for z (escape_time.cpp), so that z after
// `count` steps is the one whose test failed; dz/dc alongside.
void orbitAtEscape(double cr, double ci, int count, double &zr, double &zi, double &dzr, double &dzi) {
    double x = 0.0, y = 0.0, xx = 0.0, yy = 0.0;
    double dr = 0.0, di = 0.0;
    for (int n = 0; n < count; ++n) {
        const double nextDr = 2.0 * (x * dr - y * di) + 1.0;
        const double nextDi = 2.0 * (x * di + y * dr);
        const double nextX = (xx - yy) + cr;
        const double nextY = 2.0 * x * y + ci;
        x = nextX;
        y = nextY;
        xx = x * x;
        yy = y * y;
        dr = nextDr;
        di = nextDi;
    }
    zr = x;
    zi = y;
    dzr = dr;
    dzi = di;
}

EscapeExtras escapeExtras(double cr, double ci, int count) {
    double zr, zi, dr, di;
    orbitAtEscape(cr, ci, count, zr, zi, dr, di);
    return finishExtras(zr, zi, dr, di, 1.0, count, cr, ci);
}

void setInteriorExtras(const ExtrasRow &out, int column, int limit) {
    if (out.smooth)
        out.smooth[column] = static_cast<float>(limit);
    if (out.distance)
        out.distance[column] = 0.0f;
    if (out.slope)
        out.slope[column] = 0.0f;
}

void storeExtras(const ExtrasRow &out, int column, int count, int limit, double zr, double zi, double dr, double di,
                 int steps, double cr, double ci, double pixel) {
    if (count >= limit || count <= 0) {
        setInteriorExtras(out, column, limit);
        return;
    }
    ExtrasWanted wanted;
    wanted.distance = out.distance != nullptr;
    wanted.slope = out.slope != nullptr;
    if (steps - count > kExtrasMaxSteps) {
        // Iterated on further than finishExtras would have (orbits that
        // hover just outside |z| = 2): from the escape again.
        orbitAtEscape(cr, ci, count, zr, zi, dr, di);
        steps = count;
    }
    const EscapeExtras extras = finishExtras(zr, zi, dr, di, 1.0, steps, cr, ci, wanted, steps - count);
    if (out.smooth)
        out.smooth[column] = extras.smooth;
    if (out.distance)
        out.distance[column] = static_cast<float>(extras.distance / pixel);
    if (out.slope)
        out.slope[column] = extras.slope;
}

void extrasRow(const LinearMap &xMap, double ci, int width, int limit, const int *counts, const ExtrasRow &out) {
    if (!out.wanted())
        return;
    const double pixel = std::fabs(xMap.factor);
    // Escaped pixels go four at a time, in row order: neighbours have similar
    // counts, so lanes seldom wait long for the longest.
    // Their extras are then finished a few dozen at a time (extras_lanes.h).
    using namespace extras_lanes;
    EscapedOrbits<64> escaped;
    Batch batch;
    const auto flush = [&] {
        double zr[kBatch], zi[kBatch], dr[kBatch], di[kBatch];
        iterateBatch(batch, ci, zr, zi, dr, di);
        if (escaped.size + batch.size > 64)
            flushOrbits<2, PortableLanes<2>>(escaped, out, pixel);
        for (int lane = 0; lane < batch.size; ++lane)
            escaped.add(batch.column[lane], batch.count[lane], batch.count[lane], zr[lane], zi[lane], dr[lane],
                        di[lane], batch.cr[lane], ci);
        batch = Batch();
    };
    for (int column = 0; column < width; ++column) {
        const int count = counts[column];
        if (count >= limit || count <= 0) {
            setInteriorExtras(out, column, limit);
            continue;
        }
        batch.cr[batch.size] = xMap.map(static_cast<double>(column));
        batch.count[batch.size] = count;
        batch.column[batch.size] = column;
        if (++batch.size == kBatch)
            flush();
    }
    if (batch.size > 0)
        flush();
    flushOrbits<2, PortableLanes<2>>(escaped, out, pixel);
}
