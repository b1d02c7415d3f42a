// Huffman's construction on the sorted frequencies (two queues: leaves in
// order, merged nodes in the order they are made), then, when a code comes
// out longer than allowed, the long codes are cut to the limit and the Kraft
// sum is brought back to one: first by lengthening the longest codes below
// the limit (the rarest first) until the code is no longer over-full, then by
// shortening the longest codes (the most frequent first) while there is room.
// Not always the optimal limited code, but close, and cutting is rare: it
// needs frequencies that fall off like a Fibonacci sequence.
#include "explorer/viewfile/huffman_lengths.h"

#include <algorithm>
#include <vector>

void huffmanLengths(const std::uint32_t *frequencies, int count, int maxLength, std::uint8_t *lengths) {
    // Leaves as frequency << 16 | symbol: sorted as plain integers, by
    // frequency and then by symbol.
    std::vector<std::uint64_t> leaves;
    leaves.reserve(static_cast<std::size_t>(count));
    for (int symbol = 0; symbol < count; ++symbol) {
        lengths[symbol] = 0;
        if (frequencies[symbol] > 0)
            leaves.push_back(std::uint64_t{frequencies[symbol]} << 16 | static_cast<std::uint64_t>(symbol));
    }
    for (int symbol = 0; leaves.size() < 2; ++symbol)
        if (frequencies[symbol] == 0)
            leaves.push_back(static_cast<std::uint64_t>(symbol));
    std::sort(leaves.begin(), leaves.end());

    // Nodes 0..n-1 are the leaves in sorted order, n.. the merged ones.
    const int n = static_cast<int>(leaves.size());
    std::vector<std::uint64_t> weight(static_cast<std::size_t>(2 * n - 1));
    std::vector<int> parent(static_cast<std::size_t>(2 * n - 1), -1);
    for (int i = 0; i < n; ++i)
        weight[static_cast<std::size_t>(i)] = leaves[static_cast<std::size_t>(i)] >> 16;
    int nextLeaf = 0, nextMerged = n;
    const auto takeLightest = [&](int made) {
        // A leaf wins ties, so that the tree does not depend on anything else.
        if (nextLeaf < n && (nextMerged >= made || weight[nextLeaf] <= weight[nextMerged]))
            return nextLeaf++;
        return nextMerged++;
    };
    for (int made = n; made < 2 * n - 1; ++made) {
        const int a = takeLightest(made);
        const int b = takeLightest(made);
        weight[static_cast<std::size_t>(made)] = weight[a] + weight[b];
        parent[a] = parent[b] = made;
    }
    std::vector<int> depth(static_cast<std::size_t>(2 * n - 1), 0);
    for (int node = 2 * n - 3; node >= 0; --node)
        depth[node] = depth[parent[node]] + 1;

    // Cut to the limit, in units of 2^-maxLength of the Kraft sum.
    const std::uint64_t full = std::uint64_t{1} << maxLength;
    std::vector<int> length(static_cast<std::size_t>(n));
    std::uint64_t kraft = 0;
    for (int i = 0; i < n; ++i) {
        length[i] = std::min(depth[i], maxLength);
        kraft += full >> length[i];
    }
    while (kraft > full) {
        // The rarest of the longest codes below the limit (leaves are rarest first).
        int pick = -1;
        for (int i = 0; i < n; ++i)
            if (length[i] < maxLength && (pick < 0 || length[i] > length[pick]))
                pick = i;
        ++length[pick];
        kraft -= full >> length[pick];
    }
    while (kraft < full) {
        // Every term is a multiple of the longest code's, so shortening the
        // most frequent of the longest codes fills the gap exactly in time.
        int pick = -1;
        for (int i = n - 1; i >= 0; --i)
            if (pick < 0 || length[i] > length[pick])
                pick = i;
        kraft += full >> length[pick];
        --length[pick];
    }
    for (int i = 0; i < n; ++i)
        lengths[leaves[static_cast<std::size_t>(i)] & 0xFFFF] = static_cast<std::uint8_t>(length[i]);
}
