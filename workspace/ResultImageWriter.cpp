/*
 * Saves a picture as PNG, JPEG, BMP, TIFF or GIF through a temporary file that takes the target's
 * place only at the end. Both save functions pass an encoding callback to
 * writeThroughTemporaryFile, which opens the file, runs the callback, sorts the result into
 * cancelled, failed or written, and commits. PNG goes out row by row through writePngRows, GIF is
 * built in memory by encodeGif, and the rest go through QImageWriter. The stop flag is shared by
 * these steps: the file refuses writes once it is set, and the slower loops poll it themselves.
 */
#include "ResultImageWriter.h"

#include "GifPalette.h"
#include "PngStreamWriter.h"
#include "SaveTemporary.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QFile>

#include <gif_lib.h>

#include <vector>

namespace {

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// giflib's write callback: UserData is the byte array handed to EGifOpen. It must return the full
// length, since giflib takes a smaller count for a failed write.
int appendToByteArray(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// The last of the 256 palette entries, so the picture's colours use indexes 0 to 254.
constexpr int kTransparentIndex = 255;
// Counted in 64 bits, as is the product compared with it, so a huge picture can't overflow. A
// picture of exactly 2048 x 2048 still gets the default compression; one more column makes it
// large.
constexpr qint64 kFastPngPixels = qint64(2048) * 2048;
constexpr int kFastPngLevel = 1;

// The temporary file of a save, whose writes fail once stop is set, so an
// encoder in the middle of a large image gives up at its next write. Opened
// unbuffered, every write the disk refuses passes here and is remembered:
// an encoder may go on past one and report success (the TIFF one does), and
// the seek it makes next clears the file's own error.
class StoppableSaveFile : public QFile {
public:
    explicit StoppableSaveFile(const std::atomic<bool>* stop) : m_stop(stop) {}

    // The reason of the first write the file refused; empty when none was.
    const QString& refusedWrite() const { return m_refused; }

protected:
    qint64 writeData(const char* data, qint64 length) override {
        // A stop isn't noted in m_refused, so it isn't mistaken for a disk error later.
        if (m_stop && m_stop->load())
            return -1;
        const qint64 written = QFile::writeData(data, length);
        // Catches both -1 and a short write. Only the first reason is kept, as later errors tend
        // to follow from it.
        if (written != length && m_refused.isEmpty())
            m_refused = error() != QFileDevice::NoError ? errorString() : QStringLiteral("a write was cut short");
        return written;
    }

private:
    // Borrowed from the caller, may be null, and must outlive the file.
    const std::atomic<bool>* m_stop;
    QString m_refused;
};

bool stopRaised(const std::atomic<bool>* stop) { return stop && stop->load(); }

// The picture laid over white, for the formats that keep no alpha: a
// transparent pixel is white, a soft edge blends into it. Null when memory
// runs out.
QImage overWhite(const QImage& image) {
    const QImage source = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(source.size(), QImage::Format_RGB32);
    if (source.isNull() || out.isNull())
        return {};
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Premultiplied colours need only the missing share of white added: red at alpha 128
            // is stored as (128, 0, 0) and becomes (255, 127, 127). A channel is at most its
            // alpha, so the sum stays within 255.
            const int white = 255 - qAlpha(in[x]);
            row[x] = qRgb(qRed(in[x]) + white, qGreen(in[x]) + white, qBlue(in[x]) + white);
        }
    }
    return out;
}

// PNG, a row at a time: row(y) answers row y's pixels or null to give up.
bool writePngRows(QIODevice* file, QSize size, bool alpha, bool premultiplied,
                  const std::function<const uchar*(int)>& row, const std::function<void(int)>& rowsWritten,
                  const std::atomic<bool>* stop, QString* reason) {
    const int H = size.height();
    const bool large = qint64(size.width()) * H > kFastPngPixels;
    PngStreamWriter png(file, size, alpha, large ? kFastPngLevel : -1);
    bool ok = png.begin();
    for (int y = 0; ok && y < H; ++y) {
        const uchar* pixels = row(y);
        // Leaves reason alone, as giving up is no encoder error; the caller looks at the stop flag
        // to tell a cancelled save.
        if (!pixels || stopRaised(stop))
            return false;  // the picture was not finished
        ok = png.writeRow(pixels, premultiplied);
        // Reports after each 64 rows and after the last: a height of 100 reports 64 and then 100.
        if (ok && rowsWritten && ((y + 1) % 64 == 0 || y + 1 == H))
            rowsWritten(y + 1);
    }
    ok = ok && png.finish();
    if (!ok)
        *reason = png.error();
    return ok;
}

