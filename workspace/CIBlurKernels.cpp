#include "CIBlurKernels.h"

#include "CIImageMemory.h"
#include "ParallelFor.h"

#include <opencv2/core/hal/intrin.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace cikernels {
namespace {

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// Runs body over row bands [begin, end) in parallel; false when stopped.
template <typename Body>
bool forBands(int rows, int bandRows, const std::atomic<bool>* stop, Body body) {
    const int bands = (rows + bandRows - 1) / bandRows;
    parallelFor(bands, 1, [&](int begin, int end) {
        for (int b = begin; b < end; ++b) {
            if (stopped(stop))
                return;
            const int y0 = b * bandRows;
            body(y0, std::min(rows, y0 + bandRows));
        }
    });
    return !stopped(stop);
}

// --- Disc, the inner sums ----------------------------------------------------

// One output row's pixels [x0, x1) of the disc blur, far enough from the
// sides that every disc row lies inside the image: for each, the sum over the
// disc's source rows i of rows[i][x + hw[i] + 1] - rows[i][x - hw[i]]
// (running sums, four floats a pixel), times norm.
struct DiscRowTask {
    const float* const* rows;  // running-sum rows of the source rows in reach
    const int* hw;             // the disc's half-width at each of them
    int count;
    float norm;
};

void discInner(const DiscRowTask& t, int x0, int x1, float* out) {
    const cv::v_float32x4 k = cv::v_setall_f32(t.norm);
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        cv::v_float32x4 a0 = cv::v_setzero_f32(), a1 = a0, a2 = a0, a3 = a0;
        for (int i = 0; i < t.count; ++i) {
            const float* plus = t.rows[i] + size_t(x + t.hw[i] + 1) * 4;
            const float* minus = t.rows[i] + size_t(x - t.hw[i]) * 4;
            a0 = a0 + (cv::v_load(plus) - cv::v_load(minus));
            a1 = a1 + (cv::v_load(plus + 4) - cv::v_load(minus + 4));
            a2 = a2 + (cv::v_load(plus + 8) - cv::v_load(minus + 8));
            a3 = a3 + (cv::v_load(plus + 12) - cv::v_load(minus + 12));
        }
        cv::v_store(out + x * 4, a0 * k);
        cv::v_store(out + x * 4 + 4, a1 * k);
        cv::v_store(out + x * 4 + 8, a2 * k);
        cv::v_store(out + x * 4 + 12, a3 * k);
    }
    for (; x < x1; ++x) {
        cv::v_float32x4 a = cv::v_setzero_f32();
        for (int i = 0; i < t.count; ++i)
            a = a + (cv::v_load(t.rows[i] + size_t(x + t.hw[i] + 1) * 4) -
                     cv::v_load(t.rows[i] + size_t(x - t.hw[i]) * 4));
        cv::v_store(out + x * 4, a * k);
    }
}

// --- Gaussian ----------------------------------------------------------------

struct Recursive {
    double B, c1, c2, c3;
};

Recursive recursiveCoefficients(double sigma) {
    const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.96330
                                  : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * sigma);
    const double q2 = q * q, q3 = q2 * q;
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
    const double b1 = 2.44413 * q + 2.85619 * q2 + 1.26661 * q3;
    const double b2 = -(1.4281 * q2 + 1.26661 * q3);
    const double b3 = 0.422205 * q3;
    return {1.0 - (b1 + b2 + b3) / b0, b1 / b0, b2 / b0, b3 / b0};
}

// How far past the far edge the forward response is carried before the
// backward pass starts from rest; its neglected tail stays below 1e-6.
int recursiveRunOn(double sigma) { return int(std::ceil(10.0 * sigma)) + 8; }

