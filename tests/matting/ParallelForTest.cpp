#include "ParallelFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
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

} // namespace
