// Quality of the mattes on composites with a known alpha: I = aF + (1 - a)B
// with F and B from two different sample photos and a procedural soft alpha
// (a wobbly blob with a soft edge and thin strands), the trimap made from
// the alpha. Compared: shared matting, KNN matting, the cut's mask alone, and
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

#include "BenchPhotos.h"
#include "QuietStdout.h"
#include "KNNMatting.h"
#include "SharedMatting.h"

namespace {


struct Composite {
    cv::Mat rgb;     // CV_8UC3, the composite, stored row order
    cv::Mat alpha;   // CV_32F, the true alpha
    cv::Mat trimap;  // CV_8U: 0, 128, 255
};

// A blob with a wobbly outline and a soft edge, and thin strands of partial
// opacity leaving it, scaled with the image.
cv::Mat proceduralAlpha(cv::Size size)
{
    const float s = size.width / 600.0f;
    const cv::Point2f centre(size.width * 0.5f, size.height * 0.55f);
    const float radius = size.height * 0.3f;
    const float soft = 3.0f * s;
    cv::Mat alpha(size, CV_32F);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const float dx = (x - centre.x) / 1.3f;
            const float dy = y - centre.y;
            const float theta = std::atan2(dy, dx);
            const float r = radius * (1.0f + 0.08f * std::sin(5 * theta) + 0.04f * std::sin(13 * theta));
            const float d = std::sqrt(dx * dx + dy * dy);
            alpha.at<float>(y, x) = std::min(1.0f, std::max(0.0f, (r - d) / soft + 0.5f));
        }
    }
    // Strands: anti-aliased curves one or two pixels wide, drawn on a finer
    // grid and averaged down so that they are partly transparent.
    const int fine = 4;
    cv::Mat strands(size * fine, CV_32F, cv::Scalar(0));
    cv::RNG rng(7);
    for (int k = 0; k < 40; ++k) {
        const float theta = static_cast<float>(rng.uniform(-3.1f, 0.2f));
        const float length = radius * static_cast<float>(rng.uniform(0.3, 0.9));
        const float bend = static_cast<float>(rng.uniform(-0.6, 0.6));
        const float opacity = static_cast<float>(rng.uniform(0.5, 1.0));
        const int width = std::max(1, static_cast<int>(std::lround(fine * s * rng.uniform(0.6, 1.6))));
        std::vector<cv::Point> curve;
        for (int t = 0; t <= 40; ++t) {
            const float u = t / 40.0f;
            const float angle = theta + bend * u * u;
            const float d = radius * 0.9f + length * u;
            curve.emplace_back(static_cast<int>((centre.x + 1.3f * d * std::cos(angle)) * fine),
                               static_cast<int>((centre.y + d * std::sin(angle)) * fine));
        }
        cv::polylines(strands, curve, false, cv::Scalar(opacity), width, cv::LINE_AA);
    }
    cv::Mat coarse;
    cv::resize(strands, coarse, size, 0, 0, cv::INTER_AREA);
    cv::max(alpha, cv::min(coarse, 1.0), alpha);
    return alpha;
}

Composite makeComposite(const std::string& foreground, const std::string& background, cv::Size size)
{
    Composite c;
    const cv::Mat F = benchphotos::photoRgb(foreground, size);
    const cv::Mat B = benchphotos::photoRgb(background, size);
    if (F.empty() || B.empty())
        return c;
    c.alpha = proceduralAlpha(size);
    c.rgb.create(size, CV_8UC3);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const float a = c.alpha.at<float>(y, x);
            const cv::Vec3b f = F.at<cv::Vec3b>(y, x);
            const cv::Vec3b b = B.at<cv::Vec3b>(y, x);
            cv::Vec3b& out = c.rgb.at<cv::Vec3b>(y, x);
            for (int ch = 0; ch < 3; ++ch)
                out[ch] = cv::saturate_cast<uchar>(a * f[ch] + (1 - a) * b[ch]);
        }
    }
    // Unknown: every partly transparent pixel and a band round it.
    const int band = std::max(2, static_cast<int>(std::lround(6.0f * size.width / 600.0f)));
    cv::Mat soft = (c.alpha > 0.0f) & (c.alpha < 1.0f);
    cv::Mat unknown;
    cv::dilate(soft, unknown, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * band + 1, 2 * band + 1)));
    c.trimap = cv::Mat(size, CV_8U, cv::Scalar(0));
    c.trimap.setTo(255, c.alpha >= 1.0f);
    c.trimap.setTo(128, unknown);
    return c;
}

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
