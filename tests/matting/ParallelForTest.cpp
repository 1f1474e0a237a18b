#include "ParallelFor.h"
#include "AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <opencv2/core/utility.hpp>
#include <tbb/global_control.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

class ThreadsGuard
{
public:
    explicit ThreadsGuard(int threads) { setMattingThreads(threads); }
    ~ThreadsGuard() { setMattingThreads(0); }
};

TEST(ParallelFor, EveryChunkRunsOnceWithTheSameBoundsOnAnyThreads)
{
    for (int threads : {1, 3, 8}) {
        ThreadsGuard guard(threads);
        std::vector<std::atomic<int>> runs(1000);
        std::mutex mutex;
        std::vector<std::pair<int, int>> chunks;
        parallelFor(1000, 7, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                ++runs[i];
            std::lock_guard<std::mutex> lock(mutex);
            chunks.emplace_back(begin, end);
        });
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(1, runs[i].load()) << "threads " << threads << " item " << i;
        std::sort(chunks.begin(), chunks.end());
        ASSERT_EQ(143u, chunks.size());
        EXPECT_EQ(std::make_pair(994, 1000), chunks.back());
        for (size_t c = 0; c < chunks.size(); ++c)
            EXPECT_EQ(static_cast<int>(c) * 7, chunks[c].first);
    }
}

TEST(ParallelFor, NestedAndConcurrentCallsFinishAndErrorsReachTheCaller)
{
    ThreadsGuard guard(4);
    // A body that calls parallelFor itself, while another thread does too.
    std::atomic<int> inner{0};
    auto job = [&inner] {
        parallelFor(16, 1, [&inner](int, int) { parallelFor(10, 3, [&inner](int b, int e) { inner += e - b; }); });
    };
    std::thread other(job);
    job();
    other.join();
    EXPECT_EQ(2 * 16 * 10, inner.load());

    // Every chunk still runs; the first error is rethrown afterwards.
    std::atomic<int> ran{0};
    EXPECT_THROW(parallelFor(40, 1, [&ran](int begin, int) {
                     ++ran;
                     if (begin == 5)
                         throw std::runtime_error("chunk 5");
                 }),
                 std::runtime_error);
    EXPECT_EQ(40, ran.load());
}

using velmora::test::capAddressSpace;

// Whether parallelFor and OpenCV's loops ran every item of [0, count) once.
bool everyItemOnce(int count)
{
    std::vector<std::atomic<int>> ours(count), openCv(count);
    parallelFor(count, 7, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            ++ours[i];
    });
    cv::parallel_for_(cv::Range(0, count), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i)
            ++openCv[i];
    });
    return std::all_of(ours.begin(), ours.end(), [](const std::atomic<int>& n) { return n == 1; }) &&
           std::all_of(openCv.begin(), openCv.end(), [](const std::atomic<int>& n) { return n == 1; });
}

// The threads that served a loop of slow chunks, the caller's included.
size_t threadsOfASlowLoop()
{
    std::mutex mutex;
    std::set<std::thread::id> seen;
    parallelFor(64, 1, [&](int, int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard<std::mutex> lock(mutex);
        seen.insert(std::this_thread::get_id());
    });
    return seen.size();
}

// Eight threads asked for, OpenCV's and ours, where no thread stack can be
// mapped any more: the loops run on the threads there are, the caller's at
// least, and the program goes on. Threads started while memory was there
// stay for the loops after, whatever their size. Run in a child: 0 when all
// holds.
int loopsUnderACap()
{
    const tbb::global_control control(tbb::global_control::max_allowed_parallelism, 8);
    cv::setNumThreads(8);
    setMattingThreads(8);
    rlimit usual{};
    getrlimit(RLIMIT_AS, &usual);
    capAddressSpace(1 << 20);
    if (!everyItemOnce(1000))
        return 2;
    setrlimit(RLIMIT_AS, &usual);
    if (startMattingThreads() != 8)
        return 3;
    capAddressSpace(1 << 20);
    // Loops of fewer chunks than threads first: none ends a thread it does not need.
    if (!everyItemOnce(2) || !everyItemOnce(3) || threadsOfASlowLoop() < 2)
        return 4;
    // OpenCV's loops are the pool's work too.
    std::atomic<bool> onThePool{false};
    cv::parallel_for_(cv::Range(0, 64), [&](const cv::Range&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (parallelThreadIndex() > 0)
            onThePool = true;
    });
    if (!onThePool)
        return 5;
    std::fprintf(stderr, "loops ran\n");
    return 0;
}

TEST(ParallelFor, ThreadsThatCannotBeStartedLeaveTheWorkToThoseThereAre)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map more address space than a cap leaves";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(loopsUnderACap()), ::testing::ExitedWithCode(0), "loops ran");
}

// A process confined to fewer cores than the machine has (taskset, a
// container's cpuset) runs its loops on that many threads by default: more
// would wait for each other's cores.
TEST(ParallelFor, TheDefaultThreadCountIsTheCoresTheProcessMayUse)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(allowed), &allowed));
    const int cores = CPU_COUNT(&allowed);
    ThreadsGuard guard(0);
    EXPECT_EQ(cores, mattingThreads());

    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(one), &one));
    const int confined = mattingThreads();
    ASSERT_EQ(0, sched_setaffinity(0, sizeof(allowed), &allowed));
    EXPECT_EQ(1, confined);
    setMattingThreads(3);
    EXPECT_EQ(3, mattingThreads()) << "a count set is kept whatever the cores";
}

} // namespace
