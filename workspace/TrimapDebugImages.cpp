/*
 * Turns raw pixel buffers into PNG files: each function rejects a null or empty buffer, builds an
 * RGBA image and leaves the writing to writePng.
 */
#include "TrimapDebugImages.h"

#include <QImage>
#include <QSaveFile>
#include <QString>

namespace {

int writePng(const char* path, const QImage& image) {
    if (!path || image.isNull()) return -1;
    // QSaveFile replaces the target only at commit, so a failed encode leaves an earlier file as
    // it was.
    QSaveFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) return -1;
    return 0;
}

}  // namespace

extern "C" int SaveImage(const char* path, const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return -1;
    // This image borrows the caller's bytes and expects rows of exactly width * 4 bytes, without
    // padding.
    const QImage image(rgba, width, height, width * 4, QImage::Format_RGBA8888);
    return writePng(path, image.copy());
}

int testShowTrimap(const char* path, const unsigned char* trimap, int width, int height) {
    if (!trimap || width <= 0 || height <= 0) return -1;
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // The cast makes the index size_t, so large images don't overflow int.
            const unsigned char v = trimap[static_cast<size_t>(y) * width + x];
            row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = v;
            row[x * 4 + 3] = 255;
        }
    }
    return writePng(path, image);
}
