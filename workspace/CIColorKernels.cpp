/*
 * Applies colour formulas to premultiplied float RGBA images, in chunks of rows handed to
 * parallelFor. Most kernels supply only a small function on one straight RGB triple: perPixel
 * divides alpha out, calls the function, clamps the result and multiplies alpha back in. vignette
 * runs its own loop because its factor depends on where the pixel lies in the picture. No pixel
 * reads another one, so rows may run in any order and a result may overwrite its source. Both
 * loops poll stop at each row and give up the whole result once it is set.
 */
#include "CIColorKernels.h"

#include "CIImageMemory.h"
#include "ParallelFor.h"

#include <algorithm>
#include <cmath>

namespace cikernels {
namespace {

constexpr float kY709[3] = {0.2125f, 0.7154f, 0.0721f};

// Rows a parallel chunk takes: enough to outweigh the hand-over.
constexpr int kKernelRowsPerChunk = 8;

// A NaN fails both comparisons and passes through unchanged.
float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Applies fn(c[3]) to the straight colour of every visible pixel.
template <typename Fn>
cv::Mat perPixel(const cv::Mat& src, const std::atomic<bool>* stop, bool inPlace, Fn fn) {
    CV_Assert(src.type() == CV_32FC4);
    // In place, out is a second header on the pixels of src, so every write below changes src as
    // well.
    cv::Mat out = inPlace ? src : newFloatImage(src.size());
    const int W = src.cols;
    parallelFor(src.rows, kKernelRowsPerChunk, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            // Relaxed order is enough: the flag guards no other data, and seeing it late costs
            // only some extra rows.
            if (stop && stop->load(std::memory_order_relaxed))
                return;
            const float* in = src.ptr<float>(y);
            float* o = out.ptr<float>(y);
            for (int x = 0; x < W; ++x) {
                const float a = in[x * 4 + 3];
                // Without coverage there is no straight colour to divide out, so all four channels
                // become zero and fn is not called.
                if (a <= 0.0f) {
                    o[x * 4 + 0] = o[x * 4 + 1] = o[x * 4 + 2] = o[x * 4 + 3] = 0.0f;
                    continue;
                }
                // A stored 0.2 at alpha 0.5 is the straight colour 0.4. The copy also lets fn
                // change c before anything is written, which in-place use relies on.
                float c[3] = {in[x * 4] / a, in[x * 4 + 1] / a, in[x * 4 + 2] / a};
                fn(c);
                // Clamping before the multiplication keeps each channel at or below alpha: 1.3 at
                // alpha 0.5 is stored as 0.5, not 0.65.
                for (int i = 0; i < 3; ++i)
                    o[x * 4 + i] = clamp01(c[i]) * a;
                o[x * 4 + 3] = a;
            }
        }
    });
    // Rows skipped after a stop hold no result, so the image is dropped instead of being returned
    // half done.
    if (stop && stop->load())
        return {};
    return out;
}

// The weights add up to 1, so a grey is its own luma.
float luma(const float* c) { return kY709[0] * c[0] + kY709[1] * c[1] + kY709[2] * c[2]; }

}  // namespace

cv::Mat colorControls(const cv::Mat& src, float saturation, float brightness, float contrast,
                      const std::atomic<bool>* stop, bool inPlace) {
    return perPixel(src, stop, inPlace, [=](float* c) {
        // Taken before the loop overwrites c, so all three channels move about the same grey.
        const float g = luma(c);
        for (int i = 0; i < 3; ++i) {
            const float c1 = g + saturation * (c[i] - g);
            const float c2 = c1 + brightness;
            // Nothing is clamped between the steps, so contrast can bring back what brightness
            // pushed out of range: 1.25 at contrast 0.5 becomes 0.875.
            c[i] = (c2 - 0.5f) * contrast + 0.5f;
        }
    });
}

cv::Mat exposureAdjust(const cv::Mat& src, float ev, const std::atomic<bool>* stop, bool inPlace) {
    // One stop doubles or halves the colour: ev = 1 gives 2, ev = -1 gives 0.5.
    const float k = std::exp2(ev);
    return perPixel(src, stop, inPlace, [=](float* c) {
        for (int i = 0; i < 3; ++i)
            c[i] *= k;
    });
}

cv::Mat gammaAdjust(const cv::Mat& src, float power, const std::atomic<bool>* stop, bool inPlace) {
    return perPixel(src, stop, inPlace, [=](float* c) {
        // The clamp comes first because pow of a negative base with a fractional exponent is NaN.
        for (int i = 0; i < 3; ++i)
            c[i] = std::pow(clamp01(c[i]), power);
    });
}

cv::Mat hueAdjust(const cv::Mat& src, float angle, const std::atomic<bool>* stop, bool inPlace) {
    const float ch = std::cos(angle), sh = std::sin(angle);
    return perPixel(src, stop, inPlace, [=](float* c) {
        const float Y = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
        const float I = 0.596f * c[0] - 0.274f * c[1] - 0.322f * c[2];
        const float Q = 0.211f * c[0] - 0.523f * c[1] + 0.312f * c[2];
        const float I2 = I * ch - Q * sh;
        const float Q2 = I * sh + Q * ch;
        c[0] = Y + 0.956f * I2 + 0.621f * Q2;
        c[1] = Y - 0.272f * I2 - 0.647f * Q2;
        c[2] = Y - 1.106f * I2 + 1.703f * Q2;
    });
}

