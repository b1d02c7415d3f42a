// The escape-time loop in its plainest form: the reference that every kernel
// (the unrolled one, the row kernels with their vectors and cycle detection)
// must match bit for bit.
#pragma once

inline int plainEscapeTime(double cr, double ci, int maxIterations) {
    double x = 0.0, y = 0.0, xx = 0.0, yy = 0.0;
    int n = 0;
    while (n < maxIterations && xx + yy <= 4.0) {
        double nextX = (xx - yy) + cr;
        double nextY = 2.0 * x * y + ci;
        x = nextX;
        y = nextY;
        xx = x * x;
        yy = y * y;
        ++n;
    }
    return n;
}
