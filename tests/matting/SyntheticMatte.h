#pragma once

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace solvertest {

// A soft-edged disc of smoothly shaded foreground composited over a textured
// background, with its true alpha and a trimap whose unknown band covers the
// soft edge plus `band` pixels on each side. All images in stored row order.
struct SyntheticScene
{
    cv::Mat rgba;   // CV_8UC4, opaque
    cv::Mat alpha;  // CV_32F, 0..1
    cv::Mat trimap; // CV_8U: 0, 128, 255
    cv::Mat background; // CV_8UC3, the true background
};

inline SyntheticScene makeScene(int width, int height, int band = 4, float softness = 8)
{
    SyntheticScene s;
    s.rgba.create(height, width, CV_8UC4);
    s.alpha.create(height, width, CV_32F);
    s.trimap.create(height, width, CV_8U);
    s.background.create(height, width, CV_8UC3);
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    const float radius = 0.3f * std::min(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float d = std::hypot(x - cx, y - cy);
            const float a = std::clamp((radius + softness / 2 - d) / softness, 0.0f, 1.0f);
            const float fg[3] = {200 + 30 * std::sin(x / 15.0f), 80 + 20 * std::cos(y / 20.0f),
                                 60 + 10 * std::sin((x + y) / 25.0f)};
            const float bg[3] = {40 + 30 * std::sin(x / 5.0f) * std::cos(y / 7.0f),
                                 150 + 50 * std::sin((x + y) / 9.0f),
                                 120 + 40 * std::cos(x / 4.0f)};
            cv::Vec4b& px = s.rgba.at<cv::Vec4b>(y, x);
            cv::Vec3b& b = s.background.at<cv::Vec3b>(y, x);
            for (int c = 0; c < 3; ++c) {
                px[c] = cv::saturate_cast<uchar>(a * fg[c] + (1 - a) * bg[c]);
                b[c] = cv::saturate_cast<uchar>(bg[c]);
            }
            px[3] = 255;
            s.alpha.at<float>(y, x) = a;
            uchar t = 128;
            if (d < radius - softness / 2 - band)
                t = 255;
            else if (d > radius + softness / 2 + band)
                t = 0;
            s.trimap.at<uchar>(y, x) = t;
        }
    }
    return s;
}

// The caller's buffer for an image in stored order: loaders flip the rows.
inline std::vector<unsigned char> callerBuffer(const cv::Mat& stored)
{
    cv::Mat flipped;
    cv::flip(stored, flipped, 0);
    const size_t rowBytes = static_cast<size_t>(flipped.cols) * flipped.elemSize();
    std::vector<unsigned char> buffer(rowBytes * flipped.rows);
    for (int y = 0; y < flipped.rows; ++y)
        std::copy(flipped.ptr(y), flipped.ptr(y) + rowBytes, buffer.data() + rowBytes * y);
    return buffer;
}

// Mean absolute alpha error (0..1) over the trimap's unknown pixels.
inline double unknownAlphaError(const cv::Mat& estimate8u, const SyntheticScene& scene)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < scene.trimap.rows; ++y) {
        for (int x = 0; x < scene.trimap.cols; ++x) {
            if (scene.trimap.at<uchar>(y, x) != 128)
                continue;
            sum += std::fabs(estimate8u.at<uchar>(y, x) / 255.0 - scene.alpha.at<float>(y, x));
            ++count;
        }
    }
    return count ? sum / count : 0;
}

} // namespace solvertest
