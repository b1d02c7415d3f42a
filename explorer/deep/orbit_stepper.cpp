// The step in the order that lets the escape test come before the third
// squaring, which the last step does not need.
#include "explorer/deep/orbit_stepper.h"

using namespace fixed_point;

OrbitStepper::OrbitStepper(const std::vector<Limb> &cx, const std::vector<Limb> &cy, int n)
    : n_(n), cx_(cx), cy_(cy), x_(n, 0), y_(n, 0), m_(n), xx_(n), yy_(n), ss_(n), sum_(n), work_(squareWorkLimbs(n)) {}

bool OrbitStepper::step() {
    const int n = n_;
    magnitude(x_.data(), m_.data(), n);
    squareMagnitude(m_.data(), xx_.data(), work_.data(), n);
    magnitude(y_.data(), m_.data(), n);
    squareMagnitude(m_.data(), yy_.data(), work_.data(), n);
    add(xx_.data(), yy_.data(), sum_.data(), n);
    if (exceedsFour(sum_.data(), n))
        return false;
    // 2xy = (x + y)^2 - x^2 - y^2; |x + y| <= 2 sqrt(2) here, so its square
    // stays within range.
    add(x_.data(), y_.data(), m_.data(), n);
    magnitude(m_.data(), m_.data(), n);
    squareMagnitude(m_.data(), ss_.data(), work_.data(), n);
    subtract(ss_.data(), sum_.data(), ss_.data(), n);
    add(ss_.data(), cy_.data(), y_.data(), n);
    subtract(xx_.data(), yy_.data(), x_.data(), n);
    add(x_.data(), cx_.data(), x_.data(), n);
    return true;
}

double OrbitStepper::x() { return toDouble(x_.data(), work_.data(), n_); }
double OrbitStepper::y() { return toDouble(y_.data(), work_.data(), n_); }
