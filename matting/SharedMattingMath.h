#pragma once

// Colour and distance arithmetic shared by the steps of shared matting.

#include <opencv2/core.hpp>

#include <cmath>

namespace sharedmatting {

inline double dot3(const cv::Scalar& a, const cv::Scalar& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline double norm2Sq(const cv::Scalar& a)
{
    return dot3(a, a);
}

inline float spatialDistance(int r1, int c1, int r2, int c2)
{
    const int dr = r1 - r2;
    const int dc = c1 - c2;
    return std::sqrt(static_cast<float>(dr * dr + dc * dc));
}

// Projection of C on the line from B to F; regularised for nearly equal F
// and B, else a zero-length pair gives NaN.
inline double projection(const cv::Scalar& C, const cv::Scalar& F, const cv::Scalar& B,
                         bool regularised)
{
    const cv::Scalar cb = C - B;
    const cv::Scalar fb = F - B;
    return dot3(cb, fb) / (norm2Sq(fb) + (regularised ? 1e-7 : 0.0));
}

// Distance of C from its best blend of F and B, in 0..255 colour units / 255.
// NaN when F equals B.
inline float chromaticDistortion(const cv::Scalar& C, const cv::Scalar& F,
                                 const cv::Scalar& B)
{
    const double a = static_cast<float>(projection(C, F, B, false));
    const cv::Scalar blend = C - (a * F + (1 - a) * B);
    return static_cast<float>(std::sqrt(norm2Sq(blend))) / 255;
}

} // namespace sharedmatting
