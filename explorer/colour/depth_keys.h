// The explorer's keys for the depth colourings, kept apart from the window so
// that what each key does is plain data, testable without Windows. The keys
// are characters no other command uses:
//   c  scale: count / limit -> automatic -> cyclic -> count / limit
//   k  cyclic: twice as many cycles (half the density); K the other way
//   f  cyclic or automatic: shift the palette by an eighth of a cycle
//   o  logarithmic count on / off
//   s  smooth (continuous) value on / off
//   d  distance estimate on / off
//   h  slope shading on / off
//   a  turn the light by 45 degrees counter-clockwise
// The first of these keys pressed while no depth colouring is in use starts
// from defaultDepthColouring() for c, from the count colouring otherwise.
#pragma once

#include "explorer/colour/depth_colouring.h"

// Applies key to colouring; false (nothing changed) if it is not one of the keys.
bool changeDepthColouring(DepthColouring &colouring, int key);

// Limits of the density keys.
inline constexpr double kMinDensity = 0.5;
inline constexpr double kMaxDensity = 1 << 20;
