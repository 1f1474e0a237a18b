// Speed of the rectangle-and-scribble cut as the workspace's first request
// runs it (reduce a 1472 x 981 photo, cut at 320 x 213, trimap, preview
// matte, composite at 1472 x 981) on every sample photo and on a flat-colour
// photo; of the two segmentations alone at the working size; and of the
// max-flow solver alone on a 320 x 240 grid.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>


#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include "BenchPhotos.h"
#include "QuietStdout.h"
#include "CutStatistics.h"
#include "Graph.h"
#include "OneCut.h"
#include "ParallelFor.h"
#include "SharedMatting.h"
#include "VirtualMatting.h"

namespace {

const cv::Size kPhotoSize(1472, 981);

// Takes over the mask the cut hands to its callback: the buffer belongs to the receiver and must
// be released with free, or every iteration would leak one.
void dropMask(const char* data, int, int)
{
    std::free(const_cast<char*>(data));
}


// The workspace's request 1 on the reduced shared-matting instance.
void cutRequest(benchmark::State& state, const std::string& photoName, int algorithm)
{
    // Loading, scaling and drawing the marks happen before the loop, so file access stays out of
    // the measured time.
    const cv::Mat rgb = benchphotos::photoRgb(photoName, kPhotoSize);
    if (rgb.empty()) {
        state.SkipWithError("photo missing");
        return;
    }
    // Only the photo is flipped. The scribbles are already in stored row order, so flipping them
    // too would put the marks on the wrong rows. The buffer also has to outlive the loop, which
    // passes its raw pointer on every pass.
    cv::Mat buffer = benchphotos::callerRgba(rgb);
    const benchphotos::UserMarks marks = benchphotos::userMarks(kPhotoSize);
    SharedMatting matting(nullptr, &dropMask, nullptr, nullptr);
    for (auto _ : state) {
        QuietStdout quiet;
        matting.stopThread(false);
        // One matting object serves all iterations, so the photo is loaded again each time and the
        // reduction is timed together with the cut.
        matting.loadSmallImageWithBuffer(buffer.data, buffer.cols, buffer.rows, 4);
        const int rc = matting.cutWithScibbleInRect(marks.rect.x, marks.rect.y, marks.rect.width,
                                                    marks.rect.height, marks.scribbles.data,
                                                    buffer.cols, buffer.rows, algorithm);
        // SkipWithError only marks the run as failed; the loop has to be left explicitly.
        if (rc != 0) {
            state.SkipWithError("cut failed");
            break;
        }
    }
}

// The cut's inputs at the working size: the reduced photo, its bins and
// edge variance, and the label mask of the rectangle and the scribbles.
struct WorkingCut {
    cv::Mat image;
    cv::Mat bins;
    int binCount = 0;
    float variance = 0;
    cv::Mat mask;
    cv::Rect rect;

