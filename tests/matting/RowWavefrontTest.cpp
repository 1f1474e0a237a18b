#include "ParallelFor.h"
#include "RowWavefront.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class ThreadsGuard
{
public:
    explicit ThreadsGuard(int threads) { setMattingThreads(threads); }
    ~ThreadsGuard() { setMattingThreads(0); }
};

// Points of a rows x columns grid in row-major order: runs of varying length
// with gaps, rows without points, and a few full rows.
struct Layout {
    int rows = 0;
    int columns = 0;
    std::vector<int> rowStart;
    std::vector<int> row;
    std::vector<int> column;
    std::vector<int> pointAt;  // grid cell -> point, or -1
};

Layout makeLayout(int rows, int columns, unsigned seed)
{
    Layout l;
    l.rows = rows;
    l.columns = columns;
    l.pointAt.assign(static_cast<size_t>(rows) * columns, -1);
    l.rowStart.push_back(0);
    srand(seed);
    for (int r = 0; r < rows; ++r) {
        const int kind = rand() % 8;
        for (int c = 0; c < columns; ++c) {
            const bool take = kind == 0 ? false : kind == 1 ? true : (c / 17 + r / 5 + rand() % 3) % 4 == 0;
            if (!take)
                continue;
            l.pointAt[static_cast<size_t>(r) * columns + c] = static_cast<int>(l.row.size());
            l.row.push_back(r);
            l.column.push_back(c);
        }
        l.rowStart.push_back(static_cast<int>(l.row.size()));
    }
    return l;
}

TEST(RowWavefront, EveryVisitSeesTheEarlierPointsOfItsWindowAndNoLaterOne)
{
    const Layout l = makeLayout(120, 160, 7);
    for (int reach : {0, 2, 5}) {
        for (int threads : {1, 2, 3, 8, 16}) {
            ThreadsGuard guard(threads);
            // Plain bytes: an unordered access is the thread sanitizer's to see.
            std::vector<unsigned char> visited(l.row.size(), 0);
            std::atomic<int> wrong{0};
            const std::atomic<int> stop{0};
            runRowWavefront(
                l.rows, l.rowStart, [&](int n) { return l.column[n]; }, reach, threads,
                [&](int n) {
                    for (int r = std::max(0, l.row[n] - reach); r <= std::min(l.rows - 1, l.row[n] + reach); ++r)
                        for (int c = std::max(0, l.column[n] - reach);
                             c <= std::min(l.columns - 1, l.column[n] + reach); ++c) {
                            const int m = l.pointAt[static_cast<size_t>(r) * l.columns + c];
                            if (m >= 0 && m != n && (visited[m] != 0) != (m < n))
                                ++wrong;
                        }
                    visited[n] = 1;
                },
                stop);
            EXPECT_EQ(0, wrong.load()) << "reach " << reach << ", threads " << threads;
            int count = 0;
            for (unsigned char v : visited)
                count += v;
            EXPECT_EQ(static_cast<int>(l.row.size()), count) << "reach " << reach << ", threads " << threads;
        }
    }
}

// A stop raised in the first row, or a visit there that throws, while the rows
// below wait for it (long enough for them to sleep): every thread returns, no
// visit starts once the run has seen the stop, and the error reaches the caller.
TEST(RowWavefront, AStopOrAnErrorInOneRowEndsTheRowsWaitingForIt)
{
    const Layout l = makeLayout(60, 100, 3);
    ASSERT_GT(l.rowStart[1], 20);
    for (bool throws : {false, true}) {
        for (int threads : {2, 8}) {
            ThreadsGuard guard(threads);
            std::atomic<int> stop{0};
            std::atomic<int> visits{0};
            std::atomic<int> afterStop{0};
            auto visit = [&](int n) {
                if (stop.load() != 0)
                    ++afterStop;
                ++visits;
                if (n != 20)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                if (throws)
                    throw std::runtime_error("visit 20");
                stop = 1;
            };
            auto run = [&] {
                runRowWavefront(l.rows, l.rowStart, [&](int n) { return l.column[n]; }, 5,
                                threads, visit, stop);
            };
            if (throws)
                EXPECT_THROW(run(), std::runtime_error);
            else
                EXPECT_NO_THROW(run());
            // Only a thread between its last look at the stop and its visit.
            EXPECT_LT(afterStop.load(), threads) << threads;
            EXPECT_LT(visits.load(), static_cast<int>(l.row.size()) / 2) << threads;
        }
    }
}

} // namespace
