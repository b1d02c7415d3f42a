// The reference orbit's arithmetic per iteration against other arithmetics at
// the same precision (see README.md, "Reference orbit").
#pragma once

#include <vector>

#include "cases.h"

void addOrbitCases(std::vector<BenchCase> &cases);
