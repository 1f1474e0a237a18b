#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "CutOutRequest.h"

// The thread on which every cut and matting runs, fed by a small queue in
// which the newest request wins. The main thread never waits for a request
// except in cancel(); the worker never waits for the main thread.
class CutOutWorker {
public:
    using Runner = std::function<void(const CutOutRequest&)>;

    explicit CutOutWorker(Runner runner);
    ~CutOutWorker();  // quits and joins
    CutOutWorker(const CutOutWorker&) = delete;
    CutOutWorker& operator=(const CutOutWorker&) = delete;

    void push(CutOutRequest request);
    // From the worker, at the end of a request: queues a follow-up unless a
    // stop was raised meanwhile or a newer request waits. Decided under the
    // lock, so a stop from the main thread cannot slip in between.
    bool pushFollowUp(CutOutRequest request);
    void clearQueue();
    // Empties the queue and raises the stop flag; never waits.
    void stop();
    // Empties the queue; when a request runs, raises the stop flag, calls
    // beforeWait (to stop what the request runs) and waits until the worker
    // is idle. False when there was nothing to wait for.
    bool cancel(const std::function<void()>& beforeWait = {});
    // Ends the loop after the running request and joins the thread.
    void quit();

    bool isIdle() const { return m_idle.load(); }
    bool isStopped() const { return m_stop.load(); }
    void setStopFlag(bool stop) { m_stop.store(stop); }
    std::atomic<bool>& stopFlag() { return m_stop; }
    bool isWorkerThread() const;
    size_t queuedCount() const;
    // Blocks until the queue is empty and the worker idle (tests, benchmarks).
    void waitUntilDrained();
    // Tests: called on the worker with its stop flag after each request is
    // taken, before it runs, so a test can hold a request at that point.
    using TakenHook = std::function<void(const std::atomic<bool>& stop)>;
    void setTakenHook(TakenHook hook);

private:
    void loop();

    Runner m_runner;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idleChanged;
    std::vector<CutOutRequest> m_queue;  // oldest first
    bool m_quit = false;
    std::atomic<bool> m_idle{true};
    std::atomic<bool> m_stop{false};
    TakenHook m_takenHook;
    std::thread m_thread;
};
