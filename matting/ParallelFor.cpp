#include "ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Worker threads that wait for one job at a time. The caller of a job works
// on it too, so count - 1 workers give count threads. The caller waits only
// for the job's chunks, never for a worker to wake: on a busy machine a
// worker may come late, find every chunk taken and go back to sleep.
class WorkerPool {
public:
    ~WorkerPool() { resize(0); }

    // Runs the job when the pool is free; false (nothing run) when it is busy.
    bool tryRun(int count, int grain, const std::function<void(int, int)>& body, int threads)
    {
        std::unique_lock<std::mutex> job(m_jobMutex, std::try_to_lock);
        if (!job.owns_lock())
            return false;
        if (static_cast<int>(m_workers.size()) != threads - 1)
            resize(threads - 1);

        Job current;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_generation;
            m_job = Job{m_generation, &body, count, grain, (count + grain - 1) / grain};
            current = m_job;
            m_completed = 0;
            m_error = nullptr;
            // Chunk claims carry the job's generation: a late worker cannot
            // take a chunk of a later job for this one.
            m_claim.store(static_cast<unsigned long long>(current.generation) << 32);
        }
        m_wake.notify_all();
        work(current);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_completed == current.chunks; });
        if (m_error)
            std::rethrow_exception(m_error);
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

    void resize(int workers)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_workers)
            t.join();
        m_workers.clear();
        m_quit = false;
        // A new worker waits for the job after the current one, however late
        // it starts.
        const unsigned current = m_generation;
        for (int k = 0; k < workers; ++k)
            m_workers.emplace_back([this, current] { workerLoop(current); });
    }

    void workerLoop(unsigned seen)
    {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
                if (m_quit)
                    return;
                seen = m_generation;
                job = m_job;
            }
            work(job);
        }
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
            std::exception_ptr error;
            try {
                (*job.body)(begin, end);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            if (error && !m_error)
                m_error = error;
            if (++m_completed == job.chunks)
                m_done.notify_all();
        }
    }

    std::mutex m_jobMutex;  // held by the caller for the whole job
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_workers;
    bool m_quit = false;
    unsigned m_generation = 0;
    Job m_job;
    int m_completed = 0;
    std::atomic<unsigned long long> m_claim{0};
    std::exception_ptr m_error;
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

}  // namespace

void setMattingThreads(int count)
{
    g_threads.store(count > 0 ? count : 0);
}

int mattingThreads()
{
    const int set = g_threads.load();
    if (set > 0)
        return set;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

void parallelFor(int count, int grain, const std::function<void(int, int)>& body)
{
    if (count <= 0)
        return;
    grain = std::max(1, grain);
    const int threads = std::min(mattingThreads(), (count + grain - 1) / grain);
    if (threads > 1 && !t_inJob) {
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
        if (pool().tryRun(count, grain, marked, threads))
            return;
    }
    for (int begin = 0; begin < count; begin += grain)
        body(begin, std::min(count, begin + grain));
}
