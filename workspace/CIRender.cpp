#include "CIRender.h"

#include "CIImageMemory.h"
#include "DecoderWarnings.h"
#include "ParallelFor.h"
#include "PhotoImport.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <mutex>
#include <new>
#include <optional>

#include "platform/CCImageHeaderSize.h"
#include "platform/linux/CCImageFormatReader.h"

namespace {

// Rows a parallel chunk of a conversion takes: enough to outweigh the hand-over.
constexpr int kConversionRowsPerChunk = 8;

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

// A file whose reads fail once stop is set, so a decoder reading it ends early.
class StoppableFile : public QFile {
public:
    StoppableFile(const QString& path, const std::atomic<bool>* stop) : QFile(path), m_stop(stop) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_stop && m_stop->load())
            return -1;
        return QFile::readData(data, maxSize);
    }

private:
    const std::atomic<bool>* m_stop;
};

// What the decoders' checks read of a file's start, with room to spare.
constexpr qint64 kProbeBytes = 64 * 1024;

// Large photos are over the reader's default allocation limit.
void allowLargePhotos() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (QImageReader::allocationLimit() < 2048)
            QImageReader::setAllocationLimit(2048);
    });
}

// The 32-bit image turned as its orientation says: mirrored and flipped
// first, then turned a quarter clockwise (Qt's order of the EXIF cases).
QImage oriented(QImage image, QImageIOHandler::Transformations t) {
    if (t == QImageIOHandler::TransformationNone || image.isNull())
        return image;
    const bool mirror = t & QImageIOHandler::TransformationMirror;
    const bool flip = t & QImageIOHandler::TransformationFlip;
    if (!(t & QImageIOHandler::TransformationRotate90))
        return std::move(image).mirrored(mirror, flip);
    if (image.depth() != 32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int W = image.width(), H = image.height();
    QImage turned = newPooledImage(QSize(H, W), image.format());
    if (turned.isNull())
        return {};
    // Destination pixel (x, y) comes from (y, H - 1 - x) of the mirrored and
    // flipped image; blocks keep both images' rows in the cache.
    constexpr int kBlock = 64;
    const int blockRows = (W + kBlock - 1) / kBlock;
    uchar* const bits = turned.bits();
    const qsizetype bytesPerLine = turned.bytesPerLine();
    parallelFor(blockRows, 1, [&](int begin, int end) {
        for (int b = begin; b < end; ++b) {
            const int y0 = b * kBlock, y1 = std::min(W, y0 + kBlock);
            for (int x0 = 0; x0 < H; x0 += kBlock) {
                const int x1 = std::min(H, x0 + kBlock);
                for (int y = y0; y < y1; ++y) {
                    quint32* out = reinterpret_cast<quint32*>(bits + y * bytesPerLine);
                    const int sx = mirror ? W - 1 - y : y;
                    for (int x = x0; x < x1; ++x) {
                        const int sy = flip ? x : H - 1 - x;
                        out[x] = reinterpret_cast<const quint32*>(image.constScanLine(sy))[sx];
                    }
                }
            }
        }
    });
    return turned;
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
    parallelFor(rect.height(), kConversionRowsPerChunk, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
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
    // Taken once: the rows are written from several threads.
    uchar* const bits = target.bits();
    const qsizetype bytesPerLine = target.bytesPerLine();
    auto store = [](float v) {
        const float scaled = v * 255.0f + 0.5f;
        return uchar(scaled <= 0.0f ? 0 : (scaled >= 255.0f ? 255 : int(scaled)));
    };
    parallelFor(area.height(), kConversionRowsPerChunk, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const float* in = pixels.ptr<float>(area.y() - at.y() + y) + size_t(area.x() - at.x()) * 4;
            uchar* out = bits + (area.y() + y) * bytesPerLine + size_t(area.x()) * 4;
            for (int x = 0; x < area.width(); ++x, in += 4, out += 4) {
                out[layout.r] = store(in[0]);
                out[layout.g] = store(in[1]);
                out[layout.b] = store(in[2]);
                out[layout.a] = store(in[3]);
            }
        }
    });
}

