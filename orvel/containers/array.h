// Array<T>: the library's growable array.
//
// Used instead of std::vector throughout the system because it has one growth
// rule (at least 32 elements and about one eighth of the size per step), a
// writing operator[] that extends the array to the index, and errors that are
// the library's own exceptions (IndexError, AllocError).
//
// Storage is value-initialised: zero for scalars and plain records, the
// default constructor for class types such as STRING. Growing copies the
// elements into new storage first and only then releases the old one, so a
// failed allocation leaves the array exactly as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "orvel/core/exceptions.h"

namespace orvel {

template <class T>
class Array {
public:
    // Every array of the system uses 32; any value up to 32 behaves the same.
    static constexpr std::size_t defaultBlockSize = 32;

    explicit Array(std::size_t blockSize = defaultBlockSize) noexcept : m_blockSize(blockSize) {}

    Array(const Array &other) : m_blockSize(other.m_blockSize) { copyFrom(other); }
    Array(Array &&other) noexcept
        : m_count(std::exchange(other.m_count, 0)),
          m_items(std::move(other.m_items)),
          m_capacity(std::exchange(other.m_capacity, 0)),
          m_blockSize(other.m_blockSize) {}

    Array &operator=(const Array &other) {
        if (this != &other) {
            Array copy(other);
            swap(copy);
        }
        return *this;
    }
    Array &operator=(Array &&other) noexcept {
        if (this != &other) {
            Array taken(std::move(other));
            swap(taken);
        }
        return *this;
    }

    ~Array() = default;

    void swap(Array &other) noexcept {
        std::swap(m_count, other.m_count);
        std::swap(m_items, other.m_items);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_blockSize, other.m_blockSize);
    }

    std::size_t size() const noexcept { return m_count; }
    bool isEmpty() const noexcept { return m_count == 0; }
    std::size_t capacity() const noexcept { return m_capacity; }
    std::size_t blockSize() const noexcept { return m_blockSize; }

    // Reading: the element if index < size(), else IndexError.
    const T &operator[](std::size_t index) const {
        if (index >= m_count)
            throw IndexError();
        return m_items[index];
    }
    // Reading without extending the array, also on a non-const array.
    const T &at(std::size_t index) const { return (*this)[index]; }

    // Writing: makes index valid. Grows the storage if needed, raises the
    // count to index + 1 if it was lower (elements in between keep their
    // initial zero or default value) and returns the element. Note that on a
    // non-const array even a read through this operator extends the array;
    // use at() to read.
    T &operator[](std::size_t index) {
        if (index >= m_capacity && index != SIZE_MAX)
            reserve(index + 1);
        if (index >= m_capacity)
            throw IndexError();
        if (index >= m_count)
            m_count = index + 1;
        return m_items[index];
    }

    // Stores value at position size().
    void addElement(const T &value) {
        T copy(value);  // value may live in this array's storage
        (*this)[m_count] = std::move(copy);
    }

    // Inserts value at index, moving the elements from index on up by one.
    // An index beyond size() stores value there as the writing operator[]
    // does, leaving default elements in the gap.
    void insertElement(const T &value, std::size_t index) {
        T copy(value);  // value may live in this array's storage
        if (index >= m_count) {
            (*this)[index] = std::move(copy);
            return;
        }
        if (m_count + 1 > m_capacity)
            reserve(m_count + 1);
        ++m_count;
        for (std::size_t i = m_count - 1; i > index; --i)
            m_items[i] = std::move(m_items[i - 1]);
        m_items[index] = std::move(copy);
    }

    // Removes the element at index, moving the following ones down by one;
    // an index at or beyond size() does nothing.
    void removeElementAt(std::size_t index) {
        if (index >= m_count)
            return;
        for (std::size_t i = index + 1; i < m_count; ++i)
            m_items[i - 1] = std::move(m_items[i]);
        --m_count;
        m_items[m_count] = T();
    }

    // Releases the storage: size and capacity 0.
    void clear() noexcept {
        m_items.reset();
        m_count = 0;
        m_capacity = 0;
    }

    // Makes room for n elements with the growth rule: step = max(n / 8,
    // block size, 32), new capacity = step * (n / step + 1), which is always
    // more than n. Never shrinks: with n at or below the capacity nothing
    // happens. AllocError if memory is exhausted; the array is then unchanged.
    void reserve(std::size_t n) {
        if (n <= m_capacity)
            return;
        std::size_t step = n / 8;
        if (step < m_blockSize)
            step = m_blockSize;
        if (step < 32)
            step = 32;
        const std::size_t limit = SIZE_MAX / sizeof(T);
        if (n / step + 1 > limit / step)
            throw AllocError();
        const std::size_t newCapacity = step * (n / step + 1);
        std::unique_ptr<T[]> newItems(new (std::nothrow) T[newCapacity]());
        if (!newItems)
            throw AllocError();
        for (std::size_t i = 0; i < m_count; ++i)
            newItems[i] = moveOrCopy(m_items[i]);
        m_items = std::move(newItems);
        m_capacity = newCapacity;
    }

    // Contiguous access to the elements in use (null while nothing is
    // allocated), e.g. for wide Windows calls on the result of toUtf16.
    T *data() noexcept { return m_items.get(); }
    const T *data() const noexcept { return m_items.get(); }

    T *begin() noexcept { return m_items.get(); }
    T *end() noexcept { return m_items.get() + m_count; }
    const T *begin() const noexcept { return m_items.get(); }
    const T *end() const noexcept { return m_items.get() + m_count; }

private:
    // Moving keeps STRING buffers shared exactly as copying does; a type whose
    // move could throw is copied so that a failure leaves the old storage whole.
    static decltype(auto) moveOrCopy(T &item) noexcept {
        if constexpr (std::is_nothrow_move_assignable_v<T>)
            return std::move(item);
        else
            return static_cast<const T &>(item);
    }

    void copyFrom(const Array &other) {
        if (other.m_count == 0)
            return;
        std::unique_ptr<T[]> items(new (std::nothrow) T[other.m_capacity]());
        if (!items)
            throw AllocError();
        for (std::size_t i = 0; i < other.m_count; ++i)
            items[i] = other.m_items[i];
        m_items = std::move(items);
        m_capacity = other.m_capacity;
        m_count = other.m_count;
    }

    std::size_t m_count = 0;
    std::unique_ptr<T[]> m_items;
    std::size_t m_capacity = 0;
    std::size_t m_blockSize;
};

}  // namespace orvel
