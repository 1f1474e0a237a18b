#include "ResultImageWriter.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>

#include <vector>

namespace {

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

int appendToByteArray(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

constexpr int kTransparentIndex = 255;
constexpr qint64 kFastPngPixels = qint64(2048) * 2048;

}  // namespace

ResultImageType resultImageTypeForPath(const QString& path) {
    const QString extension = QFileInfo(path).suffix();
    if (extension == QLatin1String("jpg"))
        return ResultImageType::JPEG;
    if (extension == QLatin1String("bmp"))
        return ResultImageType::BMP;
    if (extension == QLatin1String("tiff"))
        return ResultImageType::TIFF;
    if (extension == QLatin1String("gif"))
        return ResultImageType::GIF;
    return ResultImageType::PNG;
}

QByteArray encodeGif(const QImage& image, QString* error) {
    if (image.isNull() || image.width() > 65535 || image.height() > 65535) {
        setError(error, QStringLiteral("A GIF image must be between 1 and 65535 pixels a side."));
        return {};
    }
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width(), h = rgba.height();
    const size_t count = size_t(w) * size_t(h);
    std::vector<GifByteType> red(count), green(count), blue(count), index(count);
    for (int y = 0; y < h; ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            red[i] = row[x * 4];
            green[i] = row[x * 4 + 1];
            blue[i] = row[x * 4 + 2];
        }
    }
    GifColorType palette[256] = {};
    int colours = kTransparentIndex;  // one entry stays free for transparency
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &colours, red.data(), green.data(), blue.data(),
                          index.data(), palette) == GIF_ERROR) {
        setError(error, QStringLiteral("The colours of the image could not be reduced for GIF."));
        return {};
    }
    for (int y = 0; y < h; ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] < 128)
                index[size_t(y) * w + x] = kTransparentIndex;
    }

    QByteArray bytes;
    int code = 0;
    GifFileType* gif = EGifOpen(&bytes, appendToByteArray, &code);
    if (!gif) {
        setError(error, QString::fromUtf8(GifErrorString(code)));
        return {};
    }
    EGifSetGifVersion(gif, true);  // GIF89a: needed for transparency
    ColorMapObject* map = GifMakeMapObject(256, palette);
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, kTransparentIndex};
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
              EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, index.data() + size_t(y) * w, w) == GIF_OK;
    const int failure = gif->Error;
    if (map)
        GifFreeMapObject(map);
    if (EGifCloseFile(gif, &code) == GIF_ERROR || !ok) {
        setError(error, QString::fromUtf8(GifErrorString(ok ? code : failure)));
        return {};
    }
    return bytes;
}

SaveOutcome saveBitmapImageToFile(const QImage& image, const QString& path,
                                  const std::atomic<bool>* stop, QString* error) {
    if (stop && stop->load())
        return SaveOutcome::Cancelled;
    if (image.isNull()) {
        setError(error, QStringLiteral("There is no image to save."));
        return SaveOutcome::Failed;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
        return SaveOutcome::Failed;
    }
    const ResultImageType type = resultImageTypeForPath(path);
    bool encoded = false;
    QString reason;
    if (type == ResultImageType::GIF) {
        const QByteArray bytes = encodeGif(image, &reason);
        encoded = !bytes.isEmpty() && file.write(bytes) == bytes.size();
        if (!bytes.isEmpty() && !encoded)
            reason = file.errorString();
    } else {
        static const char* const formats[] = {"png", "jpeg", "bmp", "tiff"};
        QImageWriter writer(&file, formats[int(type)]);
        if (type == ResultImageType::JPEG)
            writer.setQuality(90);
        // Full-size results compress fast (zlib level 1): the default level took
        // seconds for a 24-megapixel image and saves only about a third.
        if (type == ResultImageType::PNG && qint64(image.width()) * image.height() > kFastPngPixels)
            writer.setCompression(11);
        // Straight alpha for the formats that keep it.
        const QImage out = image.format() == QImage::Format_ARGB32 ? image
                                                                   : image.convertToFormat(QImage::Format_ARGB32);
        encoded = writer.write(out);
        if (!encoded)
            reason = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
    }
    if (!encoded) {
        file.cancelWriting();
        setError(error, QStringLiteral("Could not write %1: %2").arg(path, reason));
        return SaveOutcome::Failed;
    }
    if (stop && stop->load()) {
        file.cancelWriting();
        return SaveOutcome::Cancelled;
    }
    if (!file.commit()) {
        setError(error, QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Written;
}
