// The names that make up a ".Apfel" view file: its extension, the two element
// tags and the nine attributes. The writer and the reader share them so that
// the two can never disagree; the attribute for the iteration limit is spelled
// "maxInterations" in every file ever written, so it stays that way.
#pragma once

inline constexpr const char *kViewFileExtension = ".Apfel";

inline constexpr const char *kViewRootTag = "mandelbrot";
inline constexpr const char *kViewAreaTag = "area";

inline constexpr const char *kAttributeXMin = "xMin";
inline constexpr const char *kAttributeXMax = "xMax";
inline constexpr const char *kAttributeYMin = "yMin";
inline constexpr const char *kAttributeYMax = "yMax";
inline constexpr const char *kAttributeMaxIterations = "maxInterations";
inline constexpr const char *kAttributePaletteIndex = "paletteIndex";
inline constexpr const char *kAttributeColorMode = "colorMode";
inline constexpr const char *kAttributeDoGray = "doGray";
inline constexpr const char *kAttributeCenterColor = "centerColor";
