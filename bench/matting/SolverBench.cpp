// Speed and memory of the alpha-matting solvers on synthetic photos.
#include "KNNSolver.h"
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


// 1472 x 981 with a band of about 10 % unknown pixels.
void BM_SharedMatting1472x981(benchmark::State& state)
{
    const solvertest::SyntheticScene scene = solvertest::makeScene(1472, 981, 35, 8);
    const std::vector<unsigned char> buffer = solvertest::callerBuffer(scene.rgba);
    const double unknown = cv::countNonZero(scene.trimap == 128) / double(scene.trimap.total());

    SharedMatting matting(nullptr, nullptr, nullptr, nullptr);
    matting.loadImageWithBuffer(const_cast<unsigned char*>(buffer.data()), 1472, 981, 4);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        matting.loadTrimap(scene.trimap.data, 1472, 981, 1, true);
        const double base = statusMiB("VmRSS:");
        resetPeakRss();
        state.ResumeTiming();
        {
            QuietStdout quiet;
            matting.comAlpha();
        }
        peak = std::max(peak, statusMiB("VmHWM:") - base);
    }
    state.counters["unknown_fraction"] = unknown;
    state.counters["peak_extra_MiB"] = peak;
}
BENCHMARK(BM_SharedMatting1472x981)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void knnBench(benchmark::State& state, KnnSolveBackend backend)
{
    const solvertest::SyntheticScene scene = solvertest::makeScene(600, 400, 12, 8);
    cv::Mat rgba = scene.rgba.clone();
    cv::Mat trimap;
    cv::cvtColor(scene.trimap, trimap, cv::COLOR_GRAY2BGRA);
    IMAGE_BUFFER image{600, 400, rgba.data};
    IMAGE_BUFFER tri{600, 400, trimap.data};
    setKnnSolveBackend(backend);

    KnnSolveStats total;
    double peak = 0;
    for (auto _ : state) {
        KnnSolveStats stats;
        const double base = statusMiB("VmRSS:");
        resetPeakRss();
        IMAGE_BUFFER* result = nullptr;
        {
            QuietStdout quiet;
            result = knnMatting(&image, &tri, 100, 1, nullptr, &stats);
        }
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
    const double n = static_cast<double>(state.iterations());
    state.counters["query_ms"] = total.queryMs / n;
    state.counters["build_ms"] = total.buildMs / n;
    state.counters["solve_ms"] = total.solveMs / n;
    state.counters["iterations"] = total.iterations / n;
    state.counters["peak_extra_MiB"] = peak;
}

void BM_KNNSolve600x400(benchmark::State& state)
{
    knnBench(state, KnnSolveBackend::Probe);
}
BENCHMARK(BM_KNNSolve600x400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The OpenCL path on whatever device the platform offers (PoCL's CPU here).
void BM_KNNSolve600x400OpenCL(benchmark::State& state)
{
    knnBench(state, KnnSolveBackend::OpenCL);
}
BENCHMARK(BM_KNNSolve600x400OpenCL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
