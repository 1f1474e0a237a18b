/*
 * Turns weighted pairs of points into a sparse Laplacian in compressed rows. Both public entry
 * points wrap their pair format in a small adapter with size() and at(), so one template serves
 * either. It marks the useful pairs, reserves room per row, files pair indices into the rows,
 * turns them into sorted and merged entries, and finally packs the rows together. The marking and
 * the row work run in parallel on separate slots, while the steps between them are serial. The
 * stop flag is looked at between steps.
 */
#include "SparseRows.h"

#include "ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int kPairGrain = 65536;
constexpr int kRowGrain = 4096;

bool stopped(const std::atomic<int>* stop)
{
    // Relaxed order is enough, since the flag asks for an early exit and no other data is read on
    // the strength of it. With a null pointer the build cannot be stopped.
    return stop && stop->load(std::memory_order_relaxed) != 0;
}

// Pairs given as an array of index pairs.
struct PairArray
{
    const uint32_t* pairs;
    size_t count;
    size_t size() const { return count; }
    void at(size_t p, uint32_t& i, uint32_t& j) const
    {
        i = pairs[2 * p];
        j = pairs[2 * p + 1];
    }
};

// Pairs given as neighbour lists: (i, neighbour) in list order.
struct ListPairs
{
    const std::vector<NeighbourList>& lists;
    size_t n;
    size_t size() const
    {
        size_t total = 0;
        for (const NeighbourList& l : lists)
            total += n * static_cast<size_t>(l.k);
        return total;
    }
    void at(size_t p, uint32_t& i, uint32_t& j) const
    {
        for (const NeighbourList& l : lists) {
            const size_t block = n * static_cast<size_t>(l.k);
            // A list with k = 0 has an empty block and is passed over, so the division below never
            // sees a zero k. With n = 3 and k = 2, p = 5 gives point 2 and its second neighbour,
            // and p = 6 becomes entry 0 of the next list.
            if (p < block) {
                i = static_cast<uint32_t>(p / static_cast<size_t>(l.k));
                j = l.indices[p];
                return;
            }
            p -= block;
        }
        i = j = 0;
    }
};

