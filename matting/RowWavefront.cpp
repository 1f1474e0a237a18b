#include "RowWavefront.h"

#include "ParallelFor.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kSpinsBeforeSleep = 32;
constexpr std::chrono::milliseconds kStopPoll(10);

} // namespace

void runRowWavefront(int rows, const std::vector<int>& rowStart,
                     const std::function<int(int)>& column, int reach, int threads,
                     const std::function<void(int)>& visit, const std::atomic<int>& stop)
{
    if (rows <= 0)
        return;
    const int lag = reach + 1;
    auto stopped = [&stop] { return stop.load(std::memory_order_relaxed) != 0; };

    // Per row: every point left of this column is visited (INT_MAX: the
    // whole row, and the rows above it).
    const std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[static_cast<size_t>(rows)]);
    for (int r = 0; r < rows; ++r)
        done[r].store(-1, std::memory_order_relaxed);
    std::atomic<int> nextRow{0};

    std::mutex waitMutex;
    std::condition_variable advanced;
    std::atomic<int> sleepers{0};
    auto publish = [&](int r, int nextColumn, int above) {
        const int limit = above == INT_MAX ? INT_MAX : above - lag;
        done[r].store(std::min(nextColumn, limit));
        if (sleepers.load() > 0) {
            { std::lock_guard<std::mutex> lock(waitMutex); }
            advanced.notify_all();
        }
    };
    // Waits until the row above has visited everything left of column,
    // passing its progress on meanwhile; false when the run is stopped.
    auto follow = [&](int r, int column, int nextColumn, int& above) {
        int spins = 0;
        while (above < column) {
            if (stopped())
                return false;
            if (++spins <= kSpinsBeforeSleep) {
                std::this_thread::yield();
            } else {
                ++sleepers;
                std::unique_lock<std::mutex> lock(waitMutex);
                advanced.wait_for(lock, kStopPoll,
                                  [&] { return done[r - 1].load() != above || stopped(); });
                --sleepers;
            }
            const int now = done[r - 1].load(std::memory_order_acquire);
            if (now != above) {
                above = now;
                publish(r, nextColumn, above);
                spins = 0;
            }
        }
        return true;
    };

    // Rows are taken in order, so the row a thread waits for is always being
    // worked on.
    auto visitRows = [&]() {
        for (;;) {
            const int r = nextRow.fetch_add(1);
            if (r >= rows)
                return;
            int above = r == 0 ? INT_MAX : done[r - 1].load(std::memory_order_acquire);
            for (int n = rowStart[r]; n < rowStart[r + 1]; ++n) {
                const int c = column(n);
                publish(r, c, above);
                if (r > 0 && !follow(r, c + lag, c, above))
                    return;
                if (stopped())
                    return;
                visit(n);
            }
            // The row counts as done once the rows above are.
            publish(r, INT_MAX, above);
            if (r > 0 && !follow(r, INT_MAX, INT_MAX, above))
                return;
        }
    };
    threads = std::max(1, std::min(threads, rows));
    parallelFor(threads, 1, [&](int, int) { visitRows(); });
}