// Filters `count` interleaved lanes of n samples in place: sample k of lane l
// is at data[k * stride + l]. buffer holds (n + runOn) * count doubles.
void recursiveLanes(const Recursive& r, float* data, int n, size_t stride, int count, int runOn,
                    std::vector<double>& buffer) {
    const int total = n + runOn;
    buffer.assign(size_t(total) * count, 0.0);
    double* w = buffer.data();
    for (int k = 0; k < total; ++k) {
        double* cur = w + size_t(k) * count;
        const double* p1 = k >= 1 ? cur - count : nullptr;
        const double* p2 = k >= 2 ? cur - 2 * count : nullptr;
        const double* p3 = k >= 3 ? cur - 3 * count : nullptr;
        const float* in = k < n ? data + size_t(k) * stride : nullptr;
        for (int l = 0; l < count; ++l) {
            double v = in ? r.B * in[l] : 0.0;
            if (p1) v += r.c1 * p1[l];
            if (p2) v += r.c2 * p2[l];
            if (p3) v += r.c3 * p3[l];
            cur[l] = v;
        }
    }
    // Backward in place: w[k] becomes y[k] once y[k + 1 ..] are known.
    for (int k = total - 1; k >= 0; --k) {
        double* cur = w + size_t(k) * count;
        const double* n1 = k + 1 < total ? cur + count : nullptr;
        const double* n2 = k + 2 < total ? cur + 2 * count : nullptr;
        const double* n3 = k + 3 < total ? cur + 3 * count : nullptr;
        for (int l = 0; l < count; ++l) {
            double v = r.B * cur[l];
            if (n1) v += r.c1 * n1[l];
            if (n2) v += r.c2 * n2[l];
            if (n3) v += r.c3 * n3[l];
            cur[l] = v;
        }
        if (k < n) {
            float* out = data + size_t(k) * stride;
            for (int l = 0; l < count; ++l)
                out[l] = float(cur[l]);
        }
    }
}

}  // namespace

cv::Mat gaussianBlur(const cv::Mat& src, float radius, const std::atomic<bool>* stop, bool inPlace) {
    CV_Assert(src.type() == CV_32FC4);
    if (!(radius >= 0.5f) || src.empty())
        return stopped(stop) ? cv::Mat() : src;
    const Recursive r = recursiveCoefficients(radius);
    const int runOn = recursiveRunOn(radius);
    cv::Mat out = inPlace ? src : copyFloatImage(src);
    const int W = out.cols, H = out.rows;
    // Rows: the four channels of a pixel are four lanes, pixels are samples.
    bool ok = forBands(H, 16, stop, [&](int y0, int y1) {
        std::vector<double> buffer;
        for (int y = y0; y < y1; ++y)
            recursiveLanes(r, out.ptr<float>(y), W, 4, 4, runOn, buffer);
    });
    if (!ok)
        return {};
    // Columns: a strip of 16 pixels (64 lanes) at a time, rows are samples.
    constexpr int kStrip = 16;
    const int strips = (W + kStrip - 1) / kStrip;
    ok = forBands(strips, 1, stop, [&](int s0, int s1) {
        std::vector<double> buffer;
        for (int s = s0; s < s1; ++s) {
            const int x0 = s * kStrip;
            const int lanes = std::min(kStrip, W - x0) * 4;
            recursiveLanes(r, out.ptr<float>(0) + size_t(x0) * 4, H, out.step1(), lanes, runOn,
                           buffer);
        }
    });
    return ok ? out : cv::Mat();
}

int gaussianBlurMargin(float radius) {
    // The recursive response beyond 6 sigma holds less than 1e-3 of its weight.
    return radius >= 0.5f ? int(std::ceil(6.0 * radius)) + 2 : 0;
}

// --- Disc ------------------------------------------------------------------