template <class Pairs>
SparseRows buildLaplacian(const float* features, int n, int dim, const Pairs& pairs,
                          const float* extraDiagonal, const std::atomic<int>* stop)
{
    SparseRows L;
    if (n <= 0 || stopped(stop))
        return L;
    const size_t count = pairs.size();

    // The weight of a pair, or -1 when it adds nothing.
    auto weight = [&](uint32_t i, uint32_t j) {
        if (i >= static_cast<uint32_t>(n) || j >= static_cast<uint32_t>(n) || i == j)
            return -1.0f;
        const float* fi = features + static_cast<size_t>(i) * dim;
        const float* fj = features + static_cast<size_t>(j) * dim;
        float distance = 0;
        for (int d = 0; d < dim; ++d)
            distance += std::fabs(fi[d] - fj[d]);
        const float w = 1.0f - distance / dim;
        // NaN fails this test too and becomes -1. Differences of 0.2 and 0.4 with dim = 2 give 1 -
        // 0.6 / 2 = 0.7. A weight of exactly 0 is kept and gets an entry.
        return w >= 0.0f ? w : -1.0f;
    };
    // Bytes rather than vector<bool>: threads write neighbouring flags at the same time, which
    // packed bits would turn into a data race.
    std::vector<unsigned char> keep(count);
    parallelFor(static_cast<int>(count), kPairGrain, [&](int begin, int end) {
        for (int p = begin; p < end; ++p) {
            uint32_t i, j;
            pairs.at(static_cast<size_t>(p), i, j);
            keep[p] = weight(i, j) >= 0.0f;
        }
    });
    if (stopped(stop))
        return L;

    // Each row gets room for its pairs and its diagonal (start[r] is where
    // row r begins); the pairs go in pair order, as indices into the pair
    // list for now.
    std::vector<int> start(static_cast<size_t>(n) + 1, 0);
    for (size_t p = 0; p < count; ++p) {
        if (!keep[p])
            continue;
        uint32_t i, j;
        pairs.at(p, i, j);
        ++start[i + 1];
        ++start[j + 1];
    }
    // The counts sit one place to the right, so a running sum turns them into row starts; the + 1
    // is the slot for the diagonal. For n = 3 and pairs (0, 1), (1, 2) the counts 0 1 2 1 become 0
    // 2 5 7.
    for (int r = 0; r < n; ++r)
        start[r + 1] += start[r] + 1;
    L.column.resize(static_cast<size_t>(start[n]));
    L.value.resize(static_cast<size_t>(start[n]));
    {
        std::vector<int> cursor(start.begin(), start.end() - 1);
        for (size_t p = 0; p < count; ++p) {
            if (!keep[p])
                continue;
            uint32_t i, j;
            pairs.at(p, i, j);
            L.column[cursor[i]++] = static_cast<int>(p);
            L.column[cursor[j]++] = static_cast<int>(p);
        }
    }
    std::vector<unsigned char>().swap(keep);
    if (stopped(stop))
        return L;

    // Per row: the pairs merged by column (weights summed in pair order),
    // and the diagonal, their sum, in its place among the columns.
    std::vector<int> length(static_cast<size_t>(n));
    parallelFor(n, kRowGrain, [&](int begin, int end) {
        std::vector<std::pair<int, float>> row;
        for (int r = begin; r < end; ++r) {
            row.clear();
            const int first = start[r];
            for (int e = first; e < start[r + 1] - 1; ++e) {
                uint32_t i, j;
                pairs.at(static_cast<size_t>(L.column[e]), i, j);
                const int other = static_cast<int>(i == static_cast<uint32_t>(r) ? j : i);
                row.emplace_back(other, weight(i, j));
            }
            // Stability keeps repeated columns in pair order, so their float sums round the same
            // way whichever thread takes the row.
            std::stable_sort(row.begin(), row.end(),
                             [](const std::pair<int, float>& a, const std::pair<int, float>& b) {
                                 return a.first < b.first;
                             });
            // Merge in place; the diagonal is written at the end of the row
            // first and moved to its column afterwards.
            int out = first;
            float degree = 0;
            for (size_t k = 0; k < row.size();) {
                const int column = row[k].first;
                float sum = 0;
                for (; k < row.size() && row[k].first == column; ++k)
                    sum += row[k].second;
                L.column[out] = column;
                L.value[out++] = -sum;
                degree += sum;
            }
            // Self pairs were dropped, so no column equals r yet. In row 1 with columns 0 and 2,
            // the 2 moves up one slot and the diagonal lands between them.
            int at = out;
            while (at > first && L.column[at - 1] > r) {
                L.column[at] = L.column[at - 1];
                L.value[at] = L.value[at - 1];
                --at;
            }
            L.column[at] = r;
            L.value[at] = degree + (extraDiagonal ? extraDiagonal[r] : 0.0f);
            length[r] = out + 1 - first;
        }
    });
    if (stopped(stop))
        return SparseRows();

    // Close the gaps that merging left.
    L.size = n;
    L.rowStart.assign(static_cast<size_t>(n) + 1, 0);
    int out = 0;
    for (int r = 0; r < n; ++r) {
        const int first = start[r];
        // Rows only shrink, so out never passes first and moving rows in ascending order
        // overwrites nothing still needed. Source and target may overlap, hence memmove.
        if (out != first) {
            std::memmove(&L.column[out], &L.column[first], sizeof(int) * length[r]);
            std::memmove(&L.value[out], &L.value[first], sizeof(float) * length[r]);
        }
        L.rowStart[r] = out;
        out += length[r];
    }
    L.rowStart[n] = out;
    L.column.resize(static_cast<size_t>(out));
    L.value.resize(static_cast<size_t>(out));
    return L;
}

} // namespace

SparseRows buildKnnLaplacian(const float* features, int n, int dim, const uint32_t* pairs,
                             size_t count, const float* extraDiagonal,
                             const std::atomic<int>* stop)
{
    return buildLaplacian(features, n, dim, PairArray{pairs, count}, extraDiagonal, stop);
}

SparseRows buildKnnLaplacian(const float* features, int n, int dim,
                             const std::vector<NeighbourList>& lists, const float* extraDiagonal,
                             const std::atomic<int>* stop)
{
    // A negative n would wrap to a huge size here, but buildLaplacian returns before it asks for
    // the pair count.
    return buildLaplacian(features, n, dim, ListPairs{lists, static_cast<size_t>(n)}, extraDiagonal,
                          stop);
}
