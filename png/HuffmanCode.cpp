#include "png/HuffmanCode.h"

#include <algorithm>

namespace {

struct Leaf {
    uint32_t frequency;
    int symbol;
};

// The depth of every leaf in a Huffman tree over leaves sorted by rising
// frequency, by the two-queue method: merged nodes come out in rising weight
// order, so the cheapest two are always at the heads of the leaf queue and
// the node queue. depth receives the leaves' depths in leaf order.
void treeDepths(const Leaf* leaves, int n, int* depth) {
    const int nodes = n - 1;
    uint64_t weight[HuffmanCode::maxSymbols];
    int parent[2 * HuffmanCode::maxSymbols];
    int nextLeaf = 0;
    int nextNode = 0;
    auto takeCheapest = [&](int made) {
        bool leafFirst =
            nextLeaf < n && (nextNode >= made || leaves[nextLeaf].frequency <= weight[nextNode]);
        if (leafFirst) {
            int leaf = nextLeaf++;
            return std::make_pair(leaf, static_cast<uint64_t>(leaves[leaf].frequency));
        }
        int node = nextNode++;
        return std::make_pair(n + node, weight[node]);
    };
    for (int made = 0; made < nodes; ++made) {
        auto a = takeCheapest(made);
        auto b = takeCheapest(made);
        weight[made] = a.second + b.second;
        parent[a.first] = n + made;
        parent[b.first] = n + made;
    }
    // Nodes were made children first, so walking them backwards from the
    // root meets every parent before its children.
    int nodeDepth[HuffmanCode::maxSymbols];
    nodeDepth[nodes - 1] = 0;
    for (int node = nodes - 2; node >= 0; --node)
        nodeDepth[node] = nodeDepth[parent[n + node] - n] + 1;
    for (int leaf = 0; leaf < n; ++leaf)
        depth[leaf] = nodeDepth[parent[leaf] - n] + 1;
}

// Lengths beyond the limit are cut to it, which overfills the code space;
// each unit of excess is then paid back by lengthening one code of the
// longest length that is still below the limit (one code of length i
// becomes two of length i + 1, one of them taking a cut code's place).
void limitLengths(int* lengthCount, int longest, int maxBits) {
    for (int i = maxBits + 1; i <= longest; ++i) {
        lengthCount[maxBits] += lengthCount[i];
        lengthCount[i] = 0;
    }
    uint32_t total = 0;
    for (int i = 1; i <= maxBits; ++i)
        total += static_cast<uint32_t>(lengthCount[i]) << (maxBits - i);
    while (total > (1u << maxBits)) {
        --lengthCount[maxBits];
        for (int i = maxBits - 1; i > 0; --i) {
            if (lengthCount[i]) {
                --lengthCount[i];
                lengthCount[i + 1] += 2;
                break;
            }
        }
        --total;
    }
}

} // namespace

void HuffmanCode::build(const uint32_t* frequencies, int symbols, int maxBits) {
    count = symbols;
    std::fill(lengths, lengths + maxSymbols, 0);
    Leaf leaves[maxSymbols];
    int n = 0;
    for (int s = 0; s < symbols; ++s)
        if (frequencies[s])
            leaves[n++] = Leaf{frequencies[s], s};
    for (int s = 0; n < 2 && s < symbols; ++s)
        if (!frequencies[s])
            leaves[n++] = Leaf{0, s};
    if (n < 2) {
        for (int i = 0; i < n; ++i)
            lengths[leaves[i].symbol] = 1;
        assignCanonicalCodes();
        return;
    }
    std::stable_sort(leaves, leaves + n,
                     [](const Leaf& a, const Leaf& b) { return a.frequency < b.frequency; });

    int depth[maxSymbols];
    treeDepths(leaves, n, depth);
    int lengthCount[maxSymbols + 1] = {};
    int longest = 0;
    for (int i = 0; i < n; ++i) {
        ++lengthCount[depth[i]];
        longest = std::max(longest, depth[i]);
    }
    if (longest > maxBits)
        limitLengths(lengthCount, longest, maxBits);

    // The rarest symbols take the longest codes.
    int leaf = 0;
    for (int len = std::min(longest, maxBits); len > 0; --len)
        for (int k = 0; k < lengthCount[len]; ++k)
            lengths[leaves[leaf++].symbol] = static_cast<uint8_t>(len);
    assignCanonicalCodes();
}

void HuffmanCode::assign(const uint8_t* codeLengths, int symbols) {
    count = symbols;
    std::fill(lengths, lengths + maxSymbols, 0);
    std::copy(codeLengths, codeLengths + symbols, lengths);
    assignCanonicalCodes();
}

// Canonical codes: shorter codes first, and within one length the symbols in
// their order, each code one more than the one before.
void HuffmanCode::assignCanonicalCodes() {
    int lengthCount[16] = {};
    for (int s = 0; s < count; ++s)
        ++lengthCount[lengths[s]];
    lengthCount[0] = 0;
    uint32_t next[16] = {};
    uint32_t code = 0;
    for (int len = 1; len < 16; ++len) {
        code = (code + static_cast<uint32_t>(lengthCount[len - 1])) << 1;
        next[len] = code;
    }
    for (int s = 0; s < count; ++s) {
        int len = lengths[s];
        codes[s] = 0;
        if (!len)
            continue;
        uint32_t c = next[len]++;
        uint16_t reversed = 0;
        for (int i = 0; i < len; ++i)
            reversed = static_cast<uint16_t>((reversed << 1) | ((c >> i) & 1));
        codes[s] = reversed;
    }
}

uint64_t HuffmanCode::cost(const uint32_t* frequencies) const {
    uint64_t bits = 0;
    for (int s = 0; s < count; ++s)
        bits += static_cast<uint64_t>(frequencies[s]) * lengths[s];
    return bits;
}
