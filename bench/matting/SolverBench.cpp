// Speed and memory of the alpha-matting solvers on synthetic photos.
#include "KNNSolver.h"
#include "ParallelFor.h"
#include "OpenCLProbe.h"
#include "SharedMatting.h"
#include "QuietStdout.h"

#include "../../tests/matting/SyntheticMatte.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <string>

namespace {

// Resets the process's peak resident size so the next reading covers only
// what follows.
void resetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Peak and current resident size in MiB (VmHWM, VmRSS).
double statusMiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtod(line.c_str() + std::string(key).size(), nullptr) / 1024.0;
    return 0;
}

// CPU time of every thread of the process so far, in ms: on a busy machine,
// this over the cores is what the wall time would be on an idle one.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// 1472 x 981 with a band of about 10 % unknown pixels.
void BM_SharedMatting1472x981(benchmark::State& state)
{
    const solvertest::SyntheticScene scene = solvertest::makeScene(1472, 981, 35, 8);
    const std::vector<unsigned char> buffer = solvertest::callerBuffer(scene.rgba);
    const double unknown = cv::countNonZero(scene.trimap == 128) / double(scene.trimap.total());

    setMattingThreads(static_cast<int>(state.range(0)));
    SharedMatting matting(nullptr, nullptr, nullptr, nullptr);
    matting.loadImageWithBuffer(const_cast<unsigned char*>(buffer.data()), 1472, 981, 4);
    double peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        matting.loadTrimap(scene.trimap.data, 1472, 981, 1, true);
        const double base = statusMiB("VmRSS:");
        resetPeakRss();
        state.ResumeTiming();
        const double cpuBefore = processCpuMs();
        {
            QuietStdout quiet;
            matting.comAlpha();
        }
        cpu += processCpuMs() - cpuBefore;
        peak = std::max(peak, statusMiB("VmHWM:") - base);
    }
    setMattingThreads(0);
    state.counters["cpu_all_threads_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["unknown_fraction"] = unknown;
    state.counters["peak_extra_MiB"] = peak;
}
// Argument: threads (0: every core).
BENCHMARK(BM_SharedMatting1472x981)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void knnBench(benchmark::State& state, KnnSolveBackend backend, int threads)
{
    setMattingThreads(threads);
    const solvertest::SyntheticScene scene = solvertest::makeScene(600, 400, 12, 8);
    cv::Mat rgba = scene.rgba.clone();
    cv::Mat trimap;
    cv::cvtColor(scene.trimap, trimap, cv::COLOR_GRAY2BGRA);
    IMAGE_BUFFER image{600, 400, rgba.data};
    IMAGE_BUFFER tri{600, 400, trimap.data};
    setKnnSolveBackend(backend);

    KnnSolveStats total;
    double peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        KnnSolveStats stats;
        const double cpuBefore = processCpuMs();
        const double base = statusMiB("VmRSS:");
        resetPeakRss();
        IMAGE_BUFFER* result = nullptr;
        {
            QuietStdout quiet;
            result = knnMatting(&image, &tri, 100, 1, nullptr, &stats);
        }
        cpu += processCpuMs() - cpuBefore;
        peak = std::max(peak, statusMiB("VmHWM:") - base);
        if (!result) {
            state.SkipWithError("solve returned no result");
            break;
        }
        free(result->data);
        free(result);
        total.queryMs += stats.queryMs;
        total.buildMs += stats.buildMs;
        total.solveMs += stats.solveMs;
        total.iterations += stats.iterations;
    }
    setKnnSolveBackend(KnnSolveBackend::Probe);
    setMattingThreads(0);
    const double n = static_cast<double>(state.iterations());
    state.counters["query_ms"] = total.queryMs / n;
    state.counters["build_ms"] = total.buildMs / n;
    state.counters["solve_ms"] = total.solveMs / n;
    state.counters["iterations"] = total.iterations / n;
    state.counters["peak_extra_MiB"] = peak;
    state.counters["cpu_all_threads_ms"] = cpu / n;
}

// Argument: threads (0: every core).
void BM_KNNSolve600x400(benchmark::State& state)
{
    knnBench(state, KnnSolveBackend::Probe, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_KNNSolve600x400)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The OpenCL path on whatever device the platform offers (PoCL's CPU here).
void BM_KNNSolve600x400OpenCL(benchmark::State& state)
{
    knnBench(state, KnnSolveBackend::OpenCL, 0);
}
BENCHMARK(BM_KNNSolve600x400OpenCL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
