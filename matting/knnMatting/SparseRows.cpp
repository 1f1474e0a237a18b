#include "SparseRows.h"

#include "ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kPairGrain = 65536;
constexpr int kRowGrain = 4096;

bool stopped(const std::atomic<int>* stop)
{
    return stop && stop->load(std::memory_order_relaxed) != 0;
}

} // namespace

SparseRows buildKnnLaplacian(const float* features, int n, int dim, const uint32_t* pairs,
                             size_t count, const float* extraDiagonal,
                             const std::atomic<int>* stop)
{
    SparseRows L;
    if (n <= 0 || stopped(stop))
        return L;

    // Weights; a pair that adds nothing gets -1.
    std::vector<float> weight(count);
    parallelFor(static_cast<int>(count), kPairGrain, [&](int begin, int end) {
        for (int p = begin; p < end; ++p) {
            const uint32_t i = pairs[2 * static_cast<size_t>(p)];
            const uint32_t j = pairs[2 * static_cast<size_t>(p) + 1];
            weight[p] = -1.0f;
            if (i >= static_cast<uint32_t>(n) || j >= static_cast<uint32_t>(n) || i == j)
                continue;
            const float* fi = features + static_cast<size_t>(i) * dim;
            const float* fj = features + static_cast<size_t>(j) * dim;
            float distance = 0;
            for (int d = 0; d < dim; ++d)
                distance += std::fabs(fi[d] - fj[d]);
            const float w = 1.0f - distance / dim;
            if (w >= 0.0f)
                weight[p] = w;
        }
    });
    if (stopped(stop))
        return L;

    // Every pair in both of its rows, in pair order.
    std::vector<int> start(static_cast<size_t>(n) + 1, 0);
    for (size_t p = 0; p < count; ++p) {
        if (weight[p] < 0.0f)
            continue;
        ++start[pairs[2 * p] + 1];
        ++start[pairs[2 * p + 1] + 1];
    }
    for (int r = 0; r < n; ++r)
        start[r + 1] += start[r];
    std::vector<int> entry(static_cast<size_t>(start[n]));
    {
        std::vector<int> cursor(start.begin(), start.end() - 1);
        for (size_t p = 0; p < count; ++p) {
            if (weight[p] < 0.0f)
                continue;
            entry[cursor[pairs[2 * p]]++] = static_cast<int>(p);
            entry[cursor[pairs[2 * p + 1]]++] = static_cast<int>(p);
        }
    }
    if (stopped(stop))
        return L;

    // Per row: the pairs merged by column (weights summed in pair order), then
    // the diagonal as their sum. Merged columns overwrite the row's entries.
    std::vector<float> merged(entry.size());
    std::vector<int> rowLength(static_cast<size_t>(n));
    std::vector<float> diagonal(static_cast<size_t>(n));
    parallelFor(n, kRowGrain, [&](int begin, int end) {
        std::vector<std::pair<int, float>> row;
        for (int r = begin; r < end; ++r) {
            row.clear();
            for (int e = start[r]; e < start[r + 1]; ++e) {
                const size_t p = static_cast<size_t>(entry[e]);
                const int other = static_cast<int>(pairs[2 * p] == static_cast<uint32_t>(r)
                                                       ? pairs[2 * p + 1]
                                                       : pairs[2 * p]);
                row.emplace_back(other, weight[p]);
            }
            std::stable_sort(row.begin(), row.end(),
                             [](const std::pair<int, float>& a, const std::pair<int, float>& b) {
                                 return a.first < b.first;
                             });
            int length = 0;
            float degree = 0;
            for (size_t k = 0; k < row.size();) {
                const int column = row[k].first;
                float sum = 0;
                for (; k < row.size() && row[k].first == column; ++k)
                    sum += row[k].second;
                entry[start[r] + length] = column;
                merged[start[r] + length] = sum;
                ++length;
                degree += sum;
            }
            rowLength[r] = length;
            diagonal[r] = degree + (extraDiagonal ? extraDiagonal[r] : 0.0f);
        }
    });
    if (stopped(stop))
        return L;

    L.size = n;
    L.rowStart.assign(static_cast<size_t>(n) + 1, 0);
    for (int r = 0; r < n; ++r)
        L.rowStart[r + 1] = L.rowStart[r] + rowLength[r] + 1;
    L.column.resize(static_cast<size_t>(L.rowStart[n]));
    L.value.resize(static_cast<size_t>(L.rowStart[n]));
    parallelFor(n, kRowGrain, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            int out = L.rowStart[r];
            bool diagonalDone = false;
            for (int k = 0; k < rowLength[r]; ++k) {
                const int column = entry[start[r] + k];
                if (!diagonalDone && column > r) {
                    L.column[out] = r;
                    L.value[out++] = diagonal[r];
                    diagonalDone = true;
                }
                L.column[out] = column;
                L.value[out++] = -merged[start[r] + k];
            }
            if (!diagonalDone) {
                L.column[out] = r;
                L.value[out] = diagonal[r];
            }
        }
    });
    return L;
}
