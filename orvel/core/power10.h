// 10^n by square-and-multiply, shared by the number reader and writer so that
// both scale by exactly the same doubles.
#pragma once

#include <cstdint>

namespace orvel {

inline double power10(std::uint32_t n) {
    double result = 1;
    double base = 10;
    while (n != 0) {
        if (n & 1) result *= base;
        base *= base;
        n >>= 1;
    }
    return result;
}

}  // namespace orvel