cv::Mat vibrance(const cv::Mat& src, float amount, const std::atomic<bool>* stop, bool inPlace) {
    return perPixel(src, stop, inPlace, [=](float* c) {
        const float s = std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
        const float g = luma(c);
        // Full spread (s = 1) gives a gain of 1; with amount 0.5 a spread of 0.2 gives 1.4.
        const float k = 1.0f + amount * (1.0f - s);
        for (int i = 0; i < 3; ++i)
            c[i] = g + (c[i] - g) * k;
    });
}

cv::Mat colorInvert(const cv::Mat& src, const std::atomic<bool>* stop, bool inPlace) {
    return perPixel(src, stop, inPlace, [](float* c) {
        for (int i = 0; i < 3; ++i)
            c[i] = 1.0f - c[i];
    });
}

cv::Mat colorPosterize(const cv::Mat& src, float levels, const std::atomic<bool>* stop, bool inPlace) {
    // Fewer than two levels would divide by zero: two is the least.
    const float n = std::isfinite(levels) ? std::max(2.0f, std::round(levels)) : 2.0f;
    // With n = 6, 0.5 falls in step 3 and becomes 3 / 5 = 0.6. The min matters for c = 1, which
    // would otherwise land in a seventh step. Levels that are NaN or infinite count as two.
    return perPixel(src, stop, inPlace, [=](float* c) {
        for (int i = 0; i < 3; ++i)
            c[i] = std::min(std::floor(clamp01(c[i]) * n), n - 1.0f) / (n - 1.0f);
    });
}

cv::Mat sepiaTone(const cv::Mat& src, float intensity, const std::atomic<bool>* stop, bool inPlace) {
    return perPixel(src, stop, inPlace, [=](float* c) {
        const float s[3] = {0.393f * c[0] + 0.769f * c[1] + 0.189f * c[2],
                            0.349f * c[0] + 0.686f * c[1] + 0.168f * c[2],
                            0.272f * c[0] + 0.534f * c[1] + 0.131f * c[2]};
        // Intensity 1 gives s itself; above 1 the mix overshoots s and perPixel clamps it.
        for (int i = 0; i < 3; ++i)
            c[i] = c[i] + intensity * (s[i] - c[i]);
    });
}

cv::Mat vignette(const cv::Mat& src, cv::Point origin, cv::Size frameSize, float radius,
                 float intensity, const std::atomic<bool>* stop, bool inPlace) {
    CV_Assert(src.type() == CV_32FC4);
    cv::Mat out = inPlace ? src : newFloatImage(src.size());
    const double mx = frameSize.width * 0.5, my = frameSize.height * 0.5;
    const double halfDiagonal = 0.5 * std::hypot(double(frameSize.width), double(frameSize.height));
    // An empty frame gives 0, so every distance is 0 and no pixel darkens.
    const double inv = halfDiagonal > 0.0 ? 1.0 / halfDiagonal : 0.0;
    const int W = src.cols;
    parallelFor(src.rows, kKernelRowsPerChunk, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            if (stop && stop->load(std::memory_order_relaxed))
                return;
            const float* in = src.ptr<float>(y);
            float* o = out.ptr<float>(y);
            // The origin moves a tile's rows into picture coordinates, so tiles darken just as the
            // whole image would; 0.5 reaches the pixel centre.
            const double dy = (origin.y + y + 0.5 - my) * inv;
            for (int x = 0; x < W; ++x) {
                const double dx = (origin.x + x + 0.5 - mx) * inv;
                const double rd = double(radius) * std::sqrt(dx * dx + dy * dy);
                // In a corner the distance is about 1: radius 1 gives t = 2 and v = 0.25, so
                // intensity 1 keeps a quarter of the light.
                const double t = 1.0 + rd * rd;
                const double v = 1.0 / (t * t);
                const float k = float(1.0 - double(intensity) * (1.0 - v));
                const float a = in[x * 4 + 3];
                // Scaling a premultiplied channel equals scaling the straight one, so alpha need
                // not be divided out; it serves as the upper bound instead.
                for (int i = 0; i < 3; ++i)
                    o[x * 4 + i] = std::clamp(in[x * 4 + i] * k, 0.0f, a);
                o[x * 4 + 3] = a;
            }
        }
    });
    if (stop && stop->load())
        return {};
    return out;
}

cv::Mat colorMatrixCurve(const cv::Mat& src, const ColorMatrixCurve& look,
                         const std::atomic<bool>* stop, bool inPlace) {
    const ColorMatrixCurve L = look;
    auto curve = [&L](float x) {
        if (L.pointCount <= 0)
            return x;
        if (x <= L.curveX[0])
            return L.curveY[0];
        for (int i = 1; i < L.pointCount; ++i) {
            // The first segment whose right end reaches x is taken. As x lies beyond the left end,
            // the divisor is positive even when two points share an x.
            if (x <= L.curveX[i]) {
                const float t = (x - L.curveX[i - 1]) / (L.curveX[i] - L.curveX[i - 1]);
                return L.curveY[i - 1] + t * (L.curveY[i] - L.curveY[i - 1]);
            }
        }
        // Reached past the last point, and also by a NaN, which fails every comparison.
        return L.curveY[L.pointCount - 1];
    };
    return perPixel(src, stop, inPlace, [&](float* c) {
        // A separate array, since each row of the matrix needs all three original channels.
        float c1[3];
        for (int i = 0; i < 3; ++i)
            c1[i] = L.m[i * 3] * c[0] + L.m[i * 3 + 1] * c[1] + L.m[i * 3 + 2] * c[2] + L.offset[i];
        for (int i = 0; i < 3; ++i)
            c[i] = curve(c1[i]);
    });
}

}  // namespace cikernels
