/*
 * Runs requests one at a time on a thread of its own: callers append under the mutex, and the loop
 * takes the last one, drops the rest and calls the runner with the lock released. The loop changes
 * the idle and stop flags under that same lock, so a cancel can clear the queue, raise the stop
 * and wait for idle without missing a request that was just taken.
 */
#include "CutOutWorker.h"

#include <cstdio>
#include <exception>

CutOutWorker::CutOutWorker(Runner runner) : m_runner(std::move(runner)) {
    // The class declares the thread after the mutex, the conditions and the flags, so these exist
    // before the loop first touches them.
    m_thread = std::thread([this] { loop(); });
}

CutOutWorker::~CutOutWorker() { quit(); }

void CutOutWorker::push(CutOutRequest request) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
}

bool CutOutWorker::pushFollowUp(CutOutRequest request) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop.load() || m_quit || !m_queue.empty()) return false;
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
    return true;
}

void CutOutWorker::clearQueue() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
}

void CutOutWorker::stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_stop.store(true);
}

bool CutOutWorker::cancel(const std::function<void()>& beforeWait) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queue.clear();
    if (!m_thread.joinable() || m_idle.load()) return false;
    m_stop.store(true);
    lock.unlock();
    // Called without the lock, so that it can use the worker's locking methods and the running
    // request can finish.
    if (beforeWait) beforeWait();
    lock.lock();
    m_idleChanged.wait(lock, [this] { return m_idle.load() || m_quit; });
    return true;
}

void CutOutWorker::quit() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        m_queue.clear();
        m_stop.store(true);
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();
        } else {
            m_thread.join();
        }
    }
    m_idleChanged.notify_all();
}

bool CutOutWorker::isWorkerThread() const {
    return std::this_thread::get_id() == m_thread.get_id();
}

size_t CutOutWorker::queuedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

void CutOutWorker::waitUntilDrained() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Idle alone is not enough: after a push the worker stays idle until the loop takes the
    // request.
    m_idleChanged.wait(lock, [this] { return (m_queue.empty() && m_idle.load()) || m_quit; });
}

void CutOutWorker::setTakenHook(TakenHook hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_takenHook = std::move(hook);
}

void CutOutWorker::loop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        if (m_quit) break;
        CutOutRequest request = std::move(m_queue.back());
        // With codes 2, 3 and 4 waiting, 4 runs and the other two are dropped unrun.
        m_queue.clear();
        // Taken under the lock: a cancel either sees the queue holding this
        // request or sees the worker busy, and a stop raised after the take
        // is not lost.
        m_idle.store(false);
        m_stop.store(false);
        const TakenHook taken = m_takenHook;
        lock.unlock();
        if (taken) taken(m_stop);
        // An exception that leaves a thread's function ends the program; caught here, it costs one
        // request and the worker still becomes idle.
        try {
            m_runner(request);
        } catch (const std::exception& e) {
            std::printf("cut-out request %d failed: %s\n", request.code, e.what());
        } catch (...) {
            std::printf("cut-out request %d failed\n", request.code);
        }
        lock.lock();
        m_idle.store(true);
        m_idleChanged.notify_all();
    }
    m_idle.store(true);
    m_idleChanged.notify_all();
}
