// The benchmark cases of zooming in deep views with and without reusing the
// reference orbit (see README.md, "Orbit reuse while zooming").
#pragma once

#include <vector>

#include "cases.h"

void addZoomCases(std::vector<BenchCase> &cases, unsigned threads);
