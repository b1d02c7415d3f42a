// Iteration in high precision: the reference orbit of a deep picture, in
// fixed point with as many 64-bit limbs as the requested bits take, and
// direct iteration of single points (the yardstick the perturbation kernel is
// tested and measured against) in the narrowest of a few fixed Boost
// precisions that holds the requested number of bits.
#pragma once

#include <atomic>
#include <complex>
#include <functional>
#include <vector>

#include "explorer/view/deep_number.h"

// The precisions of direct iteration, in bits: 128, 256, ..., 16384.
int precisionTier(int bits);

// Calls f.template operator()<Bits>() with the precision tier (128, 256, ...,
// 16384 bits) that holds bits.
template <typename F>
auto withPrecision(int bits, F &&f) {
    switch (precisionTier(bits)) {
    case 128: return f.template operator()<128>();
    case 256: return f.template operator()<256>();
    case 512: return f.template operator()<512>();
    case 1024: return f.template operator()<1024>();
    case 2048: return f.template operator()<2048>();
    case 4096: return f.template operator()<4096>();
    case 8192: return f.template operator()<8192>();
    default: return f.template operator()<16384>();
    }
}

// The fraction bits the reference orbit is iterated with for `bits` bits:
// the fewest limbs that hold them.
int orbitPrecision(int bits);

// Lets another thread follow the iteration of a long orbit and stop it.
struct OrbitMonitor {
    // Looked at every few thousand iterations; when set, the orbit ends early.
    const std::atomic<bool> *stop = nullptr;
    // Iterations done so far, updated as often as stop is looked at.
    std::atomic<int> done{0};
    // Called (on the iterating thread) after each update of done.
    std::function<void()> onProgress;
};

struct ReferenceOrbit {
    // z[n] for n = 0..last, rounded to doubles (z[0] = 0).
    std::vector<std::complex<double>> z;
    // The first n with |z[n]|^2 > 4, or the limit if there is none before it.
    int last = 0;
    // The reference point as iterated (the given one rounded to the orbit's
    // precision).
    DeepReal cx;
    DeepReal cy;
    // The monitor's stop ended the iteration before its end: the orbit is of
    // no use.
    bool stopped = false;
};

// The orbit of cx + i*cy up to limit iterations, iterated with at least
// `bits` fraction bits (orbitPrecision).
// The storage for limit + 1 values is taken up front; std::bad_alloc if it
// cannot be had.
ReferenceOrbit computeReferenceOrbit(const DeepReal &cx, const DeepReal &cy, int limit, int bits,
                                     OrbitMonitor *monitor = nullptr);

// escapeTime's rules (|z|^2 <= 4 goes on, the count at which it stopped) for
// cx + i*cy, iterated with `bits` bits.
int preciseEscapeTime(const DeepReal &cx, const DeepReal &cy, int limit, int bits);