cv::Mat discBlur(const cv::Mat& src, float radius, const std::atomic<bool>* stop) {
    CV_Assert(src.type() == CV_32FC4);
    if (!(radius >= 1.0f) || src.empty())
        return stopped(stop) ? cv::Mat() : src;
    const int R = int(std::floor(radius));
    const double r2 = double(radius) * double(radius);
    std::vector<int> halfWidth(2 * R + 1);
    double count = 0;
    for (int j = -R; j <= R; ++j) {
        halfWidth[j + R] = int(std::floor(std::sqrt(std::max(0.0, r2 - double(j) * j))));
        count += 2 * halfWidth[j + R] + 1;
    }
    const float norm = float(1.0 / count);
    const int W = src.cols, H = src.rows;
    cv::Mat out = newFloatImage(src.size());
    // Per band of output rows: each source row's running sums (P[x] = the
    // sum of the pixels left of x), then each output pixel as the sum, over
    // the disc's rows, of the difference of two running sums across the
    // disc's width at that height. Pixels are summed four at a time in
    // registers, a block of columns at a time, so the running sums they read
    // stay in the cache. Float running sums keep a result within 1e-4 of the
    // exact mean.
    constexpr int kBand = 32, kBlock = 128;
    const bool ok = forBands(H, kBand, stop, [&](int y0, int y1) {
        const int r0 = std::max(0, y0 - R), r1 = std::min(H, y1 + R);
        const size_t rowLen = (size_t(W) + 1) * 4;
        std::vector<float> prefix(size_t(r1 - r0) * rowLen);
        for (int yy = r0; yy < r1; ++yy) {
            const float* in = src.ptr<float>(yy);
            float* p = prefix.data() + size_t(yy - r0) * rowLen;
            cv::v_float32x4 sum = cv::v_setzero_f32();
            cv::v_store(p, sum);
            for (int x = 0; x < W; ++x) {
                sum = sum + cv::v_load(in + x * 4);
                cv::v_store(p + (x + 1) * 4, sum);
            }
        }
        auto rowOf = [&](int yy) { return prefix.data() + size_t(yy - r0) * rowLen; };
        // Near the sides a disc's row is cut at the image's edge.
        auto edgePixel = [&](int y, int x) {
            float sum[4] = {0, 0, 0, 0};
            for (int yy = std::max(r0, y - R); yy < std::min(r1, y + R + 1); ++yy) {
                const int hw = halfWidth[yy - y + R];
                const int lo = std::max(0, x - hw), hi = std::min(W, x + hw + 1);
                const float* p = rowOf(yy);
                for (int c = 0; c < 4; ++c)
                    sum[c] += p[hi * 4 + c] - p[lo * 4 + c];
            }
            float* o = out.ptr<float>(y) + x * 4;
            for (int c = 0; c < 4; ++c)
                o[c] = sum[c] * norm;
        };
        const int inner0 = std::min(W, R), inner1 = std::max(inner0, W - R);
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < inner0; ++x)
                edgePixel(y, x);
            for (int x = inner1; x < W; ++x)
                edgePixel(y, x);
        }
        // The source rows in reach of output row y, with the disc's half-width at each.
        std::vector<const float*> rows(size_t(2 * R + 1));
        std::vector<int> hw(size_t(2 * R + 1));
        for (int b0 = inner0; b0 < inner1; b0 += kBlock) {
            const int b1 = std::min(inner1, b0 + kBlock);
            for (int y = y0; y < y1; ++y) {
                const int j0 = std::max(r0, y - R), j1 = std::min(r1, y + R + 1);
                for (int yy = j0; yy < j1; ++yy) {
                    rows[yy - j0] = rowOf(yy);
                    hw[yy - j0] = halfWidth[yy - y + R];
                }
                discInner({rows.data(), hw.data(), j1 - j0, norm}, b0, b1, out.ptr<float>(y));
            }
        }
    });
    return ok ? out : cv::Mat();
}

int discBlurMargin(float radius) { return radius >= 1.0f ? int(std::floor(radius)) : 0; }

// --- Box -------------------------------------------------------------------

