#include "platform/linux/CCImageLinux.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/CCImageHeaderSize.h"
#include "platform/linux/CCImageFormatReader.h"

NS_CC_BEGIN

namespace {

// Qt refuses images above 128 MB by default, which a 9000 x 9000 photo
// exceeds. Sides are limited separately, so this only bounds the area.
const int kAllocationLimitMB = 2048;

void raiseAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kAllocationLimitMB); });
}

unsigned int bitsPerComponentOf(QImage::Format format)
{
    switch (format)
    {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
        return 16;
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return 32;
    default:
        return 8;
    }
}

bool sideAllowed(int side, unsigned int maxSide)
{
    return side > 0 && static_cast<unsigned int>(side) <= maxSide;
}

} // namespace

bool ccDecodeImageData(const void* data, size_t length, unsigned int maxSide,
                       bool premultiply, tImageInfo* info)
{
    if (!data || length == 0 || !info || length > static_cast<size_t>(INT32_MAX))
    {
        return false;
    }
    raiseAllocationLimit();

    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data),
                                               static_cast<qsizetype>(length));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
    {
        return false;
    }
    // Refuse other formats, damaged and oversized images from the header,
    // before decoding a pixel. The reader's own size is the first frame's
    // for a GIF, not the picture it makes: the header's is the one checked.
    int headerWidth = 0;
    int headerHeight = 0;
    ImageFileFormat format = IMAGE_FILE_NONE;
    const ImageHeaderResult header = ReadImageHeaderSize(static_cast<const unsigned char*>(data), length,
                                                         &headerWidth, &headerHeight, &format);
    if (header != IMAGE_HEADER_SIZE || !sideAllowed(headerWidth, maxSide) || !sideAllowed(headerHeight, maxSide))
    {
        return false;
    }
    QImageReader reader(&buffer);
    ccReadImageAs(reader, format);
    reader.setAutoTransform(false);

    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
    {
        return false;
    }
    if (!sideAllowed(decoded.width(), maxSide) || !sideAllowed(decoded.height(), maxSide))
    {
        return false;
    }

    const unsigned int bits = bitsPerComponentOf(decoded.format());
    // Every source, grey, paletted and 16-bit ones included, ends up as four
    // bytes per pixel; opaque sources get alpha 255.
    const QImage rgba = decoded.convertToFormat(
        premultiply ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
    decoded = QImage();
    if (rgba.isNull())
    {
        return false;
    }

    const size_t width = static_cast<size_t>(rgba.width());
    const size_t height = static_cast<size_t>(rgba.height());
    const size_t rowBytes = width * 4;
    unsigned char* pixels = new (std::nothrow) unsigned char[rowBytes * height];
    if (!pixels)
    {
        return false;
    }
    for (size_t y = 0; y < height; ++y)
    {
        std::memcpy(pixels + y * rowBytes, rgba.constScanLine(static_cast<int>(y)), rowBytes);
    }

    delete[] info->data;
    info->data = pixels;
    info->width = static_cast<unsigned int>(width);
    info->height = static_cast<unsigned int>(height);
    info->bitsPerComponent = bits;
    info->hasAlpha = true;
    info->isPremultipliedAlpha = premultiply;
    return true;
}

NS_CC_END
