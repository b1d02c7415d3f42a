// The benchmark cases of the depth colourings (see README.md, "Colourings").
#pragma once

#include <vector>

#include "cases.h"

void addColourCases(std::vector<BenchCase> &cases, unsigned threads);
