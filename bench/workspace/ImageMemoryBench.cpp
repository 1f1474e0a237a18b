// A fresh image buffer made present while the window maps memory: another
// thread takes a 432 MB buffer (a 12000 x 9000 picture), and the calling
// thread, meanwhile, maps and unmaps 8 MiB over and over, as the window does
// when it starts a thread or mallocs or frees a large block. Each case
// reports, at the median of its runs and at their worst, the longest of those
// mmap + munmap pairs (wait_ms, worst_wait_ms), and how long the buffer took
// to come (present_ms).
//   way 0: acquireImageBuffer, as the program takes it. Target: no wait over
//          20 ms; a run that misses it ends with an error.
//   way 1: one MADV_POPULATE_WRITE over the buffer (as it was made present
//          before), for comparison;
//   way 2, 8, 32: MADV_POPULATE_WRITE in pieces of that many MiB.
// rest_ms is the pause before each run: a virtual machine gives memory freed
// a while ago back to its host, and touching it again costs far more.

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "CIImageMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kBufferBytes = size_t(12000) * 9000 * 4;
constexpr size_t kMappedBytes = size_t(8) << 20;
constexpr double kWaitTargetMs = 20.0;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A fresh buffer made present as way says; answers it and its size.
std::pair<void*, size_t> takeBuffer(int way) {
    if (way == 0) {
        size_t capacity = 0;
        void* buffer = acquireImageBuffer(kBufferBytes, &capacity);
        return {buffer, capacity};
    }
    void* buffer = mmap(nullptr, kBufferBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED)
        return {nullptr, 0};
    madvise(buffer, kBufferBytes, MADV_HUGEPAGE);
    const size_t piece = way == 1 ? kBufferBytes : size_t(way) << 20;
    for (size_t at = 0; at < kBufferBytes; at += piece)
        madvise(static_cast<char*>(buffer) + at, std::min(piece, kBufferBytes - at), MADV_POPULATE_WRITE);
    return {buffer, kBufferBytes};
}

void giveBack(int way, std::pair<void*, size_t> buffer) {
    if (way == 0) {
        releaseImageBuffer(buffer.first, buffer.second);
        trimImageMemory();  // the next run's buffer is fresh again
    } else if (buffer.first) {
        munmap(buffer.first, buffer.second);
    }
}

void BM_MappingWhileABufferIsMadePresent(benchmark::State& state) {
    const int way = int(state.range(0));
    trimImageMemory();
    std::vector<double> waits, presents;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(1)));
        state.ResumeTiming();

        std::atomic<int> phase{0};  // 1 once the buffer is present, 2 once the mapping has stopped
        double presentMs = 0.0;
        std::thread taker([&] {
            const auto start = Clock::now();
            const auto buffer = takeBuffer(way);
            presentMs = msSince(start);
            phase = 1;
            while (phase.load() != 2)
                std::this_thread::yield();
            giveBack(way, buffer);  // its munmap is not the case's
        });
        double longest = 0.0;
        while (phase.load() == 0) {
            const auto start = Clock::now();
            void* mapped = mmap(nullptr, kMappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped != MAP_FAILED)
                munmap(mapped, kMappedBytes);
            longest = std::max(longest, msSince(start));
        }
        phase = 2;
        taker.join();
        waits.push_back(longest);
        presents.push_back(presentMs);
    }
    const double worst = *std::max_element(waits.begin(), waits.end());
    state.counters["wait_ms"] = median(waits);
    state.counters["worst_wait_ms"] = worst;
    state.counters["present_ms"] = median(presents);
    std::printf("way %d, rest %d ms: longest mmap + munmap %.1f ms at the median, %.1f ms at worst; "
                "buffer present after %.0f ms\n",
                way, int(state.range(1)), median(waits), worst, median(presents));
    if (way == 0 && worst >= kWaitTargetMs)
        state.SkipWithError("the calling thread waited longer than the target");
}

BENCHMARK(BM_MappingWhileABufferIsMadePresent)
    ->ArgNames({"way", "rest_ms"})
    ->ArgsProduct({{0, 1, 2, 8, 32}, {0, 3000}})
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
