// One pixel of a deep picture as a resumable state: the perturbation loop
// (deep_kernel.h) runs it to its count in one go, while the vector kernels
// carry it in a lane for its plain steps and hand it back here for everything
// else (its start, bilinear approximation, dz too small for a double, the
// end). Both ways take the same steps in the same arithmetic, so a pixel's
// count does not depend on the kernel.
#pragma once

#include <complex>

#include "explorer/deep/float_exp.h"

class DeepPicture;

struct DeepPixel {
    ComplexExp dc;       // offset from the reference
    double dcr = 0.0;    // dc as doubles (0 where it underflows: it is then
    double dci = 0.0;    // negligible beside any dz held in doubles)
    bool dcInDoubles = false; // dcr and dci are normal doubles (or 0)
    ComplexExp dz;       // while wide
    double dr = 0.0;     // while not wide
    double di = 0.0;
    bool wide = true;
    // z = Z[m] + dz at iteration n has passed the escape, rebase and limit
    // checks (a pixel handed over between kernels is always in this state).
    bool checked = false;
    int n = 1;
    int m = 1;
    int count = 0;       // once runDeepPixel returned true
    // Where the orbit escaped, z = Z[m] + dz at the count, in doubles (set
    // with a count below the limit): the smooth colouring goes on from there.
    double escapeR = 0.0;
    double escapeI = 0.0;
};

// Sets pixel up at offset dc: z[1] = Z[1] + dc.
void startDeepPixel(DeepPixel &pixel, const ComplexExp &dc);

// Runs pixel until its count is known (true, in pixel.count). With handOff it
// stops earlier, returning false, as soon as it is checked, held in doubles
// and its next move is a plain step: the vector kernels take over from there.
bool runDeepPixel(const DeepPicture &picture, DeepPixel &pixel, bool handOff);

enum class DeepCheck { escaped, atLimit, goOn };

// The check of a pixel held in doubles at orbit index m, before its step:
// z = Z[m] + dz escapes, or it rebases onto the orbit's start (dz becomes z)
// where z has come nearer 0 than dz or the orbit ends, and then the limit.
// The one-pixel loop and the vector kernels' leavers both take it here, so
// that they decide alike; zr, zi receive z.
[[gnu::always_inline]] inline DeepCheck checkInDoubles(const std::complex<double> *orbit, int last, int limit, int n,
                                                      int &m, double &dr, double &di, double &d2, double &zr,
                                                      double &zi) {
    zr = orbit[m].real() + dr;
    zi = orbit[m].imag() + di;
    const double r2 = zr * zr + zi * zi;
    if (!(r2 <= 4.0))
        return DeepCheck::escaped;
    if (r2 < d2 || m == last) {
        dr = zr;
        di = zi;
        d2 = r2;
        m = 0;
    }
    return n >= limit ? DeepCheck::atLimit : DeepCheck::goOn;
}
