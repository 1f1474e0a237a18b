#pragma once
#include <opencv2/core.hpp>

#include <atomic>

// The blurs of the filter catalogue. Every kernel takes and returns a
// premultiplied RGBA image (CV_32FC4) of the same size and treats the pixels
// outside it as transparent, so a blurred edge fades out. A kernel polls
// stop (may be null) between row bands and returns an empty Mat once it is
// set; an image a kernel leaves unchanged may share the input's pixels,
// which no one changes once made. The margin functions give how far, in
// pixels, a result pixel reaches: a tile needs that much context on each
// inner side to match the whole image.
namespace cikernels {

// Disc blur: the mean of the pixels (x + i, y + j) with i^2 + j^2 <= r^2,
// i and j integers. r < 1 leaves the image unchanged.
cv::Mat discBlur(const cv::Mat& src, float radius, const std::atomic<bool>* stop = nullptr);
int discBlurMargin(float radius);

// Gaussian blur of standard deviation sigma = radius, computed by the
// third-order recursive filter of Young and van Vliet (1995), run forward and
// backward along rows, then along columns:
//   q  = 0.98711 sigma - 0.96330                     (sigma >= 2.5)
//   q  = 3.97156 - 4.14554 sqrt(1 - 0.26891 sigma)   (0.5 <= sigma < 2.5)
//   b0 = 1.57825 + 2.44413 q + 1.4281 q^2 + 0.422205 q^3
//   b1 = 2.44413 q + 2.85619 q^2 + 1.26661 q^3
//   b2 = -(1.4281 q^2 + 1.26661 q^3),  b3 = 0.422205 q^3
//   B  = 1 - (b1 + b2 + b3) / b0
//   forward  w[n] = B x[n] + (b1 w[n-1] + b2 w[n-2] + b3 w[n-3]) / b0
//   backward y[n] = B w[n] + (b1 y[n+1] + b2 y[n+2] + b3 y[n+3]) / b0
// The recursion runs on past the far edge over transparent pixels until its
// response has died out. sigma < 0.5 leaves the image unchanged. With
// inPlace the result is written over src (whose pixels the caller owns alone).
cv::Mat gaussianBlur(const cv::Mat& src, float radius, const std::atomic<bool>* stop = nullptr,
                     bool inPlace = false);
int gaussianBlurMargin(float radius);

// Box blur: the mean of the (2k + 1) x (2k + 1) square around the pixel,
// k = floor(radius + 0.5). k = 0 leaves the image unchanged.
cv::Mat boxBlur(const cv::Mat& src, float radius, const std::atomic<bool>* stop = nullptr);
int boxBlurMargin(float radius);

// Motion blur: the mean of the 2n + 1 samples at p + t (cos a, -sin a),
// t = -n .. n, n = floor(radius + 0.5), a the angle in radians measured
// counter-clockwise from the x axis with y up (rows run down, hence -sin).
// Each sample is read bilinearly. n = 0 leaves the image unchanged.
cv::Mat motionBlur(const cv::Mat& src, float radius, float angle,
                   const std::atomic<bool>* stop = nullptr);
int motionBlurMargin(float radius);

}  // namespace cikernels
