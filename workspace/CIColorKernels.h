#pragma once
#include <opencv2/core.hpp>

#include <atomic>

// The colour filters of the filter catalogue, on premultiplied RGBA images
// (CV_32FC4, channels in [0, 1]). Unless a formula says otherwise it works on
// the straight colour c = rgb / alpha of each pixel (transparent pixels stay
// transparent), clamps every channel of the result to [0, 1] and multiplies
// by alpha again; alpha itself never changes. Y709 = (0.2125, 0.7154, 0.0721)
// is the luma of a colour. Each returns an empty Mat when stop is set. With
// inPlace a kernel writes its result over src, whose pixels the caller owns
// alone, and returns it.
namespace cikernels {

// g = dot(c, Y709); c1 = g + saturation (c - g); c2 = c1 + brightness;
// c' = (c2 - 0.5) contrast + 0.5.
cv::Mat colorControls(const cv::Mat& src, float saturation, float brightness, float contrast,
                      const std::atomic<bool>* stop = nullptr,
                 bool inPlace = false);

// c' = c 2^ev.
cv::Mat exposureAdjust(const cv::Mat& src, float ev, const std::atomic<bool>* stop = nullptr,
                 bool inPlace = false);

// c' = c^power (0^0 = 1).
cv::Mat gammaAdjust(const cv::Mat& src, float power, const std::atomic<bool>* stop = nullptr,
                 bool inPlace = false);

// Rotation of the chroma in YIQ by the angle (radians):
//   Y = 0.299 r + 0.587 g + 0.114 b, I = 0.596 r - 0.274 g - 0.322 b,
//   Q = 0.211 r - 0.523 g + 0.312 b;
//   I' = I cos h - Q sin h, Q' = I sin h + Q cos h;
//   r' = Y + 0.956 I' + 0.621 Q', g' = Y - 0.272 I' - 0.647 Q',
//   b' = Y - 1.106 I' + 1.703 Q'.
cv::Mat hueAdjust(const cv::Mat& src, float angle, const std::atomic<bool>* stop = nullptr,
                 bool inPlace = false);

// Saturation raised most where a colour is dull: s = max(c) - min(c),
// g = dot(c, Y709), c' = g + (c - g)(1 + amount (1 - s)).
cv::Mat vibrance(const cv::Mat& src, float amount, const std::atomic<bool>* stop = nullptr,
                 bool inPlace = false);

// c' = 1 - c.
cv::Mat colorInvert(const cv::Mat& src, const std::atomic<bool>* stop = nullptr,
                 bool inPlace = false);

// n = max(2, round(levels)) levels per channel: c' = min(floor(c n), n - 1) / (n - 1).
cv::Mat colorPosterize(const cv::Mat& src, float levels, const std::atomic<bool>* stop = nullptr,
                 bool inPlace = false);

// s = S c with the sepia matrix S = [0.393 0.769 0.189; 0.349 0.686 0.168;
// 0.272 0.534 0.131]; c' = c + intensity (s - c).
cv::Mat sepiaTone(const cv::Mat& src, float intensity, const std::atomic<bool>* stop = nullptr,
                 bool inPlace = false);

// Darkens towards the corners of the whole picture the image belongs to
// (CIImage frame): p = pixel centre in the picture, m = picture centre,
// R = half the picture's diagonal, d = |p - m| / R,
// v = cos^4(atan(radius d)) = 1 / (1 + (radius d)^2)^2,
// every premultiplied channel but alpha times 1 - intensity (1 - v), clamped.
cv::Mat vignette(const cv::Mat& src, cv::Point origin, cv::Size frameSize, float radius,
                 float intensity, const std::atomic<bool>* stop = nullptr,
                 bool inPlace = false);

// A 3 x 3 colour matrix with an offset, then a tone curve, on the straight
// colour: c1 = M c + o; c' = T(c1) per channel, T piecewise linear through
// the curve points (x ascending, clamped at both ends). The photo effects
// are made of it.
struct ColorMatrixCurve {
    float m[9];
    float offset[3];
    int pointCount;
    float curveX[8];
    float curveY[8];
};
cv::Mat colorMatrixCurve(const cv::Mat& src, const ColorMatrixCurve& look,
                         const std::atomic<bool>* stop = nullptr,
                 bool inPlace = false);

}  // namespace cikernels
