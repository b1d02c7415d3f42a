// Lookup and lower-bound insertion for PairMap.
#include "orvel/containers/pair_map.h"

namespace orvel {

std::size_t PairMap::lowerBound(int key) const {
    std::size_t lo = 0;
    std::size_t hi = m_pairs.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int k = m_pairs[mid].key;
        if (k == key)
            return mid;
        if (k < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

STRING &PairMap::operator[](int key) {
    const std::size_t pos = lowerBound(key);
    if (pos < m_pairs.size() && m_pairs.at(pos).key == key)
        return m_pairs[pos].value;
    Pair pair;
    pair.key = key;
    m_pairs.insertElement(pair, pos);
    return m_pairs[pos].value;
}

const STRING *PairMap::find(int key) const {
    const std::size_t pos = lowerBound(key);
    if (pos < m_pairs.size() && m_pairs[pos].key == key)
        return &m_pairs[pos].value;
    return nullptr;
}

}  // namespace orvel