    // A missing photo leaves image empty, which callers must test before using any other field.
    explicit WorkingCut(const std::string& photoName)
    {
        const cv::Mat rgb = benchphotos::photoRgb(photoName, kPhotoSize);
        if (rgb.empty())
            return;
        int w = kPhotoSize.width;
        int h = kPhotoSize.height;
        // Shrinks w and h in place to fit 320 x 240 with the proportions kept: 1472 x 981 becomes
        // 320 x 213. Everything below relies on the reduced values.
        VirtualMatting::resetImageSize(w, h, 320, 240);
        cv::resize(rgb, image, cv::Size(w, h), 0, 0, cv::INTER_LINEAR);
        getBinPerPixel(bins, image, 64, binCount);
        getEdgeVariance(image, 1, variance);

        const benchphotos::UserMarks marks = benchphotos::userMarks(kPhotoSize);
        // One factor, taken from the heights, serves both axes: 981 / 213 is about 4.606. The
        // marked rectangle (220, 98, 1030 x 784) becomes (47, 21, 223 x 170), each value
        // truncated.
        const float s = static_cast<float>(kPhotoSize.height) / h;
        rect = cv::Rect(static_cast<int>(marks.rect.x / s), static_cast<int>(marks.rect.y / s),
                        static_cast<int>(marks.rect.width / s), static_cast<int>(marks.rect.height / s));
        // Keeps the rectangle off the last column and row; at 320 x 213 it may reach x = 318 and y
        // = 211 at most.
        rect &= cv::Rect(0, 0, w - 1, h - 1);
        // Later steps override earlier ones: background everywhere, probable foreground inside the
        // rectangle, then the definite scribble labels. Label 3 matches neither scribble test and
        // leaves the pixel as the rectangle set it.
        mask = cv::Mat(h, w, CV_8UC1, cv::Scalar(cv::GC_BGD));
        mask(rect).setTo(cv::GC_PR_FGD);
        cv::Mat labels;
        // Nearest-neighbour sampling keeps the labels intact. Interpolation would invent values,
        // for instance a 1 (foreground) between a background 0 and an unmarked 3.
        cv::resize(marks.scribbles, labels, image.size(), 0, 0, cv::INTER_NEAREST_EXACT);
        mask.setTo(cv::GC_BGD, labels == 0);
        mask.setTo(cv::GC_FGD, labels == 1);
    }
};

void oneCutAlone(benchmark::State& state, const std::string& photoName, int maxBinDegree,
                 int threads = 0)
{
    setMattingThreads(threads);
    const WorkingCut cut(photoName);
    if (cut.image.empty()) {
        state.SkipWithError("photo missing");
        return;
    }
    OneCutStats stats;
    for (auto _ : state) {
        // A fresh copy of the labels per iteration, so no cut starts from labels an earlier one
        // has touched. The copy is part of the measured time.
        cv::Mat mask = cut.mask.clone();
        oneCut(cut.image, mask, cut.bins, cut.binCount, cut.variance, cut.rect, 20.0f, 1.0f, 1,
               nullptr, maxBinDegree, &stats);
    }
    state.counters["flow"] = stats.flow;
    state.counters["nodes"] = stats.nodes;
    setMattingThreads(0);
}

void grabCutAlone(benchmark::State& state, const std::string& photoName)
{
    const WorkingCut cut(photoName);
    if (cut.image.empty()) {
        state.SkipWithError("photo missing");
        return;
    }
    for (auto _ : state) {
        cv::Mat mask = cut.mask.clone();
        // With GC_INIT_WITH_MASK grabCut learns both colour models from the mask, so they start
        // empty, and the rectangle passed along has no effect.
        cv::Mat backgroundModel;
        cv::Mat foregroundModel;
        cv::grabCut(cut.image, mask, cut.rect, backgroundModel, foregroundModel, 3,
                    cv::GC_INIT_WITH_MASK);
    }
}

// Grid of the photo's 4-neighbour contrast edges; the border is held by the
// sink, the centre leans towards the source.
void BM_MaxFlowGrid320x240(benchmark::State& state)
{
    const cv::Mat photo = benchphotos::photoRgb("coffee", cv::Size(320, 240));
    if (photo.empty()) {
        state.SkipWithError("bench photo missing");
        return;
    }
    const int rows = photo.rows;
    const int cols = photo.cols;
    // Entry n holds the weight of the edge from pixel n to its right or lower neighbour. Entries
    // without such a neighbour stay 0 and get no edge.
    std::vector<int> right(rows * cols, 0), down(rows * cols, 0);
    double sum = 0;
    long pairs = 0;
    auto dist2 = [&](int y0, int x0, int y1, int x1) {
        const cv::Vec3b a = photo.at<cv::Vec3b>(y0, x0);
        const cv::Vec3b b = photo.at<cv::Vec3b>(y1, x1);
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
    // Mean squared colour difference over all neighbour pairs, which sets the scale of the
    // weights: equal colours give 20, a difference equal to the mean gives 20 * exp(-0.5),
    // truncated to 12, and one six times the mean gives 0.
    const double variance = sum / pairs;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (x + 1 < cols)
                right[y * cols + x] = static_cast<int>(20 * std::exp(-dist2(y, x, y, x + 1) / (2 * variance)));
            if (y + 1 < rows)
                down[y * cols + x] = static_cast<int>(20 * std::exp(-dist2(y, x, y + 1, x) / (2 * variance)));
        }

    for (auto _ : state) {
        // Building the graph is timed along with solving it. The edge reserve of 153600 covers the
        // 153040 neighbour pairs of a 320 x 240 grid.
        Graph<int, int, int> graph(rows * cols, 2 * rows * cols);
        // Nodes are added in one go before any edge, so a node's id equals its pixel index y *
        // cols + x.
        graph.add_node(rows * cols);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const int n = y * cols + x;
                if (x + 1 < cols)
                    graph.add_edge(n, n + 1, right[n], right[n]);
                if (y + 1 < rows)
                    graph.add_edge(n, n + cols, down[n], down[n]);
                const bool border = x < 8 || y < 8 || x >= cols - 8 || y >= rows - 8;
                // A pixel's four edges carry at most 80 in total, so the sink link of the 8-pixel
                // frame is never worth cutting. Inner pixels can each draw 3 from the source.
                if (border)
                    graph.add_tweights(n, 0, 1000001);
                else
                    graph.add_tweights(n, 3, 0);
            }
        benchmark::DoNotOptimize(graph.maxflow());
    }
}

int registerAll()
{
    for (const std::string& name : benchphotos::names()) {
        // The lambda holds its own copy of the name because it runs long after this loop has
        // ended.
        benchmark::RegisterBenchmark(("BM_CutRequestOneCut/" + name).c_str(),
                                     [name](benchmark::State& s) { cutRequest(s, name, kCutOneCut); })
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("BM_CutRequestGrabCut/" + name).c_str(),
                                     [name](benchmark::State& s) { cutRequest(s, name, kCutGrabCut); })
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("BM_OneCutAlone/" + name).c_str(),
                                     [name](benchmark::State& s) { oneCutAlone(s, name, kMaxBinDegree); })
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        // Preflow push alone, on one core.
        benchmark::RegisterBenchmark(("BM_OneCutAloneOneThread/" + name).c_str(),
                                     [name](benchmark::State& s) { oneCutAlone(s, name, kMaxBinDegree, 1); })
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        // The graph with one node per colour bin, for the ratio.
        benchmark::RegisterBenchmark(("BM_OneCutAloneUnsplitBins/" + name).c_str(),
                                     [name](benchmark::State& s) { oneCutAlone(s, name, 0); })
            ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("BM_OpenCvGrabCutAlone/" + name).c_str(),
                                     [name](benchmark::State& s) { grabCutAlone(s, name); })
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    }
    return 0;
}

// Initialising this constant is what runs registerAll; the value itself carries no information.
const int registered = registerAll();

}  // namespace

BENCHMARK(BM_MaxFlowGrid320x240)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
