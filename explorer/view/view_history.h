// The explorer's view history: Control+Z goes back to the view shown before
// the last change of region or limit, Control+Y forward again.
//
// The rules, kept free of the window so that they are tested natively:
//   - the window reports every view it shows (show); a view that differs from
//     the one shown before in its region or limit is a change: the view left
//     goes onto the back list and the forward list is dropped;
//   - a view that differs only in its colouring is not a change: it replaces
//     the current view, so that going back to it later shows the colours it
//     had when it was left;
//   - back moves the current view onto the forward list and makes the latest
//     view of the back list current; forward does the opposite;
//   - at most `capacity` views are kept besides the current one (the oldest
//     goes first), so memory stays bounded however long a session runs.
//
// A view is stored as a value (ViewRecord), so that it can grow with the
// view (more precise regions) without the rules changing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "explorer/view/deep_region.h"
#include "explorer/view/region.h"
#include "explorer/view/view.h"

// What is restored when going back: the region, the limit and the colouring
// that was shown. The overlay switch and the pixel maps are not part of it.
struct ViewRecord {
    Region region = homeRegion;
    // The deep region in full precision (shared, never changed), or none in
    // the double regime.
    std::shared_ptr<const PreciseRegion> precise;
    int maxIterations = kInitialMaxIterations;
    int colorMode = kInitialColorMode;
    std::uint64_t paletteIndex = 0;
    std::uint64_t centerColor = 0;
    bool doGray = false;

    static ViewRecord of(const MandelbrotView &view);
    // Stores the values into view exactly (the region is not clamped again:
    // it was a valid region when it was recorded). The caller updates the maps.
    void applyTo(MandelbrotView &view) const;
    // Same region (bit for bit, in full precision when deep) and limit: what
    // the picture's counts depend on.
    bool sameCounts(const ViewRecord &other) const;
    bool operator==(const ViewRecord &other) const;
};

inline constexpr std::size_t kViewHistoryCapacity = 1000;

class ViewHistory {
public:
    explicit ViewHistory(std::size_t capacity = kViewHistoryCapacity) : capacity_(capacity) {}

    // The view now shown. Until the first call the initial view counts as shown.
    void show(const ViewRecord &view);
    const ViewRecord &current() const { return current_; }

    // The view to show next, which becomes current; none at either end.
    std::optional<ViewRecord> back();
    std::optional<ViewRecord> forward();

    std::size_t backCount() const { return back_.size(); }
    std::size_t forwardCount() const { return forward_.size(); }

private:
    std::size_t capacity_;
    ViewRecord current_;
    std::deque<ViewRecord> back_;    // latest at the end
    std::deque<ViewRecord> forward_; // next at the end
};
