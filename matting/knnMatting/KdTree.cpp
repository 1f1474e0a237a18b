/*
 * Builds a balanced k-d tree and searches it best bin first. The constructor splits the top levels
 * on one thread, builds the subtrees below them in parallel into separate node lists, then joins
 * these into m_nodes. Points never move: splitting only reorders the indices in m_order, and a
 * leaf is a range of that array. A query descends to the leaf on its own side of each split and
 * keeps the skipped sides in a heap, to be visited nearest first until none can help or the
 * comparison limit is reached.
 */
#include "KdTree.h"

#include "ParallelFor.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int kLeafSize = 1;
// Levels built one after the other before the subtrees below them are built
// at once (2^6 = 64 subtrees).
constexpr int kTopDepth = 6;

// A subtree still to visit, with a lower bound on the squared distance to its points. The
// comparison is reversed because the standard heap functions put the largest element in front.
struct Candidate
{
    float bound;
    int node;
    bool operator<(const Candidate& other) const { return bound > other.bound; }  // min-heap
};

} // namespace

KdTree::KdTree(const float* points, int count)
    : m_points(points), m_count(count > 0 ? count : 0), m_order(static_cast<size_t>(m_count))
{
    for (int i = 0; i < m_count; ++i)
        m_order[i] = static_cast<uint32_t>(i);
    if (m_count == 0)
        return;

    std::vector<std::pair<int, int>> pending;  // subtree ranges; node i of the top holds pending i
    buildTop(0, m_count, 0, pending);

    std::vector<std::vector<Node>> subtrees(pending.size());
    // The pending ranges of m_order do not overlap and each subtree has its own node list, so the
    // threads need no lock.
    parallelFor(static_cast<int>(pending.size()), 1, [&](int begin, int end) {
        for (int s = begin; s < end; ++s)
            build(pending[s].first, pending[s].second, subtrees[s]);
    });

    // Splice each subtree in place of its placeholder (a leaf whose left
    // field names the subtree).
    for (size_t t = 0; t < m_nodes.size(); ++t) {
        // The loop also runs over nodes appended below, but build never produces -2, so they are
        // passed over.
        if (m_nodes[t].dimension != -2)
            continue;
        const std::vector<Node>& sub = subtrees[m_nodes[t].left];
        // Has to be taken before anything is appended. With 127 nodes the offset is 126: sub[0]
        // replaces the placeholder and sub[1] lands at 127.
        const int offset = static_cast<int>(m_nodes.size()) - 1;  // sub[k] lands at offset + k
        Node root = sub[0];
        // Only inner nodes hold node indices. A leaf's left and right are positions in m_order and
        // must stay unshifted.
        if (root.dimension >= 0) {
            root.left += offset;
            root.right += offset;
        }
        m_nodes[t] = root;
        for (size_t k = 1; k < sub.size(); ++k) {
            Node n = sub[k];
            if (n.dimension >= 0) {
                n.left += offset;
                n.right += offset;
            }
            m_nodes.push_back(n);
        }
    }
}

int KdTree::buildTop(int begin, int end, int depth, std::vector<std::pair<int, int>>& pending)
{
    const int index = static_cast<int>(m_nodes.size());
    if (depth == kTopDepth || end - begin <= kLeafSize) {
        m_nodes.push_back(Node{-2, 0.0f, static_cast<int>(pending.size()), 0});
        pending.emplace_back(begin, end);
        return index;
    }
    float split = 0.0f;
    const int dimension = splitRange(begin, end, split);
    // The range stored here already makes a finished leaf when dimension is -1; otherwise the
    // child indices replace it below.
    m_nodes.push_back(Node{dimension, split, begin, end});
    if (dimension < 0)
        return index;
    const int middle = begin + (end - begin) / 2;
    const int left = buildTop(begin, middle, depth + 1, pending);
    const int right = buildTop(middle, end, depth + 1, pending);
    // Written through the index, because the recursive calls append to m_nodes and may move its
    // storage.
    m_nodes[index].left = left;
    m_nodes[index].right = right;
    return index;
}

int KdTree::build(int begin, int end, std::vector<Node>& nodes)
{
    const int index = static_cast<int>(nodes.size());
    // Starts as a leaf over the whole range and becomes an inner node only if a split is found, so
    // a range of identical points stays one leaf, however large.
    nodes.push_back(Node{-1, 0.0f, begin, end});
    if (end - begin <= kLeafSize)
        return index;
    float split = 0.0f;
    const int dimension = splitRange(begin, end, split);
    if (dimension < 0)
        return index;
    nodes[index].dimension = dimension;
    nodes[index].split = split;
    // Must be the same middle that splitRange partitions around. Five points split into two and
    // three, and neither half is ever empty.
    const int middle = begin + (end - begin) / 2;
    const int left = build(begin, middle, nodes);
    const int right = build(middle, end, nodes);
    nodes[index].left = left;
    nodes[index].right = right;
    return index;
}

