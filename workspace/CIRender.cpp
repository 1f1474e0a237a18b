#include "CIRender.h"

#include "CIImageMemory.h"

#include <QImageReader>
#include <QPainter>

#include <new>

namespace {

// Straight or premultiplied 8-bit pixels with their byte order.
struct Layout {
    int r, g, b, a;  // byte offsets within a pixel; a < 0: opaque
    bool premultiplied;
};

bool layoutOf(QImage::Format format, Layout* layout) {
    // Qt's 32-bit ARGB formats are native integers: bytes B, G, R, A on little endian.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "byte offsets assume little endian");
    switch (format) {
    case QImage::Format_ARGB32: *layout = {2, 1, 0, 3, false}; return true;
    case QImage::Format_ARGB32_Premultiplied: *layout = {2, 1, 0, 3, true}; return true;
    case QImage::Format_RGB32: *layout = {2, 1, 0, -1, true}; return true;
    case QImage::Format_RGBA8888: *layout = {0, 1, 2, 3, false}; return true;
    case QImage::Format_RGBA8888_Premultiplied: *layout = {0, 1, 2, 3, true}; return true;
    case QImage::Format_RGBX8888: *layout = {0, 1, 2, -1, true}; return true;
    default: return false;
    }
}

struct PooledPixels {
    void* buffer;
    size_t capacity;
};

void releasePooledPixels(void* info) {
    auto* pixels = static_cast<PooledPixels*>(info);
    releaseImageBuffer(pixels->buffer, pixels->capacity);
    delete pixels;
}

}  // namespace

CIImageRef CIImageFromQImage(const QImage& image) { return CIImageFromQImage(image, image.rect()); }

CIImageRef CIImageFromQImage(const QImage& image, const QRect& wanted) {
    const QRect rect = wanted & image.rect();
    if (image.isNull() || rect.isEmpty())
        return nullptr;
    Layout layout;
    if (!layoutOf(image.format(), &layout))
        return CIImageFromQImage(image.copy(rect).convertToFormat(QImage::Format_RGBA8888_Premultiplied));
    cv::Mat pixels = newFloatImage(rect.height(), rect.width());
    const float k = 1.0f / 255.0f, k2 = 1.0f / (255.0f * 255.0f);
    cv::parallel_for_(cv::Range(0, rect.height()), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const uchar* in = image.constScanLine(rect.y() + y) + size_t(rect.x()) * 4;
            float* out = pixels.ptr<float>(y);
            for (int x = 0; x < rect.width(); ++x, in += 4, out += 4) {
                const int a = layout.a < 0 ? 255 : in[layout.a];
                const float m = layout.premultiplied ? k : float(a) * k2;
                out[0] = float(in[layout.r]) * m;
                out[1] = float(in[layout.g]) * m;
                out[2] = float(in[layout.b]) * m;
                out[3] = float(a) * k;
            }
        }
    });
    return CIImage::create(std::move(pixels));
}

QImage QImageFromCIImage(const CIImage& image) {
    if (image.pixels().empty())
        return {};
    QImage out = newPooledImage(QSize(image.width(), image.height()), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    StoreCIPixels(image.pixels(), out, QPoint(0, 0));
    return out;
}

void StoreCIPixels(const cv::Mat& pixels, QImage& target, QPoint at) {
    Layout layout;
    if (pixels.empty() || !layoutOf(target.format(), &layout) || !layout.premultiplied || layout.a < 0)
        return;
    const QRect area = QRect(at, QSize(pixels.cols, pixels.rows)) & target.rect();
    auto store = [](float v) {
        const float scaled = v * 255.0f + 0.5f;
        return uchar(scaled <= 0.0f ? 0 : (scaled >= 255.0f ? 255 : int(scaled)));
    };
    cv::parallel_for_(cv::Range(0, area.height()), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const float* in = pixels.ptr<float>(area.y() - at.y() + y) + size_t(area.x() - at.x()) * 4;
            uchar* out = target.scanLine(area.y() + y) + size_t(area.x()) * 4;
            for (int x = 0; x < area.width(); ++x, in += 4, out += 4) {
                out[layout.r] = store(in[0]);
                out[layout.g] = store(in[1]);
                out[layout.b] = store(in[2]);
                out[layout.a] = store(in[3]);
            }
        }
    });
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

QImage newPooledImage(QSize size, QImage::Format format) {
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    auto* pixels = new PooledPixels{nullptr, 0};
    try {
        pixels->buffer = acquireImageBuffer(bytes, &pixels->capacity);
    } catch (const std::bad_alloc&) {
        delete pixels;
        return {};
    }
    return QImage(static_cast<uchar*>(pixels->buffer), size.width(), size.height(), bytesPerLine, format,
                  releasePooledPixels, pixels);
}

QImage readPooledImage(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage image = newPooledImage(reader.size(), reader.imageFormat());
    // The reader fills an image of the right size and format in place.
    if (!reader.read(&image))
        return {};
    return image;
}
