#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// Index reported for a neighbour slot no point fills.
constexpr uint32_t kKnnNotFound = 0xFFFFFFFFu;

// k nearest neighbours of every point among the points themselves (points are
// five floats each), entries i*k .. i*k+k-1 for point i. The search is
// approximate (KdTree): about maxComparisons distance evaluations per query.
// The queries run on mattingThreads() threads; the answers are the same on
// any number. Slots no neighbour fills hold kKnnNotFound. When the stop flag is set before the build, or becomes set during the
// queries, the result is meaningless and the caller discards it.
std::vector<uint32_t> knnQuery(const float* points, int n, int k, int maxComparisons,
                               const std::atomic<int>* stop);
