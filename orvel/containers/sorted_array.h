// SortedArray: an array of STRINGs kept in ascending order of STRING::compare.
//
// The XML parser pools its element and attribute names here: a name is looked
// up with findElement and inserted if absent, and the pooled STRING is used
// from then on, so equal names share one buffer and are found by bisection.
// Only the ordered insertion is offered for adding; elements are read through
// the const accessors, so the order cannot be broken from outside.
#pragma once

#include <cstddef>

#include "orvel/containers/array.h"
#include "orvel/core/string.h"

namespace orvel {

class SortedArray {
public:
    explicit SortedArray(std::size_t blockSize = Array<STRING>::defaultBlockSize) noexcept
        : m_items(blockSize) {}

    std::size_t size() const noexcept { return m_items.size(); }
    bool isEmpty() const noexcept { return m_items.isEmpty(); }

    // The element at index; IndexError at or beyond size().
    const STRING &operator[](std::size_t index) const { return m_items[index]; }
    const STRING &at(std::size_t index) const { return m_items[index]; }

    // Index of an element comparing equal to key, or size() if there is none.
    std::size_t findElement(const STRING &key) const;

    // The upper bound: the position after the last element comparing equal to
    // key, or where key keeps the order if there is no such element.
    std::size_t getInsertPos(const STRING &key) const;

    // Inserts key at getInsertPos(key) and returns that position.
    std::size_t addElement(const STRING &key);

    void removeElementAt(std::size_t index) { m_items.removeElementAt(index); }
    void clear() noexcept { m_items.clear(); }

    const STRING *begin() const noexcept { return m_items.begin(); }
    const STRING *end() const noexcept { return m_items.end(); }

private:
    Array<STRING> m_items;
};

}  // namespace orvel
