#include "ParallelFor.h"

#include "OpenCvParallelBackend.h"
#include "SpinPause.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

// Set on a pool thread for its life: its place in the pool, from 1.
thread_local int t_threadIndex = 0;

// Loops come in quick runs (a filter is several, each a few milliseconds):
// a thread whose work is done looks for more this long before it sleeps,
// and a sleeping thread costs a wake-up of the scheduler's.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(500);
// Waking a sleeper costs the waker tens of microseconds (on a virtual
// machine, an interrupt to an idle core), and a loop after a pause would
// pay that for every worker before its own work. One worker, the watcher,
// looks for work longer; it sees a job at once and wakes the others itself.
constexpr auto kWatchBeforeSleep = std::chrono::milliseconds(5);

// Calls ready() until it holds or the time is up; whether it held.
template <typename Ready, typename Duration>
bool spinUntil(Ready ready, Duration spin)
{
    const auto until = std::chrono::steady_clock::now() + spin;
    for (int round = 0;; ++round) {
        if (ready())
            return true;
        spinPause();
        if ((round & 63) == 63) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::yield();
        }
    }
}

// Worker threads that wait for one job at a time. The caller of a job works
// on it too, so count - 1 workers give count threads. The caller waits only
// for the job's chunks, never for a worker to wake: on a busy machine a
// worker may come late, find every chunk taken and go back to sleep.
class WorkerPool {
public:
    ~WorkerPool()
    {
        std::lock_guard<std::mutex> job(m_jobMutex);
        keep(0);
    }

    int start(int workers)
    {
        std::lock_guard<std::mutex> job(m_jobMutex);
        fit(workers);
        return static_cast<int>(m_workers.size()) + 1;
    }

    // Runs the job when the pool is free and has a worker; false (nothing
    // run) otherwise.
    bool tryRun(int count, int grain, const std::function<void(int, int)>& body, int workers)
    {
        std::unique_lock<std::mutex> job(m_jobMutex, std::try_to_lock);
        if (!job.owns_lock())
            return false;
        // Threads are started only for a count not tried yet: a start that
        // failed for want of memory is not tried again with every loop.
        if (workers != m_tried)
            fit(workers);
        const int chunks = (count + grain - 1) / grain;
        const int helpers = std::min(static_cast<int>(m_workers.size()), chunks - 1);
        if (helpers <= 0)
            return false;

        // The job lives on this frame; workers copy it while they count
        // themselves in m_readers (takeJob), and the frame ends only when
        // none does.
        const unsigned generation = m_generation.load() + 1;
        const Job current{generation, &body, count, grain, chunks};
        m_completed.store(0);
        m_failed.store(false);
        // Chunk claims carry the job's generation: a late worker cannot take
        // a chunk of a later job for this one.
        m_claim.store(static_cast<unsigned long long>(generation) << 32);
        m_current.store(&current);
        // Spinning workers see this at once, and the watcher wakes the
        // sleeping ones; when it sleeps too, the caller does (both ordered
        // with a sleeper's count, see workerLoop).
        m_generation.store(generation);
        if (!m_watching.load())
            wakeSleepers(current);
        work(current);
        const auto done = [&] { return m_completed.load() == current.chunks; };
        if (!spinUntil(done, kSpinBeforeSleep)) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_callerSleeps.store(true);
            m_done.wait(lock, done);
            m_callerSleeps.store(false);
        }
        m_current.store(nullptr);
        // A worker copying the job holds this frame a moment longer (ordered
        // with its count, see takeJob).
        while (m_readers.load() != 0)
            std::this_thread::yield();
        if (m_failed.load()) {
            std::exception_ptr error;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                error = m_error;
                m_error = nullptr;
            }
            std::rethrow_exception(error);
        }
        return true;
    }

