// Speed of the rectangle-and-scribble cut on a 1472 x 981 photo (worked on
// at 320 x 213) with both segmentations, and of the max-flow solver alone on
// a 320 x 240 grid.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "Graph.h"
#include "VirtualMatting.h"

namespace {

// The cut's own work only: the alpha is the trimap.
class TrimapAlphaMatting : public VirtualMatting {
public:
    TrimapAlphaMatting() : VirtualMatting(nullptr, &dropMask, nullptr, nullptr) {}
    int comAlpha() override
    {
        if (m_pTrimap && m_pAlpha && !isStopped())
            cvCopy(m_pTrimap, m_pAlpha);
        return 0;
    }

private:
    static void dropMask(const char* data, int, int) { std::free(const_cast<char*>(data)); }
};

cv::Mat benchPhoto(cv::Size size)
{
    const std::string path = std::string(VELMORA_SOURCE_DIR) + "/resources/files/photos/coffee.png";
    cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
    if (bgr.empty())
        return cv::Mat();
    cv::Mat resized;
    cv::resize(bgr, resized, size, 0, 0, cv::INTER_LINEAR);
    cv::Mat rgba;
    cv::cvtColor(resized, rgba, cv::COLOR_BGR2RGBA);
    return rgba;
}

void cutBenchmark(benchmark::State& state, int algorithm)
{
    const cv::Mat photo = benchPhoto(cv::Size(1472, 981));
    if (photo.empty()) {
        state.SkipWithError("bench photo missing");
        return;
    }
    TrimapAlphaMatting matting;
    if (matting.loadSmallImageWithBuffer(const_cast<unsigned char*>(photo.data), photo.cols, photo.rows, 4) != 0) {
        state.SkipWithError("load failed");
        return;
    }
    // The cup in the middle, a background stroke along the top, a
    // foreground stroke across the cup.
    cv::Mat scribbles(photo.size(), CV_8UC1, cv::Scalar(3));
    cv::line(scribbles, cv::Point(200, 120), cv::Point(1270, 120), cv::Scalar(0), 12);
    cv::line(scribbles, cv::Point(620, 500), cv::Point(860, 520), cv::Scalar(1), 12);
    for (auto _ : state) {
        matting.stopThread(false);
        const int rc = matting.cutWithScibbleInRect(220, 150, 1030, 700, scribbles.data, photo.cols,
                                                    photo.rows, algorithm);
        benchmark::DoNotOptimize(rc);
    }
}

void BM_CutOneCut(benchmark::State& state)
{
    cutBenchmark(state, kCutOneCut);
}

void BM_CutGrabCut(benchmark::State& state)
{
    cutBenchmark(state, kCutGrabCut);
}

// Grid of the photo's 4-neighbour contrast edges; the border is held by the
// sink, the centre leans towards the source.
void BM_MaxFlowGrid320x240(benchmark::State& state)
{
    const cv::Mat photo = benchPhoto(cv::Size(320, 240));
    if (photo.empty()) {
        state.SkipWithError("bench photo missing");
        return;
    }
    const int rows = photo.rows;
    const int cols = photo.cols;
    std::vector<int> right(rows * cols, 0), down(rows * cols, 0);
    double sum = 0;
    long pairs = 0;
    auto dist2 = [&](int y0, int x0, int y1, int x1) {
        const cv::Vec4b a = photo.at<cv::Vec4b>(y0, x0);
        const cv::Vec4b b = photo.at<cv::Vec4b>(y1, x1);
        double d = 0;
        for (int c = 0; c < 3; ++c)
            d += (a[c] - b[c]) * (a[c] - b[c]);
        return d;
    };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (x + 1 < cols) { sum += dist2(y, x, y, x + 1); ++pairs; }
            if (y + 1 < rows) { sum += dist2(y, x, y + 1, x); ++pairs; }
        }
    const double variance = sum / pairs;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (x + 1 < cols)
                right[y * cols + x] = static_cast<int>(20 * std::exp(-dist2(y, x, y, x + 1) / (2 * variance)));
            if (y + 1 < rows)
                down[y * cols + x] = static_cast<int>(20 * std::exp(-dist2(y, x, y + 1, x) / (2 * variance)));
        }

    for (auto _ : state) {
        Graph<int, int, int> graph(rows * cols, 2 * rows * cols);
        graph.add_node(rows * cols);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const int n = y * cols + x;
                if (x + 1 < cols)
                    graph.add_edge(n, n + 1, right[n], right[n]);
                if (y + 1 < rows)
                    graph.add_edge(n, n + cols, down[n], down[n]);
                const bool border = x < 8 || y < 8 || x >= cols - 8 || y >= rows - 8;
                if (border)
                    graph.add_tweights(n, 0, 1000001);
                else
                    graph.add_tweights(n, 3, 0);
            }
        benchmark::DoNotOptimize(graph.maxflow());
    }
}

}  // namespace

BENCHMARK(BM_CutOneCut)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CutGrabCut)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MaxFlowGrid320x240)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
