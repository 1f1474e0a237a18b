#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "CutOutWorker.h"

namespace {

// A gate the runner can be held at, so a test decides when a request ends.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool entered = false;

    void enterAndWait(const std::atomic<bool>* stop) {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open || (stop && stop->load()); });
    }
    void waitEntered() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return entered; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    void poke() { changed.notify_all(); }
};

CutOutRequest request(int code) {
    CutOutRequest r;
    r.code = code;
    return r;
}

}  // namespace

TEST(CutOutWorker, RunsOnlyTheNewestOfTheCodesQueuedWhileItWasBusy) {
    Gate gate;
    std::mutex ranMutex;
    std::vector<int> ran;
    CutOutWorker worker([&](const CutOutRequest& r) {
        if (r.code == 9) gate.enterAndWait(nullptr);
        std::lock_guard<std::mutex> lock(ranMutex);
        ran.push_back(r.code);
    });
    worker.push(request(9));
    gate.waitEntered();
    worker.push(request(1));
    worker.push(request(2));
    worker.push(request(3));
    gate.release();
    worker.waitUntilDrained();
    EXPECT_EQ(ran, (std::vector<int>{9, 3}));
}

TEST(CutOutWorker, StopRaisesTheFlagAndEmptiesTheQueueWithoutWaiting) {
    Gate gate;
    std::atomic<int> runs{0};
    CutOutWorker* self = nullptr;
    CutOutWorker worker([&](const CutOutRequest&) {
        ++runs;
        gate.enterAndWait(nullptr);
    });
    self = &worker;
    worker.push(request(1));
    gate.waitEntered();
    worker.push(request(2));
    worker.stop();  // returns while the request is still held at the gate
    EXPECT_TRUE(self->isStopped());
    EXPECT_FALSE(worker.isIdle());
    EXPECT_EQ(worker.queuedCount(), 0u);
    gate.release();
    worker.waitUntilDrained();
    EXPECT_EQ(runs.load(), 1);
    // The next request starts with the flag cleared.
    std::atomic<bool> stoppedAtStart{true};
    CutOutWorker second([&](const CutOutRequest&) { stoppedAtStart = second.isStopped(); });
    second.stop();
    second.push(request(1));
    second.waitUntilDrained();
    EXPECT_FALSE(stoppedAtStart.load());
}

TEST(CutOutWorker, CancelWaitsUntilTheRunningRequestHasEnded) {
    Gate gate;
    std::atomic<bool> ended{false};
    CutOutWorker* w = nullptr;
    CutOutWorker worker([&](const CutOutRequest&) {
        gate.enterAndWait(&w->stopFlag());
        ended = true;
    });
    w = &worker;
    worker.push(request(1));
    gate.waitEntered();
    bool hookCalled = false;
    // The hook stands for stopping the matting objects; here it wakes the gate.
    EXPECT_TRUE(worker.cancel([&] {
        hookCalled = true;
        gate.poke();
    }));
    EXPECT_TRUE(hookCalled);
    EXPECT_TRUE(ended.load());
    EXPECT_TRUE(worker.isIdle());
}

TEST(CutOutWorker, CancelWithNothingRunningReturnsAtOnce) {
    CutOutWorker worker([](const CutOutRequest&) {});
    bool hookCalled = false;
    EXPECT_FALSE(worker.cancel([&] { hookCalled = true; }));
    EXPECT_FALSE(hookCalled);
    worker.quit();
    EXPECT_FALSE(worker.cancel());  // no worker at all
}

TEST(CutOutWorker, AnExceptionEndsOnlyItsRequest) {
    std::vector<int> ran;
    std::mutex m;
    CutOutWorker worker([&](const CutOutRequest& r) {
        {
            std::lock_guard<std::mutex> lock(m);
            ran.push_back(r.code);
        }
        if (r.code == 1) throw std::runtime_error("bad request");
    });
    worker.push(request(1));
    worker.waitUntilDrained();
    worker.push(request(2));
    worker.waitUntilDrained();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(worker.isIdle());
}

// The worker posts to a "main thread" without ever waiting for it, while the
// main thread queues, stops and cancels at random. Any wait of the worker on
// the main thread would hang here (and TSan checks the flags and the queue).
TEST(CutOutWorker, SurvivesACancelStormWithoutDeadlock) {
    std::mutex mainMutex;
    std::vector<int> mainInbox;
    std::atomic<int> requestsRun{0};
    CutOutWorker* w = nullptr;
    CutOutWorker worker([&](const CutOutRequest& r) {
        ++requestsRun;
        for (int step = 0; step < 50 && !w->isStopped(); ++step) {
            if (step % 10 == 0) {
                std::lock_guard<std::mutex> lock(mainMutex);  // a queued hand-over
                mainInbox.push_back(r.code);
            }
            std::this_thread::yield();
        }
    });
    w = &worker;
    std::mt19937 random(26);
    std::uniform_int_distribution<int> action(0, 5);
    std::uniform_int_distribution<int> code(1, 5);
    for (int i = 0; i < 1000; ++i) {
        switch (action(random)) {
        case 0:
            worker.stop();
            break;
        case 1:
            worker.cancel();
            EXPECT_TRUE(worker.isIdle());
            break;
        default:
            worker.push(request(code(random)));
            break;
        }
        if (i % 50 == 0) {
            std::lock_guard<std::mutex> lock(mainMutex);  // the main loop drains
            mainInbox.clear();
        }
    }
    worker.cancel();
    EXPECT_TRUE(worker.isIdle());
    worker.push(request(1));
    worker.waitUntilDrained();
    EXPECT_GT(requestsRun.load(), 0);
}
