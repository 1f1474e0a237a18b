// Quality of the mattes on composites with a known alpha (BenchComposite.h).
// Compared: shared matting, KNN matting, the cut's mask alone, and
// OpenCV's grabCut on the trimap feathered by the contrib guided filter.
//
// Counters, over the trimap's unknown pixels, alpha in 0..1, mean of three
// composites: SAD = sum |a - a*| / 1000, MSE = mean (a - a*)^2 x 1000.
// Run with --benchmark_filter=Quality; each case runs once.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc.hpp>

#include "BenchComposite.h"
#include "BenchPhotos.h"
#include "QuietStdout.h"
#include "KNNMatting.h"
#include "SharedMatting.h"

namespace {

using benchphotos::Composite;
using benchphotos::makeComposite;

// The caller's RGBA buffer (loaders flip the rows).
std::vector<unsigned char> callerBuffer(const cv::Mat& rgb)
{
    const cv::Mat rgba = benchphotos::callerRgba(rgb);
    return std::vector<unsigned char>(rgba.data, rgba.data + rgba.total() * 4);
}

// Trimaps are given in stored row order: no flip.
cv::Mat alphaAt(IplImage* alpha, cv::Size size)
{
    cv::Mat a = cv::cvarrToMat(alpha);
    cv::Mat out;
    cv::resize(a, out, size, 0, 0, cv::INTER_LINEAR);
    return out;
}

cv::Mat sharedMatte(const Composite& c)
{
    std::vector<unsigned char> buffer = callerBuffer(c.rgb);
    SharedMatting m(nullptr, nullptr, nullptr, nullptr);
    m.loadImageWithBuffer(buffer.data(), c.rgb.cols, c.rgb.rows, 4);
    m.loadTrimap(c.trimap.data, c.trimap.cols, c.trimap.rows, 1, true);
    m.comAlpha();
    return alphaAt(m.getAlphaMatte(), c.rgb.size());
}

cv::Mat knnMatte(const Composite& c)
{
    std::vector<unsigned char> buffer = callerBuffer(c.rgb);
    KNNMatting m(nullptr, nullptr, nullptr, nullptr);
    m.loadImageWithBuffer(buffer.data(), c.rgb.cols, c.rgb.rows, 4);
    m.loadTrimap(c.trimap.data, c.trimap.cols, c.trimap.rows, 1, true);
    m.comAlpha();
    return alphaAt(m.getAlphaMatte(), c.rgb.size());
}

cv::Mat g_cutMask;

void keepCutMask(const char* data, int width, int height)
{
    g_cutMask = cv::Mat(height, width, CV_8U, const_cast<char*>(data)).clone();
    std::free(const_cast<char*>(data));
}

// The workspace's cut, its rectangle round the trimap's object and its
// scribbles on the trimap's known pixels; the mask it sends back.
cv::Mat cutMask(const Composite& c)
{
    std::vector<unsigned char> buffer = callerBuffer(c.rgb);
    SharedMatting m(nullptr, &keepCutMask, nullptr, nullptr);
    m.loadSmallImageWithBuffer(buffer.data(), c.rgb.cols, c.rgb.rows, 4);
    cv::Mat scribbles(c.trimap.size(), CV_8U, cv::Scalar(3));
    scribbles.setTo(0, c.trimap == 0);
    scribbles.setTo(1, c.trimap == 255);
    const cv::Rect object = cv::boundingRect(c.trimap != 0);
    const int margin = c.rgb.cols / 40;
    const cv::Rect rect = (object + cv::Size(2 * margin, 2 * margin) - cv::Point(margin, margin)) &
                          cv::Rect(0, 0, c.rgb.cols, c.rgb.rows);
    g_cutMask.release();
    m.cutWithScibbleInRect(rect.x, rect.y, rect.width, rect.height, scribbles.data, c.rgb.cols,
                           c.rgb.rows, kCutOneCut);
    return g_cutMask;
}

// grabCut on the trimap (known pixels definite, unknown ones probably
// object), its mask feathered by the guided filter with the photo as guide.
cv::Mat grabCutGuided(const Composite& c)
{
    cv::Mat mask(c.trimap.size(), CV_8U, cv::Scalar(cv::GC_PR_FGD));
    mask.setTo(cv::GC_BGD, c.trimap == 0);
    mask.setTo(cv::GC_FGD, c.trimap == 255);
    cv::Mat bgdModel;
    cv::Mat fgdModel;
    cv::grabCut(c.rgb, mask, cv::Rect(), bgdModel, fgdModel, 3, cv::GC_INIT_WITH_MASK);
    cv::Mat binary;
    cv::Mat(mask & 1).convertTo(binary, CV_32F);
    cv::Mat guide;
    c.rgb.convertTo(guide, CV_32F, 1.0 / 255);
    const int radius = std::max(2, static_cast<int>(std::lround(4.0 * c.rgb.cols / 600.0)));
    cv::Mat feathered;
    cv::ximgproc::guidedFilter(guide, binary, feathered, radius, 1e-3);
    cv::Mat out;
    feathered.convertTo(out, CV_8U, 255);
    return out;
}

// Error of an 8-bit matte over the trimap's unknown pixels.
void addError(const cv::Mat& matte, const Composite& c, double& sad, double& mse)
{
    for (int y = 0; y < c.trimap.rows; ++y) {
        for (int x = 0; x < c.trimap.cols; ++x) {
            if (c.trimap.at<uchar>(y, x) != 128)
                continue;
            const double e = (matte.empty() ? 0.0 : matte.at<uchar>(y, x) / 255.0) - c.alpha.at<float>(y, x);
            sad += std::fabs(e);
            mse += e * e;
        }
    }
}

typedef cv::Mat (*MatteMethod)(const Composite&);

void quality(benchmark::State& state, MatteMethod method, cv::Size size)
{
    const char* pairs[3][2] = {{"astronaut", "coffee"}, {"chelsea", "astronaut"}, {"coffee", "chelsea"}};
    std::vector<Composite> composites;
    for (const auto& p : pairs) {
        composites.push_back(makeComposite(p[0], p[1], size));
        if (composites.back().rgb.empty()) {
            state.SkipWithError("sample photo missing");
            return;
        }
    }
    double sad = 0;
    double mse = 0;
    long long unknown = 0;
    for (auto _ : state) {
        sad = mse = 0;
        unknown = 0;
        for (const Composite& c : composites) {
            cv::Mat matte;
            {
                QuietStdout quiet;
                matte = method(c);
            }
            addError(matte, c, sad, mse);
            unknown += cv::countNonZero(c.trimap == 128);
        }
    }
    const double n = static_cast<double>(composites.size());
    state.counters["SAD"] = sad / 1000.0 / n;
    state.counters["MSE"] = mse / static_cast<double>(unknown) * 1000.0;
    state.counters["unknown_px"] = static_cast<double>(unknown) / n;
}

int registerAll()
{
    const struct {
        const char* name;
        MatteMethod method;
    } methods[] = {{"SharedMatting", &sharedMatte},
                   {"KNNMatting", &knnMatte},
                   {"CutMask", &cutMask},
                   {"OpenCvGrabCutGuidedFilter", &grabCutGuided}};
    for (const cv::Size size : {cv::Size(600, 400), cv::Size(1472, 981)}) {
        for (const auto& m : methods) {
            const std::string name = std::string("BM_Quality/") + m.name + "/" +
                                     std::to_string(size.width) + "x" + std::to_string(size.height);
            const MatteMethod method = m.method;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [method, size](benchmark::State& s) { quality(s, method, size); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    return 0;
}

const int registered = registerAll();

}  // namespace
