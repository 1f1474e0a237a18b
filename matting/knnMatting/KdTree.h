#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Approximate nearest neighbours among a fixed set of points of five floats,
// under the Euclidean distance: one k-d tree, searched best bin first with a
// limit on the number of distance evaluations per query.
//
// The tree splits every node at the median of its widest dimension, so it is
// balanced and the same for the same points; its subtrees are built on
// mattingThreads() threads. Queries only read the tree and may run on several
// threads at once.
class KdTree
{
public:
    static constexpr int kDimension = 5;

    // The points stay the caller's and must outlive the tree.
    KdTree(const float* points, int count);

    // The (at most) k nearest points to query found within maxComparisons
    // distance evaluations (at least one leaf is always searched), nearest
    // first, as indices into the points; unfilled slots get notFound. A
    // query point that belongs to the set finds itself.
    void query(const float* query, int k, int maxComparisons, uint32_t* out,
               uint32_t notFound) const;

private:
    struct Node
    {
        int dimension;  // split dimension; -1 for a leaf (-2 while a subtree is built)
        float split;    // points below go left, the others right
        int left;       // children (nodes), or for a leaf its range in m_order
        int right;
    };

    // Subtree of the points m_order[begin, end) into nodes; its root first.
    int build(int begin, int end, std::vector<Node>& nodes);
    // The top levels into m_nodes; below them placeholders for the subtrees
    // of the ranges listed in pending.
    int buildTop(int begin, int end, int depth, std::vector<std::pair<int, int>>& pending);
    // Splits m_order[begin, end) at the median of its widest dimension:
    // returns the dimension (-1 when all points are alike) and the split value.
    int splitRange(int begin, int end, float& split);

    const float* m_points;
    int m_count;
    std::vector<uint32_t> m_order;  // point indices, grouped by leaf
    std::vector<Node> m_nodes;
};
