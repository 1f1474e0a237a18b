// How the matting's threads scale with the cores the process may use: for
// 1, 2, 4, 8 and all the cores the machine gives it (ProcessCores.h), the same
// work on one thread, on the pool's default and on as many threads as the
// machine has cores. The three take turns within every round, so a machine
// that others keep busy weighs on all three alike.
//
// Cases: shared matting at the working size on a photo composite (about a
// fifth of it unknown: unknown_fraction), and short loops of ours and
// OpenCV's on the pool at the same size.
//
// Time: the pool's default, median of the rounds. Counters, medians in ms:
// one_thread, default_threads (the pool's default, default_thread_count
// threads), machine_threads; default_over_one = default_threads / one_thread.
// same_result is 1 when every run gave the first run's bits.

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include "BenchComposite.h"
#include "ParallelFor.h"
#include "ProcessCores.h"
#include "QuietStdout.h"
#include "SharedMatting.h"

namespace {

const cv::Size kWorkingSize(1472, 981);
constexpr int kRounds = 5;

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One run of the work on mattingThreads() threads: its result, and its wall
// time in ms through ms.
using Work = std::function<cv::Mat(double& ms)>;

void scaling(benchmark::State& state, const std::function<Work(benchmark::State&)>& prepare)
{
    const int cores = static_cast<int>(state.range(0));
    const ProcessCores confined(cores);
    if (!confined.ok()) {
        state.SkipWithError("cannot confine the process to that many cores");
        return;
    }
    const Work work = prepare(state);
    if (!work)
        return;
    const int machine = static_cast<int>(ProcessCores::allowed().size());
    const int counts[3] = {1, 0, machine};
    setMattingThreads(0);
    const int defaultThreads = mattingThreads();
    const char* names[3] = {"one_thread", "default_threads", "machine_threads"};

    std::vector<double> times[3];
    bool same = true;
    cv::Mat first;
    // A first round untimed: threads started, pages mapped.
    for (int round = -1; round < kRounds; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int which = (k + std::max(round, 0)) % 3;
            setMattingThreads(counts[which]);
            startMattingThreads();
            double ms = 0;
            const cv::Mat result = work(ms);
            if (first.empty())
                first = result.clone();
            else
                same = same && cv::norm(first, result, cv::NORM_INF) == 0;
            if (round >= 0)
                times[which].push_back(ms);
        }
    }
    setMattingThreads(0);

    for (auto _ : state)
        state.SetIterationTime(medianOf(times[1]) / 1e3);
    for (int k = 0; k < 3; ++k)
        state.counters[names[k]] = medianOf(times[k]);
    state.counters["default_over_one"] = medianOf(times[1]) / medianOf(times[0]);
    state.counters["default_thread_count"] = defaultThreads;
    state.counters["same_result"] = same ? 1 : 0;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

Work sharedMattingWork(benchmark::State& state)
{
    const benchphotos::Composite c = benchphotos::makeComposite("astronaut", "coffee", kWorkingSize);
    if (c.rgb.empty()) {
        state.SkipWithError("sample photo missing");
        return Work();
    }
    state.counters["unknown_fraction"] = cv::countNonZero(c.trimap == 128) / double(c.trimap.total());
    const cv::Mat rgba = benchphotos::callerRgba(c.rgb);
    auto matting = std::make_shared<SharedMatting>(nullptr, nullptr, nullptr, nullptr);
    matting->loadImageWithBuffer(rgba.data, rgba.cols, rgba.rows, 4);
    const cv::Mat trimap = c.trimap.clone();
    return [matting, trimap](double& ms) {
        matting->loadTrimap(trimap.data, trimap.cols, trimap.rows, 1, true);
        QuietStdout quiet;
        const auto start = std::chrono::steady_clock::now();
        matting->comAlpha();
        ms = msSince(start);
        return cv::cvarrToMat(matting->getAlphaMatte()).clone();
    };
}

// Short loops as the filters run them, ours and OpenCV's: a loop over the
// rows of the working size (about 1.5 ms on one thread), one over a strip of
// them (about 0.15 ms) and a small Gaussian blur (under 1 ms), twenty times
// back to back and twenty times after a pause long enough for the pool's
// threads to sleep. Only the loops are timed.
Work shortLoopsWork(benchmark::State& state)
{
    const cv::Mat photo = benchphotos::photoRgb("astronaut", kWorkingSize);
    if (photo.empty()) {
        state.SkipWithError("sample photo missing");
        return Work();
    }
    return [photo](double& ms) {
        cv::Mat grey(photo.size(), CV_8U);
        cv::Mat sum(photo.size(), CV_32S, cv::Scalar(0));
        auto rowLoop = [&](int rows) {
            parallelFor(rows, 8, [&](int begin, int end) {
                for (int y = begin; y < end; ++y) {
                    const cv::Vec3b* in = photo.ptr<cv::Vec3b>(y);
                    unsigned char* out = grey.ptr<unsigned char>(y);
                    int* total = sum.ptr<int>(y);
                    for (int x = 0; x < photo.cols; ++x) {
                        out[x] = static_cast<unsigned char>((in[x][0] + 2 * in[x][1] + in[x][2]) / 4);
                        total[x] += out[x];
                    }
                }
            });
        };
        cv::Mat blurred;
        ms = 0;
        for (const bool pause : {false, true}) {
            for (int k = 0; k < 20; ++k) {
                if (pause)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const auto start = std::chrono::steady_clock::now();
                rowLoop(photo.rows);
                ms += msSince(start);
                if (pause)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const auto strip = std::chrono::steady_clock::now();
                rowLoop(120);
                ms += msSince(strip);
                if (pause)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const auto blur = std::chrono::steady_clock::now();
                cv::GaussianBlur(grey, blurred, cv::Size(5, 5), 0);
                ms += msSince(blur);
                cv::add(sum, blurred, sum, cv::noArray(), CV_32S);
            }
        }
        return sum;
    };
}

// 1, 2, 4, 8 and every core the process may use at start.
void coreCounts(benchmark::internal::Benchmark* b)
{
    const int machine = static_cast<int>(ProcessCores::allowed().size());
    for (int cores : {1, 2, 4, 8})
        if (cores < machine)
            b->Arg(cores);
    b->Arg(std::max(1, machine));
}

void BM_SharedMattingScaling1472x981(benchmark::State& state)
{
    scaling(state, &sharedMattingWork);
}
BENCHMARK(BM_SharedMattingScaling1472x981)
    ->Apply(coreCounts)
    ->ArgName("cores")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ShortLoopsScaling1472x981(benchmark::State& state)
{
    scaling(state, &shortLoopsWork);
}
BENCHMARK(BM_ShortLoopsScaling1472x981)
    ->Apply(coreCounts)
    ->ArgName("cores")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
