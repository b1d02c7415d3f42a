// The last few reference orbits, for the next deep pictures to reuse: a view
// zoomed into, stepped back to, resized or given a higher limit often starts
// its orbit at the same point with the same precision as a recent one
// (reference_point.h), and then takes that orbit (grown if the limit rose)
// instead of iterating again. An orbit stopped half-way stays too, so the
// next picture that wants it goes on from where it stopped.
//
// Safe to share between threads: an orbit being grown by one picture is
// waited for by another that wants the same one (a picture told to stop
// hands it back within milliseconds), never computed twice.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "explorer/deep/reference_orbit.h"
#include "explorer/view/deep_number.h"

class GrowingOrbit;

class OrbitCache {
public:
    // How the orbits asked for were had, for the overlay and the tests.
    struct Counts {
        int computed = 0; // iterated from the start
        int reused = 0;   // taken as they were
        int extended = 0; // taken and iterated further
    };

    explicit OrbitCache(std::size_t capacity = 2);
    ~OrbitCache();
    OrbitCache(const OrbitCache &) = delete;
    OrbitCache &operator=(const OrbitCache &) = delete;

    // computeReferenceOrbit(cx, cy, limit, bits, monitor), from a kept orbit
    // of the same point and limbs where there is one. The result is the same
    // either way.
    ReferenceOrbit orbit(const DeepReal &cx, const DeepReal &cy, int limit, int bits,
                         OrbitMonitor *monitor = nullptr);

    Counts counts() const;
    // Orbits kept.
    std::size_t size() const;
    void clear();

private:
    struct Entry;
    // Under the lock: the kept entry for the point and limbs, or null.
    std::shared_ptr<Entry> find(const DeepReal &cx, const DeepReal &cy, int limbs) const;
    // Under the lock: entry first, then trim. An entry in use is never
    // dropped.
    void promote(const std::shared_ptr<Entry> &entry);
    // Under the lock: drops the least recently used beyond capacity.
    void trim();

    const std::size_t capacity;
    mutable std::mutex lock;
    std::condition_variable returned;
    // Most recently used first.
    std::vector<std::shared_ptr<Entry>> entries;
    Counts tally;
};