cv::Mat boxBlur(const cv::Mat& src, float radius, const std::atomic<bool>* stop) {
    CV_Assert(src.type() == CV_32FC4);
    const int k = radius > 0.0f ? int(std::floor(radius + 0.5f)) : 0;
    if (k == 0 || src.empty())
        return stopped(stop) ? cv::Mat() : src;
    const int W = src.cols, H = src.rows;
    const double norm = 1.0 / double(2 * k + 1);
    cv::Mat rows = newFloatImage(src.size());
    // Sliding sums along each row, then along each column, in double.
    bool ok = forBands(H, 16, stop, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const float* in = src.ptr<float>(y);
            float* o = rows.ptr<float>(y);
            double sum[4] = {0, 0, 0, 0};
            for (int x = 0; x < std::min(k, W); ++x)
                for (int c = 0; c < 4; ++c)
                    sum[c] += in[x * 4 + c];
            for (int x = 0; x < W; ++x) {
                if (x + k < W)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += in[(x + k) * 4 + c];
                if (x - k - 1 >= 0)
                    for (int c = 0; c < 4; ++c)
                        sum[c] -= in[(x - k - 1) * 4 + c];
                for (int c = 0; c < 4; ++c)
                    o[x * 4 + c] = float(sum[c] * norm);
            }
        }
    });
    if (!ok)
        return {};
    cv::Mat out = newFloatImage(src.size());
    constexpr int kStrip = 64;
    const int strips = (W + kStrip - 1) / kStrip;
    ok = forBands(strips, 1, stop, [&](int s0, int s1) {
        for (int s = s0; s < s1; ++s) {
            const int x0 = s * kStrip * 4;
            const int lanes = std::min(kStrip * 4, W * 4 - x0);
            std::vector<double> sum(lanes, 0.0);
            for (int y = 0; y < std::min(k, H); ++y) {
                const float* in = rows.ptr<float>(y) + x0;
                for (int l = 0; l < lanes; ++l)
                    sum[l] += in[l];
            }
            for (int y = 0; y < H; ++y) {
                if (y + k < H) {
                    const float* in = rows.ptr<float>(y + k) + x0;
                    for (int l = 0; l < lanes; ++l)
                        sum[l] += in[l];
                }
                if (y - k - 1 >= 0) {
                    const float* in = rows.ptr<float>(y - k - 1) + x0;
                    for (int l = 0; l < lanes; ++l)
                        sum[l] -= in[l];
                }
                float* o = out.ptr<float>(y) + x0;
                for (int l = 0; l < lanes; ++l)
                    o[l] = float(sum[l] * norm);
            }
        }
    });
    return ok ? out : cv::Mat();
}

int boxBlurMargin(float radius) { return radius > 0.0f ? int(std::floor(radius + 0.5f)) : 0; }

// --- Motion ----------------------------------------------------------------

cv::Mat motionBlur(const cv::Mat& src, float radius, float angle, const std::atomic<bool>* stop) {
    CV_Assert(src.type() == CV_32FC4);
    const int n = radius > 0.0f ? int(std::floor(radius + 0.5f)) : 0;
    if (n == 0 || src.empty() || !std::isfinite(angle))
        return stopped(stop) ? cv::Mat() : src;
    // Spread each bilinear sample's weights onto whole-pixel offsets.
    std::map<std::pair<int, int>, double> weights;  // (dy, dx) -> weight
    const double ca = std::cos(double(angle)), sa = -std::sin(double(angle));
    const double each = 1.0 / double(2 * n + 1);
    for (int t = -n; t <= n; ++t) {
        const double fx = t * ca, fy = t * sa;
        const double x0 = std::floor(fx), y0 = std::floor(fy);
        const double ax = fx - x0, ay = fy - y0;
        const int ix = int(x0), iy = int(y0);
        const double w[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
        const int ox[4] = {ix, ix + 1, ix, ix + 1}, oy[4] = {iy, iy, iy + 1, iy + 1};
        for (int i = 0; i < 4; ++i)
            if (w[i] > 0.0)
                weights[{oy[i], ox[i]}] += w[i] * each;
    }
    struct Tap { int dx, dy; float w; };
    std::vector<Tap> taps;
    for (const auto& [o, w] : weights)
        taps.push_back({o.second, o.first, float(w)});
    const int W = src.cols, H = src.rows;
    cv::Mat out = newFloatImage(src.size());
    const bool ok = forBands(H, 16, stop, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            float* o = out.ptr<float>(y);
            std::fill(o, o + size_t(W) * 4, 0.0f);
            for (const Tap& t : taps) {
                const int yy = y + t.dy;
                if (yy < 0 || yy >= H)
                    continue;
                const int xa = std::max(0, -t.dx), xb = std::min(W, W - t.dx);
                if (xa >= xb)
                    continue;
                const float* in = src.ptr<float>(yy) + size_t(xa + t.dx) * 4;
                float* d = o + size_t(xa) * 4;
                const int len = (xb - xa) * 4;
                for (int i = 0; i < len; ++i)
                    d[i] += t.w * in[i];
            }
        }
    });
    return ok ? out : cv::Mat();
}

int motionBlurMargin(float radius) {
    return radius > 0.0f ? int(std::floor(radius + 0.5f)) + 1 : 0;
}

}  // namespace cikernels
