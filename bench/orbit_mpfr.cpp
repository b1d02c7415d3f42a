// The same loop as the program's orbit (three products, the escape test, two
// roundings to double a step), in MPFR with round-to-nearest.
#include "orbit_mpfr.h"

#include <vector>

#include <mpfr.h>

namespace {

struct Number {
    explicit Number(int bits) { mpfr_init2(value, bits); }
    ~Number() { mpfr_clear(value); }
    Number(const Number &) = delete;
    Number &operator=(const Number &) = delete;
    mpfr_t value;
};

} // namespace

std::int64_t mpfrOrbit(const std::string &cxText, const std::string &cyText, int limit, int bits) {
    Number cx(bits), cy(bits), x(bits), y(bits), xx(bits), yy(bits), xy(bits), sum(bits);
    mpfr_set_str(cx.value, cxText.c_str(), 10, MPFR_RNDN);
    mpfr_set_str(cy.value, cyText.c_str(), 10, MPFR_RNDN);
    mpfr_set_zero(x.value, 1);
    mpfr_set_zero(y.value, 1);
    std::vector<double> orbit;
    orbit.reserve(2 * static_cast<std::size_t>(limit) + 2);
    int n = 0;
    while (n < limit) {
        mpfr_sqr(xx.value, x.value, MPFR_RNDN);
        mpfr_sqr(yy.value, y.value, MPFR_RNDN);
        mpfr_add(sum.value, xx.value, yy.value, MPFR_RNDN);
        if (mpfr_cmp_ui(sum.value, 4) > 0)
            break;
        mpfr_mul(xy.value, x.value, y.value, MPFR_RNDN);
        mpfr_mul_2ui(xy.value, xy.value, 1, MPFR_RNDN);
        mpfr_add(y.value, xy.value, cy.value, MPFR_RNDN);
        mpfr_sub(x.value, xx.value, yy.value, MPFR_RNDN);
        mpfr_add(x.value, x.value, cx.value, MPFR_RNDN);
        orbit.push_back(mpfr_get_d(x.value, MPFR_RNDN));
        orbit.push_back(mpfr_get_d(y.value, MPFR_RNDN));
        ++n;
    }
    return n;
}
