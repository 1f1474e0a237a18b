#include "MinCutRace.h"

#include "ParallelFor.h"
#include "PreflowPush.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kStopPoll(5);
// The trees are quick or hopeless: past this, they give up and leave the
// cores to preflow push.
constexpr std::chrono::milliseconds kTreesBudget(40);

bool stopped(const std::atomic<int>* stop)
{
    return stop && stop->load(std::memory_order_relaxed) != 0;
}

} // namespace

long long raceMinCut(Graph<int, int, int>& graph, int count, const std::atomic<int>* stop,
                     std::vector<char>& sink)
{
    typedef Graph<int, int, int> IntGraph;
    sink.assign(static_cast<size_t>(count), 0);

    // Preflow push works on a copy, taken before the trees change the graph.
    PreflowPush push(graph);
    auto pushCut = [&](long long flow) {
        for (int v = 0; v < count; ++v)
            sink[v] = push.isSink(v);
        return flow;
    };
    if (mattingThreads() < 2)
        return pushCut(push.maxflow(stop));

    std::atomic<int> stopTrees{0};
    std::atomic<int> stopPush{0};
    std::mutex mutex;
    std::condition_variable changed;
    int running = 2;
    int winner = -1;  // 0 trees, 1 preflow push
    long long treesFlow = 0;
    long long pushFlow = 0;

    std::exception_ptr error;

    // A solver that returns without being told to stop has the answer; one
    // that fails (out of memory) stops the other and the error is passed on.
    auto finish = [&](int who, std::atomic<int>& own, std::atomic<int>& other,
                      std::exception_ptr failure) {
        std::lock_guard<std::mutex> lock(mutex);
        if (failure) {
            if (!error)
                error = failure;
            own.store(1);
            other.store(1);
        } else if (!own.load() && winner < 0) {
            winner = who;
            other.store(1);
        }
        --running;
        changed.notify_all();
    };
    auto runTrees = [&] {
        std::exception_ptr failure;
        try {
            treesFlow = graph.maxflow(&stopTrees, false, nullptr);
        } catch (...) {
            failure = std::current_exception();
        }
        finish(0, stopTrees, stopPush, failure);
    };
    auto runPush = [&] {
        std::exception_ptr failure;
        try {
            pushFlow = push.maxflow(&stopPush);
        } catch (...) {
            failure = std::current_exception();
        }
        finish(1, stopPush, stopTrees, failure);
    };

    std::thread trees;
    try {
        trees = std::thread(runTrees);
    } catch (const std::system_error&) {
        return pushCut(push.maxflow(stop));
    }
    std::thread pushing;
    try {
        pushing = std::thread(runPush);
    } catch (const std::system_error&) {
        // No second thread: preflow push runs here, the trees go on meanwhile.
        runPush();
    }

    {
        const auto started = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            changed.wait_for(lock, kStopPoll);
            if (stopped(stop)) {
                stopTrees.store(1);
                stopPush.store(1);
            }
            if (winner < 0 && std::chrono::steady_clock::now() - started > kTreesBudget)
                stopTrees.store(1);
        }
    }
    trees.join();
    if (pushing.joinable())
        pushing.join();
    if (error)
        std::rethrow_exception(error);

    if (winner == 0) {
        for (int v = 0; v < count; ++v)
            sink[v] = graph.what_segment(v, IntGraph::SOURCE) == IntGraph::SINK;
        return treesFlow;
    }
    return pushCut(pushFlow);
}
