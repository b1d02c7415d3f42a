// Builds without MPFR: no yardstick.
#include "orbit_mpfr.h"

std::int64_t mpfrOrbit(const std::string &, const std::string &, int, int) { return -1; }
