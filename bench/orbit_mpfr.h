// The orbit loop in MPFR, the yardstick of the orbit's speed. Only the native
// build has MPFR (Debian's libmpfr-dev); elsewhere this reports false.
#pragma once

#include <cstdint>
#include <string>

// Iterates z -> z^2 + c for c = cx + i*cy (decimal text) with `bits` bits
// until |z|^2 > 4 or limit steps, rounding every z to doubles as the orbit
// does; returns the steps taken, or -1 without MPFR.
std::int64_t mpfrOrbit(const std::string &cx, const std::string &cy, int limit, int bits);
