// The cache's bookkeeping: an entry is taken out (busy) while its orbit grows,
// so that the iteration itself runs without the lock.
#include "explorer/deep/orbit_cache.h"

#include <algorithm>
#include <chrono>

#include "explorer/deep/fixed_point.h"
#include "explorer/deep/growing_orbit.h"

// busy is read and written under the cache's lock; orbit is grown without it by the thread that
// set busy. find may still compare a busy entry, as the point and limbs are const.
struct OrbitCache::Entry {
    explicit Entry(const DeepReal &cx, const DeepReal &cy, int bits) : orbit(cx, cy, bits) {}
    GrowingOrbit orbit;
    bool busy = false;
};

OrbitCache::OrbitCache(std::size_t keep) : capacity(std::max<std::size_t>(keep, 1)) {}

OrbitCache::~OrbitCache() = default;

std::shared_ptr<OrbitCache::Entry> OrbitCache::find(const DeepReal &cx, const DeepReal &cy, int limbs) const {
    for (const auto &entry : entries) {
        if (entry->orbit.limbs == limbs && entry->orbit.pointX == cx && entry->orbit.pointY == cy)
            return entry;
    }
    return nullptr;
}

void OrbitCache::promote(const std::shared_ptr<Entry> &entry) {
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    entries.insert(entries.begin(), entry);
    trim();
}

void OrbitCache::trim() {
    // Walks from the back, so erasing moves no entry still to be looked at. Busy ones are passed
    // over: with capacity 2 and three entries, the last one busy, all three stay until a later
    // trim.
    for (std::size_t k = entries.size(); k > capacity; --k) {
        if (!entries[k - 1]->busy)
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(k - 1));
    }
}

ReferenceOrbit OrbitCache::orbit(const DeepReal &cx, const DeepReal &cy, int limit, int bits,
                                 OrbitMonitor *monitor) {
    const int limbs = fixed_point::limbsFor(bits);
    std::shared_ptr<Entry> entry;
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            // Looked up afresh after each wait: the entry may have been dropped while the lock was
            // released.
            entry = find(cx, cy, limbs);
            if (!entry || !entry->busy)
                break;
            // Another picture grows this orbit; wait for it, but stay
            // stoppable meanwhile.
            if (monitor && monitor->stop && monitor->stop->load()) {
                ReferenceOrbit stopped;
                stopped.stopped = true;
                return stopped;
            }
            // Setting stop does not signal this condition, so the wait times out to look at it
            // again.
            returned.wait_for(guard, std::chrono::milliseconds(5));
        }
        if (!entry) {
            entry = std::make_shared<Entry>(cx, cy, bits);
            ++tally.computed;
        } else if (entry->orbit.covers(limit)) {
            ++tally.reused;
        } else {
            ++tally.extended;
        }
        entry->busy = true;
        promote(entry);
    }
    // The destructor hands the entry back even when growTo throws std::bad_alloc, so waiters are
    // not left hanging. It runs after the result of prefix is built, so that copy is made while
    // the entry is still busy.
    struct Return {
        OrbitCache &cache;
        Entry &entry;
        ~Return() {
            {
                std::lock_guard<std::mutex> guard(cache.lock);
                entry.busy = false;
                cache.trim();
            }
            cache.returned.notify_all();
        }
    } handBack{*this, *entry};
    // The result can be ignored: prefix sets stopped from covers.
    entry->orbit.growTo(limit, monitor);
    return entry->orbit.prefix(limit);
}

OrbitCache::Counts OrbitCache::counts() const {
    std::lock_guard<std::mutex> guard(lock);
    return tally;
}

std::size_t OrbitCache::size() const {
    std::lock_guard<std::mutex> guard(lock);
    return entries.size();
}

void OrbitCache::clear() {
    std::lock_guard<std::mutex> guard(lock);
    // Busy entries stay findable, so a request for one waits instead of computing it again.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto &entry) { return !entry->busy; }),
                  entries.end());
}
