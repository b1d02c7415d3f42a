// The region changes of the mouse and the keys, in either regime. In the
// double regime (and where the result stays there) each is computed exactly
// as it always was, in doubles from the pixel maps; otherwise in DeepReals
// from the precise region, so that a rectangle dragged at 1e-300 is still
// exactly that rectangle. All of them end in setRegion or setPreciseRegion,
// and like those return whether the candidate was accepted.
#pragma once

class MandelbrotView;

// The dragged rectangle from pixel (x0, y0) to (x1, y1), x0 <= x1, y0 <= y1,
// at the mapping's size: xMap(x0)..xMap(x1) by yMap(y1)..yMap(y0).
bool zoomToRectangle(MandelbrotView &view, double x0, double y0, double x1, double y1);

// Twice the size about the centre.
bool zoomOut(MandelbrotView &view);

enum class PanKey { none, left, right, up, down };

// Moves the edges by a divisor-th of the region (8, or 2 with Control):
// without Shift the lower edge moves, without Alt the upper one. PanKey::none
// sets the region again unchanged (the iteration limit keys).
bool panRegion(MandelbrotView &view, PanKey key, double divisor, bool shift, bool alt);
