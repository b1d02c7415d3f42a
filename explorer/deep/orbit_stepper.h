// One step of the reference orbit after another, in fixed point
// (fixed_point.h): a step squares x, y and x + y, since 2xy = (x + y)^2 -
// x^2 - y^2 and a squaring forms only half the products of a multiplication.
#pragma once

#include <vector>

#include "explorer/deep/fixed_point.h"

class OrbitStepper {
public:
    // c = cx + i*cy in n-limb fixed point; z starts at 0.
    OrbitStepper(const std::vector<fixed_point::Limb> &cx, const std::vector<fixed_point::Limb> &cy, int n);

    // z -> z^2 + c if |z|^2 <= 4; otherwise false and z stays.
    bool step();

    // z rounded to doubles.
    double x();
    double y();

private:
    using Limb = fixed_point::Limb;

    const int n_;
    const std::vector<Limb> cx_, cy_;
    std::vector<Limb> x_, y_, m_, xx_, yy_, ss_, sum_, work_;
};
