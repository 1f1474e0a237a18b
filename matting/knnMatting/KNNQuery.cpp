#include "KNNQuery.h"

extern "C" {
#include <vl/kdtree.h>
}

#include <algorithm>
#include <memory>

namespace {

constexpr int kFeatureDimension = 5;

// The forest has no abort flag of its own: queries run in chunks and the stop
// flag is read between them.
constexpr int kQueryChunk = 32768;

bool stopped(const std::atomic<int>* stop)
{
    return stop && stop->load(std::memory_order_relaxed) != 0;
}

struct ForestDeleter
{
    void operator()(VlKDForest* forest) const { vl_kdforest_delete(forest); }
};

} // namespace

std::vector<uint32_t> knnQuery(const float* points, int n, int k, int maxComparisons,
                               const std::atomic<int>* stop)
{
    std::vector<uint32_t> indices(static_cast<size_t>(n) * k, 0);
    if (n <= 0 || k <= 0 || stopped(stop))
        return indices;

    std::unique_ptr<VlKDForest, ForestDeleter> forest(
        vl_kdforest_new(VL_TYPE_FLOAT, kFeatureDimension, 1, VlDistanceL2));
    vl_kdforest_build(forest.get(), n, points);
    vl_kdforest_set_max_num_comparisons(forest.get(), maxComparisons);

    std::vector<float> distances(static_cast<size_t>(kQueryChunk) * k);
    for (int first = 0; first < n; first += kQueryChunk) {
        if (stopped(stop))
            break;
        const int count = std::min(kQueryChunk, n - first);
        vl_kdforest_query_with_array(forest.get(),
                                     indices.data() + static_cast<size_t>(first) * k,
                                     k, count, distances.data(),
                                     points + static_cast<size_t>(first) * kFeatureDimension);
    }
    return indices;
}
