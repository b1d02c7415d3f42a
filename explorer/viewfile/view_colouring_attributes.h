// The depth colouring in a view file: attributes of "area" after the nine
// that every view file has, written only when a depth colouring is in use, so
// the files of the count colourings stay byte for byte what they always were
// and older readers, which look only for the nine, ignore them.
#pragma once

#include "explorer/colour/depth_colouring.h"
#include "orvel/xml/element.h"

inline constexpr const char *kAttributeColourScale = "colourScale";
inline constexpr const char *kAttributeCycleDensity = "cycleDensity";
inline constexpr const char *kAttributeCyclePhase = "cyclePhase";
inline constexpr const char *kAttributeLogCount = "logCount";
inline constexpr const char *kAttributeSmooth = "smooth";
inline constexpr const char *kAttributeDistance = "distance";
inline constexpr const char *kAttributeSlope = "slope";
inline constexpr const char *kAttributeLightAngle = "lightAngle";
inline constexpr const char *kAttributeLightHeight = "lightHeight";

// Appends the attributes when colouring.inUse(); nothing otherwise.
void writeColouringAttributes(orvel::xml::Element &area, const DepthColouring &colouring);

// The colouring of area: each attribute present replaces the default's value
// (a file without them is the count colouring). An unreadable value throws
// the number reader's exception; an unknown scale name counts as the default.
DepthColouring readColouringAttributes(const orvel::xml::Element &area);
