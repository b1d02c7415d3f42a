// The high-precision numbers of deep zoom. Regions are kept in one wide binary
// float type; reference orbits and direct iteration use narrower types chosen
// by the depth, since the cost of a multiplication grows with the square of
// the width. Everything comes from Boost.Multiprecision (header-only).
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>

// Bits of the mantissa of a stored region bound. A region whose bounds need a
// finer grid than kDeepGridBitsMax (see deep_region.h) cannot be held and is
// refused, which puts the deepest view at 2^-16193, about 2.6e-4875.
inline constexpr unsigned kDeepBits = 16384;

template <unsigned Bits>
using BinaryFloat = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<Bits, boost::multiprecision::digit_base_2>, boost::multiprecision::et_off>;

using DeepReal = BinaryFloat<kDeepBits>;
