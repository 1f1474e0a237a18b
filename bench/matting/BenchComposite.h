#pragma once

// Composites with a known alpha, I = aF + (1 - a)B, with F and B from two
// sample photos and a procedural soft alpha (a wobbly blob with a soft edge
// and thin strands), and the trimap made from the alpha: what the quality
// benchmark scores and the scaling benchmark solves.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "BenchPhotos.h"

namespace benchphotos {

struct Composite {
    cv::Mat rgb;     // CV_8UC3, the composite, stored row order
    cv::Mat alpha;   // CV_32F, the true alpha
    cv::Mat trimap;  // CV_8U: 0, 128, 255
};

// A blob with a wobbly outline and a soft edge, and thin strands of partial
// opacity leaving it, scaled with the image.
inline cv::Mat proceduralAlpha(cv::Size size)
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

inline Composite makeComposite(const std::string& foreground, const std::string& background, cv::Size size)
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

}  // namespace benchphotos