private:
    struct Job {
        unsigned generation = 0;
        const std::function<void(int, int)>* body = nullptr;
        int count = 0;
        int grain = 1;
        int chunks = 0;
    };

    // Ends the workers beyond count, then starts workers up to count, as
    // many as the system lets start now. Called with m_jobMutex held.
    void fit(int count)
    {
        m_tried = count;
        keep(std::min(count, static_cast<int>(m_workers.size())));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_kept.store(count);
        }
        // A new worker waits for the job after the current one, however late
        // it starts.
        const unsigned current = m_generation.load();
        try {
            m_workers.reserve(static_cast<size_t>(count));
            while (static_cast<int>(m_workers.size()) < count) {
                const int index = static_cast<int>(m_workers.size());
                m_workers.emplace_back([this, index, current] { workerLoop(index, current); });
            }
        } catch (const std::exception&) {
            // No memory for a stack (std::system_error) or for the thread's
            // state (std::bad_alloc): the threads there are do the work.
        }
    }

    // Ends and joins the workers from index count on.
    void keep(int count)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_kept.store(count);
        }
        m_wake.notify_all();
        for (size_t k = static_cast<size_t>(count); k < m_workers.size(); ++k)
            m_workers[k].join();
        m_workers.resize(static_cast<size_t>(count));
    }

    void workerLoop(int index, unsigned seen)
    {
        t_threadIndex = index + 1;
        const bool watcher = index == 0;
        const auto called = [&] { return m_kept.load() <= index || m_generation.load() != seen; };
        for (;;) {
            const bool found = watcher ? spinUntil(called, kWatchBeforeSleep)
                                       : spinUntil(called, kSpinBeforeSleep);
            if (!found) {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Both before the predicate's look at the generation: a job
                // posted meanwhile sees them and wakes the sleepers.
                if (watcher)
                    m_watching.store(false);
                m_sleepers.fetch_add(1);
                m_wake.wait(lock, called);
                m_sleepers.fetch_sub(1);
                if (watcher)
                    m_watching.store(true);
            }
            if (m_kept.load() <= index)
                return;
            seen = m_generation.load();
            Job job;
            // None when the job ended before this worker came.
            if (!takeJob(job) || job.generation != seen)
                continue;
            if (watcher)
                wakeSleepers(job);
            work(job);
        }
    }

    // Copies the current job; false between jobs.
    bool takeJob(Job& job)
    {
        m_readers.fetch_add(1);
        const Job* current = m_current.load();
        if (current)
            job = *current;
        m_readers.fetch_sub(1);
        return current != nullptr;
    }

    // Wakes the sleepers the job's chunks can keep busy, the waker's own
    // chunk aside.
    void wakeSleepers(const Job& job)
    {
        const int sleepers = m_sleepers.load();
        if (sleepers <= 0)
            return;
        const unsigned long long claim = m_claim.load();
        if ((claim >> 32) != job.generation)
            return;
        const int left = job.chunks - static_cast<int>(claim & 0xffffffffULL);
        const int helpers = std::min(sleepers, left - 1);
        if (helpers <= 0)
            return;
        // A sleeper holds the lock from its look at the generation until it
        // waits: passing through the lock puts these wake-ups after that
        // wait, and the woken do not then wait for our unlock.
        { std::lock_guard<std::mutex> lock(m_mutex); }
        if (helpers == sleepers)
            m_wake.notify_all();
        else
            for (int k = 0; k < helpers; ++k)
                m_wake.notify_one();
    }

    void work(const Job& job)
    {
        const unsigned long long tag = static_cast<unsigned long long>(job.generation) << 32;
        for (;;) {
            unsigned long long claim = m_claim.load();
            int chunk;
            do {
                if ((claim & ~0xffffffffULL) != tag)
                    return;
                chunk = static_cast<int>(claim & 0xffffffffULL);
                if (chunk >= job.chunks)
                    return;
            } while (!m_claim.compare_exchange_weak(claim, claim + 1));

            const int begin = chunk * job.grain;
            const int end = std::min(job.count, begin + job.grain);
            try {
                (*job.body)(begin, end);
            } catch (...) {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_error)
                    m_error = std::current_exception();
                m_failed.store(true);
            }
            // The caller waits on m_done only after saying so (ordered with
            // this count): otherwise it spins, and nothing needs waking.
            if (m_completed.fetch_add(1) + 1 == job.chunks && m_callerSleeps.load()) {
                { std::lock_guard<std::mutex> lock(m_mutex); }
                m_done.notify_all();
            }
        }
    }

    std::mutex m_jobMutex;  // held by the caller for the whole job
    std::mutex m_mutex;     // for the sleeps, the starts and ends, and m_error
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_workers;
    int m_tried = -1;  // the worker count last started for
    std::exception_ptr m_error;

    // What idle workers watch, written once a job: on a line of its own, away
    // from the counters every chunk writes.
    alignas(64) std::atomic<unsigned> m_generation{0};  // the current job's
    std::atomic<const Job*> m_current{nullptr};           // null between jobs
    std::atomic<int> m_kept{0};  // workers with a lower index stay; set under m_mutex
    std::atomic<int> m_sleepers{0};
    std::atomic<bool> m_watching{true};  // the watcher spins, or works
    std::atomic<bool> m_callerSleeps{false};
    std::atomic<bool> m_failed{false};
    alignas(64) std::atomic<unsigned long long> m_claim{0};
    alignas(64) std::atomic<int> m_completed{0};
    alignas(64) std::atomic<int> m_readers{0};  // workers copying m_current
};

WorkerPool& pool()
{
    static WorkerPool instance;
    return instance;
}

std::atomic<int> g_threads{0};

// Set while a thread runs a body: a nested call must not wait for the pool
// its own job holds.
thread_local bool t_inJob = false;

// OpenCV's loops go to the pool from the program's start, before any of them
// could start a thread of OpenCV's own.
const bool g_openCvLoopsHandedOver = (runOpenCvLoopsOnOwnThreads(), true);

}  // namespace

void setMattingThreads(int count)
{
    g_threads.store(count > 0 ? count : 0);
}

int mattingThreads()
{
    const int set = g_threads.load();
    return set > 0 ? set : usableCores();
}

int usableCores()
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return count;
    }
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

int startMattingThreads()
{
    return pool().start(mattingThreads() - 1);
}

int parallelThreadIndex()
{
    return t_threadIndex;
}

void parallelFor(int count, int grain, const std::function<void(int, int)>& body)
{
    if (count <= 0)
        return;
    grain = std::max(1, grain);
    const int threads = mattingThreads();
    if (threads > 1 && count > grain && !t_inJob) {
        const std::function<void(int, int)> marked = [&body](int begin, int end) {
            t_inJob = true;
            try {
                body(begin, end);
            } catch (...) {
                t_inJob = false;
                throw;
            }
            t_inJob = false;
        };
        if (pool().tryRun(count, grain, marked, threads - 1))
            return;
    }
    for (int begin = 0; begin < count; begin += grain)
        body(begin, std::min(count, begin + grain));
}