int KdTree::splitRange(int begin, int end, float& split)
{
    // The widest dimension of the range's points.
    float low[kDimension];
    float high[kDimension];
    for (int d = 0; d < kDimension; ++d) {
        low[d] = std::numeric_limits<float>::max();
        high[d] = std::numeric_limits<float>::lowest();
    }
    for (int i = begin; i < end; ++i) {
        const float* p = m_points + static_cast<size_t>(m_order[i]) * kDimension;
        for (int d = 0; d < kDimension; ++d) {
            low[d] = std::min(low[d], p[d]);
            high[d] = std::max(high[d], p[d]);
        }
    }
    int dimension = 0;
    for (int d = 1; d < kDimension; ++d)
        if (high[d] - low[d] > high[dimension] - low[dimension])
            dimension = d;
    if (!(high[dimension] > low[dimension]))
        return -1;  // all points alike: one leaf

    // Lower half left, upper half right (ties broken by index, so the
    // order is the same on every run).
    const int middle = begin + (end - begin) / 2;
    uint32_t* order = m_order.data();
    const float* points = m_points;
    std::nth_element(order + begin, order + middle, order + end, [&](uint32_t a, uint32_t b) {
        const float va = points[static_cast<size_t>(a) * kDimension + dimension];
        const float vb = points[static_cast<size_t>(b) * kDimension + dimension];
        return va < vb || (va == vb && a < b);
    });
    // Points equal to the split value can lie on both sides: 1, 3, 3, 7 gives split 3 with 1, 3 on
    // the left and 3, 7 on the right. The search bound still holds, since no point lies beyond the
    // split on the wrong side.
    split = points[static_cast<size_t>(order[middle]) * kDimension + dimension];
    return dimension;
}

void KdTree::query(const float* q, int k, int maxComparisons, uint32_t* out, uint32_t notFound) const
{
    for (int j = 0; j < k; ++j)
        out[j] = notFound;
    if (m_nodes.empty() || k <= 0)
        return;

    // The k best so far, nearest first.
    thread_local std::vector<float> bestDistance;
    // Kept per thread so that queries reuse the memory without sharing it; both vectors are reset
    // for each query.
    thread_local std::vector<Candidate> heap;
    bestDistance.assign(static_cast<size_t>(k), std::numeric_limits<float>::infinity());
    heap.clear();
    int found = 0;
    int comparisons = 0;

    heap.push_back(Candidate{0.0f, 0});
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end());
        const Candidate c = heap.back();
        heap.pop_back();
        // The heap yields the smallest bound first, so if this one cannot beat the k-th best, none
        // of the rest can.
        if (found == k && c.bound >= bestDistance[k - 1])
            break;

        // Down to the nearest leaf, leaving the far sides for later.
        int node = c.node;
        while (m_nodes[node].dimension >= 0) {
            const Node& n = m_nodes[node];
            // Distances stay squared throughout. The far side is at least diff * diff away and
            // also no nearer than the subtree containing it, hence the larger of the two: 0.04
            // inherited and diff 0.1 give 0.04, not 0.01.
            const float diff = q[n.dimension] - n.split;
            const int nearSide = diff < 0 ? n.left : n.right;
            const int farSide = diff < 0 ? n.right : n.left;
            // A far side no nearer than the k-th best found can never help.
            const float bound = std::max(c.bound, diff * diff);
            if (found < k || bound < bestDistance[k - 1]) {
                heap.push_back(Candidate{bound, farSide});
                std::push_heap(heap.begin(), heap.end());
            }
            node = nearSide;
        }

        const Node& leaf = m_nodes[node];
        for (int i = leaf.left; i < leaf.right; ++i) {
            const uint32_t index = m_order[i];
            const float* p = m_points + static_cast<size_t>(index) * kDimension;
            float distance = 0;
            for (int d = 0; d < kDimension; ++d) {
                const float diff = q[d] - p[d];
                distance += diff * diff;
            }
            // The limit is checked only after a whole leaf, so a large leaf can exceed it. A limit
            // below k can leave slots unfilled: with single-point leaves, k = 10 and limit 5 fill
            // five.
            ++comparisons;
            if (found < k || distance < bestDistance[k - 1]) {
                // Inserts in sorted order, dropping the worst once k are found. With 1, 4, 9 held
                // and 2 arriving, 4 moves over 9 and the result is 1, 2, 4. On equal distances the
                // point found first keeps its place.
                int slot = found < k ? found++ : k - 1;
                while (slot > 0 && bestDistance[slot - 1] > distance) {
                    bestDistance[slot] = bestDistance[slot - 1];
                    out[slot] = out[slot - 1];
                    --slot;
                }
                bestDistance[slot] = distance;
                out[slot] = index;
            }
        }
        // The first leaf is always searched whole.
        if (comparisons >= maxComparisons)
            break;
    }
}
