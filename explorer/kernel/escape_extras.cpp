// Re-running an escaped orbit with its derivative.
#include "explorer/kernel/escape_extras.h"

#include <cmath>

EscapeExtras finishExtras(double zr, double zi, double dr, double di, double unit, int steps, double cr,
                          double ci) {
    double r2 = zr * zr + zi * zi;
    for (int k = 0; k < kExtrasMaxSteps && r2 <= kExtrasRadius * kExtrasRadius; ++k) {
        const double nextDr = 2.0 * (zr * dr - zi * di) + unit;
        const double nextDi = 2.0 * (zr * di + zi * dr);
        const double nextZr = zr * zr - zi * zi + cr;
        const double nextZi = 2.0 * zr * zi + ci;
        zr = nextZr;
        zi = nextZi;
        dr = nextDr;
        di = nextDi;
        r2 = zr * zr + zi * zi;
        ++steps;
    }
    EscapeExtras extras;
    // log2 |z| = log2(|z|^2) / 2.
    const double log2Radius = 0.5 * std::log2(r2);
    extras.smooth = static_cast<float>(steps + 1 - std::log2(log2Radius));
    const double radius = std::sqrt(r2);
    const double derivative = std::hypot(dr, di);
    extras.distance = 2.0 * radius * std::log(radius) / derivative;
    // z / dz has the direction of z * conj(dz).
    extras.slope = static_cast<float>(std::atan2(zi * dr - zr * di, zr * dr + zi * di));
    return extras;
}

EscapeExtras escapeExtras(double cr, double ci, int count) {
    // The plain loop's operations for z (escape_time.cpp), so that z after
    // `count` steps is the one whose test failed; dz/dc alongside.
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
    return finishExtras(x, y, dr, di, 1.0, count, cr, ci);
}

void setInteriorExtras(const ExtrasRow &out, int column, int limit) {
    if (out.smooth)
        out.smooth[column] = static_cast<float>(limit);
    if (out.distance)
        out.distance[column] = 0.0f;
    if (out.slope)
        out.slope[column] = 0.0f;
}

void extrasRow(const LinearMap &xMap, double ci, int width, int limit, const int *counts, const ExtrasRow &out) {
    if (!out.wanted())
        return;
    const double pixel = std::fabs(xMap.factor);
    for (int column = 0; column < width; ++column) {
        const int count = counts[column];
        if (count >= limit || count <= 0) {
            setInteriorExtras(out, column, limit);
            continue;
        }
        const EscapeExtras extras = escapeExtras(xMap.map(static_cast<double>(column)), ci, count);
        if (out.smooth)
            out.smooth[column] = extras.smooth;
        if (out.distance)
            out.distance[column] = static_cast<float>(extras.distance / pixel);
        if (out.slope)
            out.slope[column] = extras.slope;
    }
}
