#pragma once
#include <opencv2/core.hpp>

#include <memory>

class CIImage;
using CIImageRef = std::shared_ptr<const CIImage>;

// The image the filter catalogue works on: premultiplied RGBA, one float per
// channel in [0, 1] (CV_32FC4), immutable once made and shared by pointer.
//
// An image may be a piece of a larger picture: origin is where its top-left
// pixel lies in that picture and frameSize is the picture's size. Filters
// that depend on the position (the vignette) measure in the picture, so a
// tile gives the same pixels as the whole picture. Outside its own pixels an
// image is transparent.
class CIImage {
public:
    // pixels must be CV_32FC4; a null frameSize means the image itself.
    static CIImageRef create(cv::Mat pixels, cv::Point origin = {0, 0}, cv::Size frameSize = {});
    // The same pixels placed in another picture.
    static CIImageRef withFrame(const CIImageRef& image, cv::Point origin, cv::Size frameSize);

    const cv::Mat& pixels() const { return m_pixels; }
    int width() const { return m_pixels.cols; }
    int height() const { return m_pixels.rows; }
    cv::Point origin() const { return m_origin; }
    cv::Size frameSize() const { return m_frameSize; }

private:
    CIImage(cv::Mat pixels, cv::Point origin, cv::Size frameSize);

    cv::Mat m_pixels;
    cv::Point m_origin;
    cv::Size m_frameSize;
};
