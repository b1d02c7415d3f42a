// PairMap: a sorted map from int keys to STRINGs.
//
// The GUI framework caches its string resources here. Pairs are kept in
// ascending key order in one Array, at most one pair per key, so a lookup is
// a bisection and iteration visits the keys in order.
#pragma once

#include <cstddef>

#include "orvel/containers/array.h"
#include "orvel/core/string.h"

namespace orvel {

class PairMap {
public:
    struct Pair {
        int key = 0;
        STRING value;
    };

    explicit PairMap(std::size_t blockSize = Array<Pair>::defaultBlockSize) noexcept
        : m_pairs(blockSize) {}

    // The value stored for key; if there is none, a pair (key, empty) is
    // inserted at its place in the order and its value returned for
    // assignment. The reference is valid until the next insertion.
    STRING &operator[](int key);

    // The value stored for key, or null; never inserts.
    const STRING *find(int key) const;

    std::size_t size() const noexcept { return m_pairs.size(); }
    bool isEmpty() const noexcept { return m_pairs.isEmpty(); }
    // The pair at index in key order; IndexError at or beyond size().
    const Pair &at(std::size_t index) const { return m_pairs[index]; }
    void clear() noexcept { m_pairs.clear(); }

    const Pair *begin() const noexcept { return m_pairs.begin(); }
    const Pair *end() const noexcept { return m_pairs.end(); }

private:
    // Index of the pair with key, or of the first pair with a larger key.
    std::size_t lowerBound(int key) const;

    Array<Pair> m_pairs;
};

}  // namespace orvel
