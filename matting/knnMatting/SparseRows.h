#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// A square sparse matrix of floats in compressed rows, columns ascending
// within each row.
struct SparseRows
{
    int size = 0;
    std::vector<int> rowStart;  // size + 1 entries
    std::vector<int> column;
    std::vector<float> value;
};

// Point i's neighbours: indices[i * k] .. indices[i * k + k - 1].
struct NeighbourList
{
    const uint32_t* indices;
    int k;
};

// The KNN graph Laplacian D - S of weighted pairs of points, plus an optional
// extra diagonal. Pair (i, j) has the weight w = 1 - mean |f_i - f_j| over
// the dim features; pairs with w < 0, self pairs and pairs naming a point
// beyond n add nothing. S = W + W^T sums repeated pairs in pair order, D
// holds S's row sums. Built on mattingThreads() threads with the same bits on
// any number. An empty matrix (size 0) when the stop flag is set.
//
// The pairs are pairs[2p], pairs[2p + 1] for p < count ...
SparseRows buildKnnLaplacian(const float* features, int n, int dim, const uint32_t* pairs,
                             size_t count, const float* extraDiagonal,
                             const std::atomic<int>* stop);
// ... or (i, neighbour) for every point i and each of its neighbours, list
// after list.
SparseRows buildKnnLaplacian(const float* features, int n, int dim,
                             const std::vector<NeighbourList>& lists, const float* extraDiagonal,
                             const std::atomic<int>* stop);
