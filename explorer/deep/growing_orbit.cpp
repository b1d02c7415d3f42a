// The loop of computeReferenceOrbit, resumable.
#include "explorer/deep/growing_orbit.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "explorer/deep/fixed_point.h"

namespace {

// Iterations between two looks at the monitor: well under a millisecond even
// at the highest precision, and nothing next to an iteration at the lowest.
constexpr int kMonitorInterval = 1024;

OrbitStepper stepperFor(const DeepReal &cx, const DeepReal &cy, int limbs) {
    return OrbitStepper(fixed_point::fromDeep(cx, limbs), fixed_point::fromDeep(cy, limbs), limbs);
}

// Does the same fromDeep conversion as stepperFor, so the cx and cy handed out with an orbit are
// the point the stepper really iterates.
DeepReal asIterated(const DeepReal &value, int limbs) {
    return fixed_point::toDeep(fixed_point::fromDeep(value, limbs).data(), limbs);
}

} // namespace

GrowingOrbit::GrowingOrbit(const DeepReal &x, const DeepReal &y, int bits)
    : pointX(x), pointY(y), limbs(fixed_point::limbsFor(bits)), cx(asIterated(x, limbs)), cy(asIterated(y, limbs)),
      stepper(stepperFor(x, y, limbs)) {
    z.emplace_back(0.0, 0.0);
}

bool GrowingOrbit::growTo(int limit, OrbitMonitor *monitor) {
    if (covers(limit)) {
        if (monitor)
            monitor->done.store(std::min(limit, iterations()), std::memory_order_relaxed);
        return true;
    }
    try {
        // Reserved before the first step, so a failed allocation changes nothing and emplace_back
        // below never has to reallocate.
        z.reserve(static_cast<std::size_t>(limit) + 1);
    } catch (const std::length_error &) {
        throw std::bad_alloc();
    }
    int k = iterations();
    bool stopped = false;
    while (k < limit) {
        // A refused step leaves z alone, and the value that failed the test is already stored as
        // z[k]. An escape at z[limit] itself goes unnoticed until a later call asks for more.
        if (!stepper.step()) {
            hasEscaped = true;
            break;
        }
        z.emplace_back(stepper.x(), stepper.y());
        ++k;
        // k counts from the start of the orbit, not of this call: resumed at 1500, the first look
        // comes at 2048.
        if (monitor && k % kMonitorInterval == 0) {
            monitor->done.store(k, std::memory_order_relaxed);
            if (monitor->onProgress)
                monitor->onProgress();
            if (monitor->stop && monitor->stop->load(std::memory_order_relaxed)) {
                stopped = true;
                break;
            }
        }
    }
    if (monitor)
        monitor->done.store(k, std::memory_order_relaxed);
    return !stopped;
}

ReferenceOrbit GrowingOrbit::release() {
    ReferenceOrbit orbit;
    orbit.cx = cx;
    orbit.cy = cy;
    // Read before the move, since iterations() is derived from the size of z.
    orbit.last = iterations();
    orbit.z = std::move(z);
    z.clear();
    return orbit;
}

ReferenceOrbit GrowingOrbit::prefix(int limit) const {
    ReferenceOrbit orbit;
    orbit.cx = cx;
    orbit.cy = cy;
    // With 40 iterations done, a limit of 100 gives 40 and a negative limit gives 0.
    orbit.last = std::max(0, std::min(limit, iterations()));
    orbit.z.assign(z.begin(), z.begin() + orbit.last + 1);
    orbit.stopped = !covers(limit);
    return orbit;
}
