#include "RowWavefront.h"

#include "ParallelFor.h"
#include "SpinPause.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A row mostly waits for a row above to visit a few more points, some
// microseconds. A sleeping thread wakes tens of microseconds late, and the
// rows below it wait that much longer in turn, until every row sleeps once and
// the rows move at the pace of the wake-ups: so a row spins while the row it
// waits for moves, and sleeps only once that row has stood still for a
// millisecond (its thread has lost its core, or waits itself).
constexpr auto kStillBeforeSleep = std::chrono::microseconds(1000);
// Past this a spinning row lets the threads that share its core run first.
constexpr auto kSpinBeforeYield = std::chrono::microseconds(200);
constexpr std::chrono::milliseconds kStopPoll(10);

// One row's progress, on cache lines of its own: the row's thread writes it
// at every point, the few rows below read it, and nobody else touches it.
struct alignas(64) RowProgress {
    // Every point of the row left of this column is visited; INT_MAX for a
    // finished row and for one without points.
    std::atomic<int> done{INT_MAX};
    // The lowest column a sleeping row below waits for; INT_MAX while none
    // sleeps.
    std::atomic<int> wanted{INT_MAX};
    std::mutex mutex;
    std::condition_variable advanced;
};

class Wavefront {
public:
    Wavefront(int rows, const std::vector<int>& rowStart, const std::function<int(int)>& column,
              int reach, const std::function<void(int)>& visit, const std::atomic<int>& stop)
        : m_rowStart(rowStart),
          m_column(column),
          m_visit(visit),
          m_stop(stop),
          m_reach(reach),
          m_progress(new RowProgress[static_cast<size_t>(rows)])
    {
        for (int r = 0; r < rows; ++r) {
            if (rowStart[r] < rowStart[r + 1]) {
                m_rows.push_back(r);
                m_progress[r].done.store(-1, std::memory_order_relaxed);
            }
        }
    }

    int rowsWithPoints() const { return static_cast<int>(m_rows.size()); }

    // Takes rows in order until none is left, so that every row a thread
    // waits for has a thread on it.
    void visitRows()
    {
        std::vector<int> seen(static_cast<size_t>(m_reach));
        try {
            for (;;) {
                const int k = m_next.fetch_add(1, std::memory_order_relaxed);
                if (k >= rowsWithPoints() || !visitRow(m_rows[k], seen))
                    return;
            }
        } catch (...) {
            // The rows below would wait for this one for ever.
            m_failed.store(true, std::memory_order_relaxed);
            throw;
        }
    }

private:
    bool stopped() const
    {
        return m_stop.load(std::memory_order_relaxed) != 0
            || m_failed.load(std::memory_order_relaxed);
    }

    // False when the run is stopped.
    bool visitRow(int r, std::vector<int>& seen)
    {
        const int lag = m_reach + 1;
        for (int j = 0; j < m_reach; ++j)
            seen[j] = r - 1 - j < 0 ? INT_MAX : -1;
        RowProgress& mine = m_progress[r];
        for (int n = m_rowStart[r]; n < m_rowStart[r + 1]; ++n) {
            const int c = m_column(n);
            publish(mine, c);
            // The point reads the rows above up to reach columns to its
            // right, and they read it until they have passed that far.
            for (int j = 0; j < m_reach; ++j) {
                if (seen[j] < c + lag && !waitFor(m_progress[r - 1 - j], c + lag, seen[j]))
                    return false;
            }
            if (stopped())
                return false;
            m_visit(n);
        }
        publish(mine, INT_MAX);
        return true;
    }

    static void publish(RowProgress& row, int column)
    {
        // Ordered with a sleeper's wish before it checks done (see sleepFor).
        row.done.store(column);
        const int wanted = row.wanted.load();
        if (wanted != INT_MAX && wanted <= column) {
            {
                std::lock_guard<std::mutex> lock(row.mutex);
                row.wanted.store(INT_MAX, std::memory_order_relaxed);
            }
            // Outside the lock: the woken need not wait for our unlock.
            row.advanced.notify_all();
        }
    }

    // Until row.done reaches column; seen gets the last value read. False
    // when the run is stopped.
    bool waitFor(RowProgress& row, int column, int& seen)
    {
        seen = row.done.load(std::memory_order_acquire);
        if (seen >= column)
            return true;
        const auto start = std::chrono::steady_clock::now();
        auto still = start;
        int last = seen;
        for (int round = 1;; ++round) {
            spinPause();
            seen = row.done.load(std::memory_order_acquire);
            if (seen >= column)
                return true;
            if (stopped())
                return false;
            if ((round & 63) != 0)
                continue;
            const auto now = std::chrono::steady_clock::now();
            if (seen != last) {
                last = seen;
                still = now;
            } else if (now - still > kStillBeforeSleep) {
                break;
            }
            if (now - start > kSpinBeforeYield)
                std::this_thread::yield();
        }
        return sleepFor(row, column, seen);
    }

    bool sleepFor(RowProgress& row, int column, int& seen)
    {
        std::unique_lock<std::mutex> lock(row.mutex);
        for (;;) {
            // A wake-up for a nearer column clears the wish: it is made anew
            // each time.
            int wanted = row.wanted.load();
            while (column < wanted && !row.wanted.compare_exchange_weak(wanted, column)) {
            }
            seen = row.done.load();
            if (seen >= column)
                return true;
            if (stopped())
                return false;
            row.advanced.wait_for(lock, kStopPoll);
        }
    }

    const std::vector<int>& m_rowStart;
    const std::function<int(int)>& m_column;
    const std::function<void(int)>& m_visit;
    const std::atomic<int>& m_stop;
    const int m_reach;
    const std::unique_ptr<RowProgress[]> m_progress;
    std::vector<int> m_rows;  // the rows with points, in order
    std::atomic<int> m_next{0};
    std::atomic<bool> m_failed{false};
};

} // namespace

void runRowWavefront(int rows, const std::vector<int>& rowStart,
                     const std::function<int(int)>& column, int reach, int threads,
                     const std::function<void(int)>& visit, const std::atomic<int>& stop)
{
    if (rows <= 0)
        return;
    // Each row waits on the rows above: one whose thread has no core holds
    // up all below it, so the rows never outnumber the cores.
    threads = std::min(threads, usableCores());
    if (threads <= 1) {
        // One pass in list order has nothing to wait for.
        for (int n = rowStart[0]; n < rowStart[rows]; ++n) {
            if (stop.load(std::memory_order_relaxed) != 0)
                return;
            visit(n);
        }
        return;
    }
    Wavefront wavefront(rows, rowStart, column, std::max(0, reach), visit, stop);
    threads = std::min(threads, wavefront.rowsWithPoints());
    parallelFor(threads, 1, [&](int, int) { wavefront.visitRows(); });
}
