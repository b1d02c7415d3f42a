// Bisection search and ordered insertion for SortedArray.
#include "orvel/containers/sorted_array.h"

namespace orvel {

std::size_t SortedArray::findElement(const STRING &key) const {
    std::size_t lo = 0;
    std::size_t hi = m_items.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = m_items[mid].compare(key);
        if (c == 0)
            return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return m_items.size();
}

std::size_t SortedArray::getInsertPos(const STRING &key) const {
    const std::size_t count = m_items.size();
    std::size_t lo = 0;
    std::size_t hi = count;
    int c = 0;
    // Names often arrive in order or below everything: check both ends first.
    if (count >= 2) {
        c = m_items[0].compare(key);
        if (c >= 0) {
            hi = 0;
        } else {
            c = m_items[count - 1].compare(key);
            if (c <= 0)
                lo = count;
        }
    }
    std::size_t mid = lo + (hi - lo) / 2;
    while (lo < hi) {
        c = m_items[mid].compare(key);
        if (c == 0)
            break;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
        mid = lo + (hi - lo) / 2;
    }
    if (c != 0)
        return mid;
    while (mid < count && m_items[mid].compare(key) == 0)
        ++mid;
    return mid;
}

std::size_t SortedArray::addElement(const STRING &key) {
    const std::size_t pos = getInsertPos(key);
    m_items.insertElement(key, pos);
    return pos;
}

}  // namespace orvel
