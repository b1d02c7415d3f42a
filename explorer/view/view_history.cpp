// The rules of the view history (see view_history.h).
#include "explorer/view/view_history.h"

ViewRecord ViewRecord::of(const MandelbrotView &view) {
    ViewRecord record;
    record.region = view.region();
    record.precise = view.preciseRegion;
    record.maxIterations = view.maxIterations;
    record.colorMode = view.colorMode;
    record.paletteIndex = view.paletteIndex;
    record.centerColor = view.centerColor;
    record.doGray = view.doGray;
    return record;
}

// Fields are assigned directly because setRegion would clear preciseRegion and clamp the bounds.
void ViewRecord::applyTo(MandelbrotView &view) const {
    view.xMin = region.xMin;
    view.xMax = region.xMax;
    view.yMin = region.yMin;
    view.yMax = region.yMax;
    view.preciseRegion = precise;
    // The deep picture was prepared for the region being replaced, so it is dropped rather than
    // kept beside the restored bounds.
    view.deepPicture.reset();
    view.maxIterations = maxIterations;
    view.colorMode = colorMode;
    view.paletteIndex = paletteIndex;
    view.centerColor = centerColor;
    view.doGray = doGray;
}

namespace {

// Equal pointers, including two nulls, settle it at once; one null means a deep view against a
// double one, which differ. Otherwise the bounds are compared by value, so equal regions held in
// separate objects still match.
bool samePrecise(const std::shared_ptr<const PreciseRegion> &a, const std::shared_ptr<const PreciseRegion> &b) {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->xMin == b->xMin && a->xMax == b->xMax && a->yMin == b->yMin && a->yMax == b->yMax;
}

} // namespace

bool ViewRecord::sameCounts(const ViewRecord &other) const {
    // The doubles alone are not enough: two deep regions can round to the same four doubles.
    return samePrecise(precise, other.precise) && region.xMin == other.region.xMin && region.xMax == other.region.xMax &&
           region.yMin == other.region.yMin && region.yMax == other.region.yMax &&
           maxIterations == other.maxIterations;
}

bool ViewRecord::operator==(const ViewRecord &other) const {
    return sameCounts(other) && colorMode == other.colorMode && paletteIndex == other.paletteIndex &&
           centerColor == other.centerColor && doGray == other.doGray;
}

// After back or forward, current_ already is the returned record, so reporting that view again
// finds equal counts and leaves the forward list intact.
void ViewHistory::show(const ViewRecord &view) {
    if (!view.sameCounts(current_)) {
        forward_.clear();
        if (capacity_ > 0) {
            // With capacity 2, back list A, B and current C, showing D drops A and leaves B, C.
            // Capacity 0 never gets here, so pop_front cannot meet an empty list.
            if (back_.size() >= capacity_)
                back_.pop_front();
            back_.push_back(current_);
        }
    }
    current_ = view;
}

std::optional<ViewRecord> ViewHistory::back() {
    if (back_.empty())
        return std::nullopt;
    // One view enters a list as another leaves the other, so the total stays within the capacity
    // without a check.
    forward_.push_back(current_);
    current_ = back_.back();
    back_.pop_back();
    return current_;
}

std::optional<ViewRecord> ViewHistory::forward() {
    if (forward_.empty())
        return std::nullopt;
    back_.push_back(current_);
    current_ = forward_.back();
    forward_.pop_back();
    return current_;
}
