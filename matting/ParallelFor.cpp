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
// on it too, so count - 1 workers give count threads.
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

        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_body = &body;
            m_count = count;
            m_grain = grain;
            m_chunks = (count + grain - 1) / grain;
            m_nextChunk.store(0);
            m_error = nullptr;
            m_busyWorkers = static_cast<int>(m_workers.size());
            ++m_generation;
        }
        m_wake.notify_all();
        work();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_busyWorkers == 0; });
        m_body = nullptr;
        if (m_error)
            std::rethrow_exception(m_error);
        return true;
    }

private:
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
        // Workers wait for the job after the current one, however late
        // they start.
        const long long current = m_generation;
        for (int k = 0; k < workers; ++k)
            m_workers.emplace_back([this, current] { workerLoop(current); });
    }

    void workerLoop(long long seen)
    {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_quit || m_generation != seen; });
                if (m_quit)
                    return;
                seen = m_generation;
            }
            work();
            std::lock_guard<std::mutex> lock(m_mutex);
            if (--m_busyWorkers == 0)
                m_done.notify_all();
        }
    }

    void work()
    {
        for (;;) {
            const int chunk = m_nextChunk.fetch_add(1);
            if (chunk >= m_chunks)
                return;
            const int begin = chunk * m_grain;
            const int end = std::min(m_count, begin + m_grain);
            try {
                (*m_body)(begin, end);
            } catch (...) {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_error)
                    m_error = std::current_exception();
            }
        }
    }

    std::mutex m_jobMutex;  // held by the caller for the whole job
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_workers;
    bool m_quit = false;
    long long m_generation = 0;
    int m_busyWorkers = 0;
    const std::function<void(int, int)>* m_body = nullptr;
    int m_count = 0;
    int m_grain = 1;
    int m_chunks = 0;
    std::atomic<int> m_nextChunk{0};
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