bool RenderCIImage(QPainter& painter, const CIImageRef& image, const QRectF& dst, const QRectF& src) {
    if (!image || image->pixels().empty() || dst.isEmpty() || src.isEmpty())
        return true;
    const QImage pixels = QImageFromCIImage(*image);
    if (pixels.isNull())
        return false;
    const QRectF qtSource(src.x(), image->height() - src.y() - src.height(), src.width(), src.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(dst, pixels, qtSource);
    painter.restore();
    return true;
}

QImage newPooledImage(QSize size, QImage::Format format, const std::atomic<bool>* stop) {
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    auto* pixels = new PooledPixels{nullptr, 0};
    try {
        pixels->buffer = acquireImageBuffer(bytes, &pixels->capacity, stop);
    } catch (const std::bad_alloc&) {
        delete pixels;
        return {};
    }
    return QImage(static_cast<uchar*>(pixels->buffer), size.width(), size.height(), bytesPerLine, format,
                  releasePooledPixels, pixels);
}

QImage readPooledImage(const QString& path, const std::atomic<bool>* stop, PooledImageRead* read) {
    allowLargePhotos();
    PooledImageRead unasked;
    const bool asked = read != nullptr;
    if (!asked)
        read = &unasked;
    *read = PooledImageRead{kPhotoUnreadable, false};
    StoppableFile file(path, stop);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The header rule first, on the file opened: another format, a damaged
    // header or a picture its data could not fill is never given memory.
    // A pipe has no length to check against: its bytes are taken whole.
    QByteArray piped;
    QBuffer pipedBytes(&piped);
    int width = 0, height = 0;
    cocos2d::ImageFileFormat format = cocos2d::IMAGE_FILE_NONE;
    if (file.isSequential()) {
        piped = file.readAll();
        if (stop && stop->load())
            return {};
        read->error = imageHeaderError(cocos2d::ReadImageHeaderSize(
            reinterpret_cast<const unsigned char*>(piped.constData()), size_t(piped.size()), &width, &height, &format));
        if (read->error == kPhotoOk && !pipedBytes.open(QIODevice::ReadOnly))
            read->error = kPhotoUnreadable;
    } else {
        read->error = imageHeaderError(cocos2d::ReadOpenImageFileHeaderSize(file.handle(), &width, &height, &format));
    }
    if (read->error != kPhotoOk)
        return {};
    read->error = kPhotoUnreadable;
    // Qt picks a file's decoder under one lock for the whole process: the
    // decoder's first bytes are read here first, so a file on a slow disk
    // holds no other image's reading.
    QIODevice* device = file.isSequential() ? static_cast<QIODevice*>(&pipedBytes) : &file;
    device->peek(kProbeBytes);
    QImageReader reader(device);
    cocos2d::ccReadImageAs(reader, format);
    reader.setAutoTransform(false);
    QImage image = newPooledImage(reader.size(), reader.imageFormat(), stop);
    // The reader fills an image of the right size and format in place.
    std::optional<DecoderWarnings> warnings;
    if (asked)
        warnings.emplace();  // else the decoder's warnings are printed, as ever
    if (!reader.read(&image) || (stop && stop->load()))
        return {};
    read->error = kPhotoOk;
    read->incomplete = warnings && warnings->count() > 0;
    return oriented(std::move(image), reader.transformation());
}

QSize orientedImageFileSize(const QString& path) {
    if (path.isEmpty())
        return {};
    int width = 0, height = 0;
    cocos2d::ImageFileFormat format = cocos2d::IMAGE_FILE_NONE;
    if (cocos2d::ReadImageFileHeaderSize(QFile::encodeName(path).constData(), &width, &height, &format) !=
        cocos2d::IMAGE_HEADER_SIZE)
        return {};
    QImageReader reader(path);
    cocos2d::ccReadImageAs(reader, format);
    reader.setAutoTransform(false);
    QSize size = reader.size();
    if (!size.isValid())
        return {};
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}
