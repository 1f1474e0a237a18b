/*
 * Both factories build through the private constructor; only create checks the pixel type, since
 * withFrame takes pixels from an image already made.
 */
#include "CIImage.h"

#include <stdexcept>

CIImage::CIImage(cv::Mat pixels, cv::Point origin, cv::Size frameSize)
    : m_pixels(std::move(pixels)), m_origin(origin), m_frameSize(frameSize) {
    // One bad side replaces both, so 100 by 0 becomes the pixels' size, read from m_pixels because
    // the parameter was moved from.
    if (m_frameSize.width <= 0 || m_frameSize.height <= 0)
        m_frameSize = m_pixels.size();
}

CIImageRef CIImage::create(cv::Mat pixels, cv::Point origin, cv::Size frameSize) {
    if (!pixels.empty() && pixels.type() != CV_32FC4)
        throw std::invalid_argument("CIImage: pixels must be CV_32FC4");
    return CIImageRef(new CIImage(std::move(pixels), origin, frameSize));
}

CIImageRef CIImage::withFrame(const CIImageRef& image, cv::Point origin, cv::Size frameSize) {
    // Copying the Mat shares its pixel data; a null image gives an image without pixels, not a
    // null pointer.
    return CIImageRef(new CIImage(image ? image->m_pixels : cv::Mat(), origin, frameSize));
}
