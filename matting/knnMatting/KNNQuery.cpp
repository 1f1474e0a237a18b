/*
 * Builds one KdTree over the points, then lets chunks of points look up their own neighbours in
 * it, each chunk writing only its own slice of the shared result.
 */
#include "KNNQuery.h"

#include "KdTree.h"
#include "ParallelFor.h"

namespace {

// Queries per chunk of work; the stop flag is read between chunks.
constexpr int kQueryChunk = 4096;

bool stopped(const std::atomic<int>* stop)
{
    return stop && stop->load(std::memory_order_relaxed) != 0;
}

} // namespace

std::vector<uint32_t> knnQuery(const float* points, int n, int k, int maxComparisons,
                               const std::atomic<int>* stop)
{
    // The zeros left after a stop look like real indices, not like kKnnNotFound, so only the stop
    // flag tells the caller to discard them.
    std::vector<uint32_t> indices(static_cast<size_t>(n) * k, 0);
    if (n <= 0 || k <= 0 || stopped(stop))
        return indices;

    const KdTree tree(points, n);
    if (stopped(stop))
        return indices;
    parallelFor(n, kQueryChunk, [&](int begin, int end) {
        if (stopped(stop))
            return;
        for (int i = begin; i < end; ++i)
            tree.query(points + static_cast<size_t>(i) * KdTree::kDimension, k, maxComparisons,
                       indices.data() + static_cast<size_t>(i) * k, kKnnNotFound);
    });
    return indices;
}
