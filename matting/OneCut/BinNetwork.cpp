#include "BinNetwork.h"

#include <algorithm>
#include <climits>

namespace {

// Capacity of a tree arc: more than all the pixel arcs below it can carry.
int treeArcCapacity(int binCapacity, int pixelsBelow)
{
    const long long needed = static_cast<long long>(binCapacity) * pixelsBelow + 1;
    return static_cast<int>(std::min<long long>(needed, INT_MAX / 2));
}

}  // namespace

void BinNetwork::build(Graph<int, int, int>* graph, const cv::Mat& binIndex, int binCount,
                       int binCapacity, int maxBinDegree, const std::vector<char>& fixed)
{
    const int rows = binIndex.rows;
    const int cols = binIndex.cols;
    const int pixelCount = rows * cols;
    m_binCapacity = binCapacity;
    m_attach.resize(static_cast<size_t>(pixelCount));
    std::vector<int> pixelBin(static_cast<size_t>(pixelCount));

    std::vector<int> binSizes(static_cast<size_t>(binCount), 0);
    for (int r = 0; r < rows; ++r) {
        const float* bins = binIndex.ptr<float>(r);
        for (int c = 0; c < cols; ++c) {
            const size_t p = static_cast<size_t>(r) * cols + c;
            const int b = static_cast<int>(bins[c]);
            pixelBin[p] = b;
            if (!fixed[p])
                ++binSizes[b];
        }
    }

    std::vector<int> firstLeaf(static_cast<size_t>(binCount), -1);
    const int fanIn = maxBinDegree - 1;  // one arc of every sub-node leads up
    if (maxBinDegree >= 3) {
        long long extra = 0;
        for (int size : binSizes) {
            for (long long level = size; level > maxBinDegree;) {
                level = (level + fanIn - 1) / fanIn;
                extra += level;
            }
        }
        int next = extra > 0 ? graph->add_node(static_cast<int>(std::min<long long>(extra, INT_MAX)))
                             : 0;
        for (int b = 0; b < binCount; ++b) {
            const int size = binSizes[b];
            if (size <= maxBinDegree)
                continue;
            // Level 0 holds the leaves; each level hangs from the next.
            int levelFirst = next;
            int levelSize = (size + fanIn - 1) / fanIn;
            firstLeaf[b] = levelFirst;
            next += levelSize;
            std::vector<int> below(static_cast<size_t>(levelSize));
            for (int k = 0, remaining = size; k < levelSize; ++k) {
                below[k] = std::min(fanIn, remaining);
                remaining -= below[k];
            }
            for (;;) {
                const bool top = levelSize <= maxBinDegree;
                const int parentSize = top ? 1 : (levelSize + fanIn - 1) / fanIn;
                const int parentFirst = top ? pixelCount + b : next;
                if (!top)
                    next += parentSize;
                std::vector<int> parentBelow(static_cast<size_t>(parentSize), 0);
                for (int k = 0; k < levelSize; ++k) {
                    const int parent = top ? 0 : k / fanIn;
                    const int cap = treeArcCapacity(binCapacity, below[k]);
                    graph->add_edge(levelFirst + k, parentFirst + parent, cap, cap);
                    parentBelow[parent] += below[k];
                }
                if (top)
                    break;
                levelFirst = parentFirst;
                levelSize = parentSize;
                below.swap(parentBelow);
            }
        }
    }

    // The pixels of a bin fill its leaves in visiting order.
    std::vector<int> seen(static_cast<size_t>(binCount), 0);
    for (int p = 0; p < pixelCount; ++p) {
        const int b = pixelBin[p];
        if (fixed[p])
            m_attach[p] = -1;
        else
            m_attach[p] = firstLeaf[b] < 0 ? pixelCount + b : firstLeaf[b] + seen[b]++ / fanIn;
    }
}