QString couldNotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("Could not write %1: %2").arg(path, reason);
}

// Opens the temporary file, lets encode write it and commits it, or leaves
// nothing behind. The temporary is named and locked so that a later save
// into the folder removes it should this process end mid-save.
SaveOutcome writeThroughTemporaryFile(const QString& path, const std::atomic<bool>* stop, QString* error,
                                      const std::function<bool(QFile&, QString*)>& encode) {
    if (stopRaised(stop))
        return SaveOutcome::Cancelled;
    auto failed = [&](const QString& reason) {
        setError(error, couldNotWrite(path, reason));
        return SaveOutcome::Failed;
    };
    // Declared before file, so it is destroyed after it and the descriptor stays valid as long as
    // the QFile uses it.
    velmora::SaveTemporary temporary(QFile::encodeName(path).toStdString());
    StoppableSaveFile file(stop);
    if (!temporary.ok())
        return failed(QString::fromLocal8Bit(temporary.error().c_str()));
    // DontCloseHandle leaves the descriptor with temporary, which still needs it for the commit
    // after file is closed.
    if (!file.open(temporary.fd(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return failed(file.errorString());
    QString reason;
    const bool encoded = encode(file, &reason);
    // The order of these checks matters. A stop makes writes fail, so it is tested first or a
    // cancelled save would be reported as an error. A refused write comes next, since the encoder
    // may have claimed success in spite of it.
    if (stopRaised(stop))
        return SaveOutcome::Cancelled;
    if (!file.refusedWrite().isEmpty())
        return failed(file.refusedWrite());
    // The file's own error, when there is one, says more than the encoder's reason, which may just
    // be that writing failed.
    if (!encoded)
        return failed(file.error() != QFileDevice::NoError ? file.errorString() : reason);
    if (!file.flush())
        return failed(file.errorString());
    file.close();
    if (!temporary.commit())
        return failed(QString::fromLocal8Bit(temporary.error().c_str()));
    return SaveOutcome::Written;
}

}  // namespace

QString resultSaveRefusal(const QString& path) {
    const std::string why = velmora::SaveTemporary::refusal(QFile::encodeName(path).toStdString());
    // Built by the same function as the save's own failures, so both read alike.
    return why.empty() ? QString() : couldNotWrite(path, QString::fromLocal8Bit(why.c_str()));
}

ResultImageType resultImageTypeForPath(const QString& path) {
    // suffix() is what follows the last dot, so "a.b.gif" is a GIF, while "JPG", "jpeg" and "tif"
    // match nothing below and end up as PNG.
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

QByteArray encodeGif(const QImage& image, QString* error, const std::atomic<bool>* stop) {
    // GIF stores its sides in 16 bits, hence the limit of 65535.
    if (image.isNull() || image.width() > 65535 || image.height() > 65535) {
        setError(error, QStringLiteral("A GIF image must be between 1 and 65535 pixels a side."));
        return {};
    }
    // The picture's own words when they are 0xAARRGGBB, so a full-size save
    // holds no second copy of it.
    const bool direct = image.format() == QImage::Format_ARGB32_Premultiplied ||
                        image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    const QImage source = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    if (source.isNull()) {
        setError(error, QStringLiteral("Not enough memory for the image."));
        return {};
    }
    const int w = source.width(), h = source.height();
    // Points into source's pixels without owning them, so source must live until the last row is
    // mapped.
    const GifPixels pixels{source.constBits(), w, h, size_t(source.bytesPerLine()),
                           source.format() == QImage::Format_ARGB32_Premultiplied};
    GifPalette reduced(pixels, kTransparentIndex, stop);  // one entry stays free for transparency
    if (reduced.stopped())
        return {};
    // Filled with zeros to the full 256 entries, because giflib accepts only powers of two as a
    // colour map size, however few colours the picture has.
    GifColorType palette[256] = {};
    for (size_t i = 0; i < reduced.colours().size(); ++i)
        palette[i] = {reduced.colours()[i].r, reduced.colours()[i].g, reduced.colours()[i].b};
    std::vector<GifByteType> line(static_cast<size_t>(w));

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
    // The order is fixed by the format: the screen with the global colour map, then the control
    // block, which applies to the image after it. The null map makes the image use the global one.
    // The first failure skips the rest.
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
              EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    bool stopped = false;
    for (int y = 0; ok && y < h; ++y) {
        // Looks at the flag at rows 0, 64, 128 and so on. It leaves the loop instead of returning,
        // so the map and the encoder are still released below.
        if ((y & 63) == 0 && stopRaised(stop)) {
            stopped = true;
            break;
        }
        reduced.mapRow(pixels, y, kTransparentIndex, line.data());
        ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
    }
    // Read before closing, because EGifCloseFile frees gif. The screen descriptor made its own
    // copy of the map, so ours can go too.
    const int failure = gif->Error;
    if (map)
        GifFreeMapObject(map);
    const bool closed = EGifCloseFile(gif, &code) != GIF_ERROR;
    if (stopped)
        return {};
    if (!closed || !ok) {
        // code belongs to the close; if a step before it failed, that earlier error is the one to
        // report.
        setError(error, QString::fromUtf8(GifErrorString(ok ? code : failure)));
        return {};
    }
    return bytes;
}

SaveOutcome saveBitmapImageToFile(const QImage& image, const QString& path, const std::atomic<bool>* stop,
                                  QString* error) {
    // With stop already set, a null image goes on to writeThroughTemporaryFile, which answers
    // Cancelled rather than Failed.
    if (image.isNull() && !stopRaised(stop)) {
        setError(error, QStringLiteral("There is no image to save."));
        return SaveOutcome::Failed;
    }
    const ResultImageType type = resultImageTypeForPath(path);
    return writeThroughTemporaryFile(path, stop, error, [&](QFile& file, QString* reason) {
        if (type == ResultImageType::PNG) {
            // These three layouts go to the PNG writer as they are, which spares a second copy of
            // a large picture; others are converted, with alpha only if they have it.
            const bool direct = image.format() == QImage::Format_ARGB32_Premultiplied ||
                                image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
            const QImage source = direct ? image
                                         : image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                                          : QImage::Format_RGB32);
            return writePngRows(&file, source.size(), source.hasAlphaChannel(),
                                source.format() == QImage::Format_ARGB32_Premultiplied,
                                [&](int y) { return source.constScanLine(y); }, {}, stop, reason);
        }
        if (type == ResultImageType::GIF) {
            const QByteArray bytes = encodeGif(image, reason, stop);
            // Empty bytes mean either a failure, with its text in reason, or a stop, which
            // writeThroughTemporaryFile finds by the flag.
            return !bytes.isEmpty() && file.write(bytes) == bytes.size();
        }
        // Indexed by ResultImageType, so the order must match the enum. GIF, its last value, has
        // returned above and needs no entry; a new type placed before it does.
        static const char* const formats[] = {"png", "jpeg", "bmp", "tiff"};
        QImageWriter writer(&file, formats[int(type)]);
        if (type == ResultImageType::JPEG)
            writer.setQuality(90);
        // Straight alpha for the formats that keep it; white under the others.
        const bool keepsAlpha = type == ResultImageType::TIFF;
        const QImage out = !keepsAlpha                                ? overWhite(image)
                           : image.format() == QImage::Format_ARGB32 ? image
                                                                      : image.convertToFormat(QImage::Format_ARGB32);
        if (out.isNull()) {
            *reason = QStringLiteral("Not enough memory for the image.");
            return false;
        }
        const bool written = writer.write(out);
        if (!written)
            *reason = writer.errorString();
        return written;
    });
}

SaveOutcome savePngRowStream(const PngRowStream& stream, const QString& path, const std::atomic<bool>* stop,
                             QString* error) {
    return writeThroughTemporaryFile(path, stop, error, [&](QFile& file, QString* reason) {
        // The two true arguments declare the stream's rows as having alpha and being
        // premultiplied, which its row callback must keep to.
        return writePngRows(&file, stream.size, true, true, stream.row, stream.rowsWritten, stop, reason);
    });
}
