#pragma once
#include "CIImage.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <atomic>

class QPainter;
class QString;

// Between Qt images and the filter catalogue's images, and drawing a
// filtered image into a painter (the catalogue's RenderCIImage).

// The part rect of image (the whole image by default) as premultiplied float
// RGBA, c * alpha / 255^2 for straight colour; null for a null image or an
// empty rectangle.
CIImageRef CIImageFromQImage(const QImage& image);
CIImageRef CIImageFromQImage(const QImage& image, const QRect& rect);
// Premultiplied 8-bit (Format_ARGB32_Premultiplied), each channel the
// nearest of v * 255; null for a null image.
QImage QImageFromCIImage(const CIImage& image);
// The same conversion of pixels (CV_32FC4) into target at the point at;
// target is Format_ARGB32_Premultiplied or Format_RGBA8888_Premultiplied.
void StoreCIPixels(const cv::Mat& pixels, QImage& target, QPoint at);

// Draws the part src of image into dst of the painter. dst is in the
// painter's coordinates; src in the image's pixels measured, as Core Image
// does, from its bottom-left corner with y up. False, with nothing drawn,
// when memory for the 8-bit pixels could not be had.
bool RenderCIImage(QPainter& painter, const CIImageRef& image, const QRectF& dst, const QRectF& src);

// A Qt image whose pixels live in the image memory pool (see
// CIImageMemory.h); null when memory cannot be had. stop, when given, ends
// making fresh memory present early.
QImage newPooledImage(QSize size, QImage::Format format, const std::atomic<bool>* stop = nullptr);
// What a read into pooled memory found besides the pixels.
struct PooledImageRead {
    int error = 0;            // a PhotoImportError when there is no picture
    bool incomplete = false;  // the decoder reported data missing or damaged
};
// An image file read into pooled memory as it is shown: its orientation
// (EXIF) applied. Only the formats of the header rule are read, by content
// (see CCImageHeaderSize.h). Null when it cannot be read, when the rule
// refuses it (before any memory is made for the picture), or when stop was
// set while it was read (the read then ends early); read, when given, says
// why, and whether a picture is incomplete.
QImage readPooledImage(const QString& path, const std::atomic<bool>* stop = nullptr, PooledImageRead* read = nullptr);
// The size of an image file as it is shown (orientation applied); empty when
// it cannot be read or the header rule refuses it.
QSize orientedImageFileSize(const QString& path);
