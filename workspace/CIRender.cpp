#include "CIRender.h"

#include "CIImageMemory.h"

#include <QPainter>

CIImageRef CIImageFromQImage(const QImage& image) {
    if (image.isNull())
        return nullptr;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const cv::Mat bytes(rgba.height(), rgba.width(), CV_8UC4, const_cast<uchar*>(rgba.constBits()),
                        size_t(rgba.bytesPerLine()));
    cv::Mat pixels = newFloatImage(bytes.size());
    bytes.convertTo(pixels, CV_32FC4, 1.0 / 255.0);
    return CIImage::create(std::move(pixels));
}

QImage QImageFromCIImage(const CIImage& image) {
    if (image.pixels().empty())
        return {};
    QImage out(image.width(), image.height(), QImage::Format_RGBA8888_Premultiplied);
    if (out.isNull())
        return {};
    cv::Mat bytes(out.height(), out.width(), CV_8UC4, out.bits(), size_t(out.bytesPerLine()));
    image.pixels().convertTo(bytes, CV_8UC4, 255.0);
    return out;
}

void RenderCIImage(QPainter& painter, const CIImageRef& image, const QRectF& dst, const QRectF& src) {
    if (!image || image->pixels().empty() || dst.isEmpty() || src.isEmpty())
        return;
    const QImage pixels = QImageFromCIImage(*image);
    const QRectF qtSource(src.x(), image->height() - src.y() - src.height(), src.width(), src.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(dst, pixels, qtSource);
    painter.restore();
}
