#include "PhotoImport.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstring>
#include <mutex>

namespace {

// The decoder refuses sides above 65535 and images over its allocation
// limit (2048 MiB of RGBA).
constexpr long long kMaxSide = 65535;
constexpr long long kMaxBytes = 2048LL * 1024 * 1024;

void raiseAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (QImageReader::allocationLimit() < 2048) QImageReader::setAllocationLimit(2048);
    });
}

bool tooLarge(long long w, long long h) {
    return w > kMaxSide || h > kMaxSide || w * h * 4 > kMaxBytes;
}

// Decodes with orientation applied; error set on failure.
QImage readOriented(const QString& path, int& error) {
    raiseAllocationLimit();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        error = kPhotoUnreadable;
        return {};
    }
    if (info.size() == 0) {
        error = kPhotoEmpty;
        return {};
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    if (declared.isValid() && tooLarge(declared.width(), declared.height())) {
        error = kPhotoTooLarge;
        return {};
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        error = kPhotoUnreadable;
        return {};
    }
    error = kPhotoOk;
    return image;
}

}  // namespace

bool resetImageSize(int& width, int& height) {
    if (width > height) {
        if (width > kMaxWorkingSide) {
            const long long product = static_cast<long long>(height) * kMaxWorkingSide;
            height = static_cast<int>(static_cast<float>(product) / static_cast<float>(width));
            width = kMaxWorkingSide;
            if (height < 1) height = 1;
            return true;
        }
    } else if (height > kMaxWorkingSide) {
        const long long product = static_cast<long long>(width) * kMaxWorkingSide;
        width = static_cast<int>(static_cast<float>(product) / static_cast<float>(height));
        height = kMaxWorkingSide;
        if (width < 1) width = 1;
        return true;
    }
    return false;
}

QString photoImportErrorText(int error) {
    switch (error) {
    case kPhotoOk:
        return {};
    case kPhotoEmpty:
        return QStringLiteral("The picture is empty, please import another picture.");
    case kPhotoTooLarge:
        return QStringLiteral("The picture is too large to import (at most 65535 pixels a side).");
    default:
        return QStringLiteral("The picture is likely to be damaged, please import the correct picture.");
    }
}

PhotoInfo probePhoto(const QString& path) {
    raiseAllocationLimit();
    PhotoInfo result;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return result;
    if (info.size() == 0) {
        result.error = kPhotoEmpty;
        return result;
    }
    QImageReader reader(path);
    if (!reader.canRead()) return result;
    QSize size = reader.size();
    if (!size.isValid()) return result;
    if (size.isEmpty()) {
        result.error = kPhotoEmpty;
        return result;
    }
    if (tooLarge(size.width(), size.height())) {
        result.error = kPhotoTooLarge;
        return result;
    }
    const QImageIOHandler::Transformations t = reader.transformation();
    result.oriented = t != QImageIOHandler::TransformationNone;
    if (t & QImageIOHandler::TransformationRotate90) size.transpose();
    result.error = kPhotoOk;
    result.width = size.width();
    result.height = size.height();
    return result;
}

int decodePhoto(const QString& path, int width, int height, std::vector<unsigned char>& rgba) {
    if (width <= 0 || height <= 0 || tooLarge(width, height)) return kPhotoTooLarge;
    int error = kPhotoOk;
    QImage image = readOriented(path, error);
    if (error != kPhotoOk) return error;
    if (image.width() != width || image.height() != height) {
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return kPhotoUnreadable;
    const size_t row = static_cast<size_t>(width) * 4;
    try {
        rgba.assign(row * height, 0);
    } catch (const std::bad_alloc&) {
        return kPhotoTooLarge;
    }
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgba.data() + static_cast<size_t>(height - 1 - y) * row, image.constScanLine(y), row);
    }
    return kPhotoOk;
}

QString resizeFile(const QString& source, const QString& destination, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const QFileInfo src(source);
    const QFileInfo dst(destination);
    if (dst.exists() && src.exists() && src.canonicalFilePath() == dst.canonicalFilePath()) {
        return {};
    }
    int error = kPhotoOk;
    QImage image = readOriented(source, error);
    if (error != kPhotoOk) return {};
    if (image.width() != width || image.height() != height) {
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly)) return {};
    if (!image.save(&file, "PNG") || !file.commit()) return {};
    return destination;
}
