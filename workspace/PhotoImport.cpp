/*
 * Turns a user's picture file into pixels and writes copies of it, reporting failures as
 * PhotoImportError codes or, from the QString writers, as an empty string. A path goes through
 * openSource and readPhotoFile to bytes, which loadPhotoData checks with checkPhoto before
 * decoding; probePhoto stops after the same checks. photoPixels and decodePhoto hand out raw rows,
 * writePhotoCopy and writeFileCopy save through QSaveFile, and copyPhotoFile copies bytes without
 * decoding. The calls share the image reader's process-wide allocation limit, which has to be
 * raised before a large picture is read.
 */
#include "PhotoImport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "DecoderWarnings.h"
#include "UserFile.h"
#include "platform/CCImageHeaderSize.h"
#include "platform/linux/CCImageFormatReader.h"

namespace {

// The decoder refuses sides above 65535 and images over its allocation
// limit (2048 MiB of RGBA).
constexpr long long kMaxSide = 65535;
constexpr long long kMaxBytes = 2048LL * 1024 * 1024;

// The limit is static in QImageReader, so one call serves the whole process; call_once makes
// threads that load at the same time wait until it is set.
void raiseAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (QImageReader::allocationLimit() < 2048) QImageReader::setAllocationLimit(2048);
    });
}

// bytesPerPixel: what the decoder makes (8 for 16 bits a channel).
bool tooLarge(long long w, long long h, int bytesPerPixel = 4) {
    // The product is taken in long long, since it can exceed an int. 20000 x 20000 at 4 bytes is
    // 1.6e9 and passes; at 8 bytes it is 3.2e9, over 2147483648, and is refused.
    return w > kMaxSide || h > kMaxSide || w * h * bytesPerPixel > kMaxBytes;
}

// The GIF decoder refuses a logical screen of 16384 x 16384 pixels or more,
// whatever the allocation limit.
constexpr long long kMaxGifPixels = 16384LL * 16384;

// ---- The file ----

// What the user is told of a file that was not opened.
int kindError(velmora::UserFileKind kind) {
    switch (kind) {
    case velmora::UserFileKind::Missing:
        return kPhotoMissing;
    case velmora::UserFileKind::Folder:
        return kPhotoIsFolder;
    case velmora::UserFileKind::NoAccess:
        return kPhotoNoAccess;
    case velmora::UserFileKind::Pipe:
    case velmora::UserFileKind::Socket:
    case velmora::UserFileKind::Device:
    case velmora::UserFileKind::Other:
        return kPhotoNotPlainFile;
    default:
        return kPhotoUnreadable;
    }
}

// Opens a user's file for reading, or tells why not.
int openSource(const QString& path, int& fd, QString* why) {
    // Starts as Unreadable, so a failure that sets no other kind still ends as kPhotoUnreadable.
    velmora::UserFileKind kind = velmora::UserFileKind::Unreadable;
    fd = velmora::openUserFile(QFile::encodeName(path).toStdString(), &kind);
    // From here the caller owns the descriptor and has to close it.
    if (fd >= 0) return kPhotoOk;
    const int error = kindError(kind);
    if (error == kPhotoNotPlainFile && why) *why = notPlainFileReason(path, static_cast<int>(kind));
    return error;
}

// A GIF's logical screen: the decoder allocates it and composes every
// frame into it, whatever the frame's size. Asking the reader for the size
// would decode the first frame.
QSize gifScreen(const QByteArray& bytes) {
    // The width and height end at byte 9. With fewer than 10 bytes the default QSize is invalid,
    // which checkHeader tells as unreadable.
    if (bytes.size() < 10) return {};
    // Through unsigned char, because a plain char may be signed and a byte from 0x80 up would then
    // spill ones into the higher bits.
    const auto at = [&](int i) { return static_cast<int>(static_cast<unsigned char>(bytes[i])); };
    // Both sides are 16 bits, low byte first: bytes 0x40 0x01 give 64 + 256 = 320.
    return QSize(at(6) | at(7) << 8, at(8) | at(9) << 8);
}

// The reader's checks before a pixel is decoded: kPhotoOk with the size the
// decoder will produce (as stored, before orientation), or why not.
int checkHeader(QImageReader& reader, const QByteArray& bytes, QSize& size) {
    if (!reader.canRead()) return kPhotoUnreadable;
    const bool gif = reader.format() == "gif";
    size = gif ? gifScreen(bytes) : reader.size();
    // A size with a zero side is valid but empty, so the two tests keep damaged and empty pictures
    // apart.
    if (!size.isValid()) return kPhotoUnreadable;
    if (size.isEmpty()) return kPhotoEmpty;
    // At least 4 bytes a pixel are counted, even for a grey picture of 8 bits; 64 bits a pixel
    // count as 8 bytes.
    const int depth = gif ? 32 : QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    if (tooLarge(size.width(), size.height(), std::max(4, depth / 8))) return kPhotoTooLarge;
    // Needed besides tooLarge: 16384 x 16384 at 4 bytes is 1 GiB, which passes the byte limit.
    if (gif && static_cast<long long>(size.width()) * size.height() >= kMaxGifPixels) return kPhotoTooLarge;
    return kPhotoOk;
}

// The header rule (see CCImageHeaderSize.h) with the reader's own checks:
// kPhotoOk with the size the decoder will produce, or why not. The reader
// is set to the decoder of the format the content tells, and no other.
// Empty and too large come first, as the decoder tells them (16 bits a
// channel take twice the room); then a damaged header, or one declaring
// more than the data could fill.
int checkPhoto(QImageReader& reader, const QByteArray& bytes, QSize& size) {
    int width = 0, height = 0;
    cocos2d::ImageFileFormat format = cocos2d::IMAGE_FILE_NONE;
    const cocos2d::ImageHeaderResult header = cocos2d::ReadImageHeaderSize(
        reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()), &width, &height, &format);
    // No format was recognised, so there is no decoder to set the reader to.
    if (header == cocos2d::IMAGE_HEADER_UNKNOWN) return imageHeaderError(header);
    cocos2d::ccReadImageAs(reader, format);
    const int error = checkHeader(reader, bytes, size);
    if (error != kPhotoOk) return error;
    return imageHeaderError(header);
}

// "PNG, JPEG, ... and TIFF", from the header rule's own list.
QString formatsReadText() {
    QStringList titles;
    for (const cocos2d::ImageFileFormat format : cocos2d::kImageFileFormatsRead)
        titles << QString::fromLatin1(cocos2d::ImageFileFormatTitle(format));
    // takeLast needs a list that is not empty, and the sentence needs two titles or more to read
    // right.
    const QString last = titles.takeLast();
    return titles.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Starts with the verb: photoImportErrorText and incompletePictureText each put their own subject
// before it.
const char* const kIncompleteText = "is incomplete: its file is cut short or damaged, so part of the picture is missing.";

}  // namespace

// The longer side becomes 1472 and the other follows: 4000 x 3000 gives 3000 * 1472 / 4000 = 1104,
// so 1472 x 1104. A square takes the second branch, with the same result for both sides. A longer
// side of exactly 1472 is left alone.
bool resetImageSize(int& width, int& height) {
    if (width > height) {
        if (width > kMaxWorkingSide) {
            const long long product = static_cast<long long>(height) * kMaxWorkingSide;
            height = static_cast<int>(static_cast<float>(product) / static_cast<float>(width));
            width = kMaxWorkingSide;
            // A very thin picture would lose its short side: 10000 x 5 gives 0.736, truncated to
            // 0, which later steps refuse as a size.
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

QString photoImportErrorText(int error, const QString& reason) {
    switch (error) {
    case kPhotoOk:
        return {};
    case kPhotoEmpty:
        return QStringLiteral("The picture is empty, please import another picture.");
    case kPhotoTooLarge:
        return QStringLiteral(
            "The picture is too large to import: it has more pixels than can be read.");
    case kPhotoNoAccess:
        return QStringLiteral("The picture cannot be opened: you have no permission to read the file.");
    case kPhotoNotStored:
        // The reason becomes a second sentence with its own space and full stop; without one the
        // placeholder vanishes.
        return QStringLiteral("The picture could not be imported: no working copy of it could be written.%1")
            .arg(reason.isEmpty() ? QString() : QStringLiteral(" %1.").arg(reason));
    case kPhotoIsDocument:
        return QStringLiteral(
            "This file is a Velmora canvas document (as Save As writes it), not a photo: the photo window does not "
            "open documents. Please import a picture.");
    case kPhotoOtherFormat:
        return QStringLiteral(
                   "Velmora does not read this file\u2019s format: it reads %1 pictures. Please save the picture in "
                   "one of these formats, or import another picture.")
            .arg(formatsReadText());
    case kPhotoMissing:
        return QStringLiteral(
            "The picture could not be found: the file was moved, renamed or removed. Please choose it again, or "
            "import another picture.");
    case kPhotoIsFolder:
        return QStringLiteral("This is a folder, not a picture. Please choose a picture file.");
    case kPhotoNotPlainFile:
        // Here the reason is the subject of the sentence, in the form notPlainFileReason builds,
        // so it must not end with a full stop.
        return QStringLiteral("%1, not a picture file: Velmora reads pictures from files only, and never waits on "
                              "a pipe or a device. Please choose a picture file.")
            .arg(reason.isEmpty() ? QStringLiteral("This is a named pipe, a device or a socket") : reason);
    case kPhotoIncomplete:
        return QStringLiteral("The picture %1").arg(QLatin1String(kIncompleteText));
    // Takes kPhotoUnreadable and also codes that have no text of their own.
    default:
        return QStringLiteral("The picture is likely to be damaged, please import the correct picture.");
    }
}

QString notPlainFileReason(const QString& path, int kind) {
    // Both values go into one arg call, which replaces them in a single pass: a file name that
    // itself contains %2 stays as it is. Chained calls would replace it.
    return QStringLiteral("\u201c%1\u201d is %2")
        .arg(QFileInfo(path).fileName(),
             QString::fromLatin1(velmora::userFileKindWords(static_cast<velmora::UserFileKind>(kind))));
}

QString incompletePictureText(const QString& fileName) {
    return QStringLiteral("The picture \u201c%1\u201d %2").arg(fileName, QLatin1String(kIncompleteText));
}

int imageHeaderError(cocos2d::ImageHeaderResult header) {
    // There is no default, so a compiler can point out a result added to the enum but not handled
    // here; such a value ends as kPhotoUnreadable.
    switch (header) {
    case cocos2d::IMAGE_HEADER_SIZE:
        return kPhotoOk;
    case cocos2d::IMAGE_HEADER_UNKNOWN:
        return kPhotoOtherFormat;
    case cocos2d::IMAGE_HEADER_INVALID:
        break;
    }
    return kPhotoUnreadable;
}

bool isCanvasDocumentData(const QByteArray& head) {
    // The length is given because the header's 16th byte is a zero, at which a plain C string
    // would end. A head shorter than 16 bytes does not match, so callers have to pass at least
    // that many.
    static const QByteArray kDatabaseHeader("SQLite format 3\0", 16);
    return head.startsWith(kDatabaseHeader);
}

LoadedPhoto loadPhotoData(const QByteArray& bytes) {
    raiseAllocationLimit();
    LoadedPhoto photo;
    if (bytes.isEmpty()) {
        photo.error = kPhotoEmpty;
        return photo;
    }
    // Asked before the header rule, so that a document gets its own message instead of one about
    // picture formats.
    if (isCanvasDocumentData(bytes)) {
        photo.error = kPhotoIsDocument;
        return photo;
    }
    // QBuffer wants a non-const array; the copy shares its data with bytes. It and the buffer are
    // declared before the reader, so they outlive it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The format is told by the content alone: a name's suffix would have
    // the reader take a file for what it is not.
    QImageReader reader(&buffer);
    // Orientation is applied by read(); the size that checkPhoto sees is still the stored one.
    reader.setAutoTransform(true);
    QSize size;
    photo.error = checkPhoto(reader, bytes, size);
    if (photo.error != kPhotoOk) return photo;
    photo.oriented = reader.transformation() != QImageIOHandler::TransformationNone;
    // Set up just before the read and asked after it. A count above zero marks the photo
    // incomplete, but the picture is kept and the error stays kPhotoOk.
    DecoderWarnings warnings;
    if (!reader.read(&photo.image) || photo.image.isNull()) {
        // A failed read may leave part of a picture behind; callers get a null image with the
        // error.
        photo.image = QImage();
        photo.error = kPhotoUnreadable;
        return photo;
    }
    photo.incomplete = warnings.count() > 0;
    return photo;
}

int readPhotoFile(const QString& path, QByteArray& bytes, QString* why, qint64 maxBytes) {
    int fd = -1;
    const int opened = openSource(path, fd, why);
    if (opened != kPhotoOk) return opened;
    QFile file;
    // AutoCloseHandle passes the descriptor to the QFile, which closes it on each later return; if
    // the open fails, it is closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return kPhotoUnreadable;
    }
    bytes = maxBytes < 0 ? file.readAll() : file.read(maxBytes);
    // readAll returns what it got before a failure, so the error is asked first: a failed read is
    // neither taken for a whole file nor told as empty.
    if (file.error() != QFileDevice::NoError) return kPhotoUnreadable;
    return bytes.isEmpty() ? kPhotoEmpty : kPhotoOk;
}

LoadedPhoto loadPhoto(const QString& path) {
    QByteArray bytes;
    QString why;
    const int read = readPhotoFile(path, bytes, &why);
    if (read != kPhotoOk) {
        LoadedPhoto photo;
        photo.error = read;
        photo.why = why;
        return photo;
    }
    LoadedPhoto photo = loadPhotoData(bytes);
    // The bytes are kept only with a decoded photo, so a caller can store the original without
    // reading a file that may have changed since.
    if (photo.error == kPhotoOk) photo.file = std::move(bytes);
    return photo;
}

PhotoInfo probePhoto(const QString& path) {
    raiseAllocationLimit();
    PhotoInfo result;
    QByteArray bytes;
    result.error = readPhotoFile(path, bytes);
    if (result.error != kPhotoOk) return result;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size;
    result.error = checkPhoto(reader, bytes, size);
    if (result.error != kPhotoOk) return result;
    const QImageIOHandler::Transformations t = reader.transformation();
    result.oriented = t != QImageIOHandler::TransformationNone;
    // Only quarter turns swap the sides. Rotate270 includes the Rotate90 bit, so one test covers
    // both: a stored 4000 x 3000 is shown as 3000 x 4000, while a half turn or a mirror keeps it.
    if (t & QImageIOHandler::TransformationRotate90) size.transpose();
    result.width = size.width();
    result.height = size.height();
    return result;
}

int photoPixels(const QImage& picture, int width, int height, std::vector<unsigned char>& rgba) {
    // Zero and negative sizes share the code for too large ones; past this line the casts to
    // size_t are sound.
    if (width <= 0 || height <= 0 || tooLarge(width, height)) return kPhotoTooLarge;
    if (picture.isNull()) return kPhotoUnreadable;
    QImage image = picture;
    if (image.width() != width || image.height() != height) {
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // Also catches a scaling that failed, since converting a null image gives a null image.
    if (image.isNull()) return kPhotoUnreadable;
    const size_t row = static_cast<size_t>(width) * 4;
    try {
        rgba.assign(row * height, 0);
    } catch (const std::bad_alloc&) {
        return kPhotoTooLarge;
    }
    for (int y = 0; y < height; ++y) {
        // The row order is reversed: with a height of 3, row 0 of the image lands in row 2.
        // Copying by scan line keeps rgba tightly packed at width * 4 bytes a row.
        std::memcpy(rgba.data() + static_cast<size_t>(height - 1 - y) * row, image.constScanLine(y), row);
    }
    return kPhotoOk;
}

int decodePhoto(const QString& path, int width, int height, std::vector<unsigned char>& rgba) {
    // photoPixels tests this too; here it spares reading and decoding a file for a size that will
    // be refused.
    if (width <= 0 || height <= 0 || tooLarge(width, height)) return kPhotoTooLarge;
    const LoadedPhoto photo = loadPhoto(path);
    if (photo.error != kPhotoOk) return photo.error;
    return photoPixels(photo.image, width, height, rgba);
}

QString writePhotoCopy(const QImage& image, const QString& destination, QString* why) {
    // Returns without touching *why, so a caller sees no reason for a null picture.
    if (image.isNull()) return {};
    // Encoded first: an encoder that meets a short write only says that it
    // failed, where the file's own write gives the system's reason.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        if (why) *why = QStringLiteral("the picture could not be encoded");
        return {};
    }
    buffer.close();
    return writeFileCopy(png, destination, why);
}

QString writeFileCopy(const QByteArray& bytes, const QString& destination, QString* why) {
    QSaveFile file(destination);
    // Counts what has been taken so far: if 6 of 10 bytes go in, the next write offers the
    // remaining 4. The loop ends on zero or an error, which leaves the count short.
    qint64 written = 0;
    // A short write (a disk filling up) carries no reason; the next write
    // fails with it.
    if (file.open(QIODevice::WriteOnly))
        for (qint64 n = 0; written < bytes.size() && (n = file.write(bytes.constData() + written, bytes.size() - written)) > 0;)
            written += n;
    // QSaveFile puts its temporary file in place only on commit; returning without it drops that
    // file and leaves an existing destination as it was.
    if (written == bytes.size() && file.commit()) return destination;
    if (why) *why = file.errorString();
    return {};
}

int copyPhotoFile(const QString& source, const QString& destination, const std::atomic<bool>* stop, QString* why) {
    const QByteArray to = QFile::encodeName(destination);
    int in = -1;
    const int opened = openSource(source, in, why);
    if (opened != kPhotoOk) return opened;
    // O_EXCL makes an existing destination fail here, before the cleanup below is reached. The
    // unlink at the end therefore applies to a file this call created.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // The error text is taken before the source is closed, as close may change errno.
        if (why) *why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(in);
        return kPhotoNotStored;
    }
    std::vector<char> buffer(1 << 20);
    int result = kPhotoOk;
    qint64 copied = 0;
    while (result == kPhotoOk) {
        // Looked at once per block of up to 1 MiB. A stopped copy returns the same code as a
        // failed read, so a caller that must tell them apart has to look at its own flag.
        if (stop && stop->load()) {
            result = kPhotoUnreadable;
            break;
        }
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        // An interrupted read is tried again through the loop, which also looks at stop again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) result = kPhotoUnreadable;
        if (got <= 0) break;
        // A short write (a disk filling up) carries no reason; the next write
        // fails with it.
        for (ssize_t put = 0; put < got && result == kPhotoOk;) {
            const ssize_t n = ::write(out, buffer.data() + put, static_cast<size_t>(got - put));
            if (n > 0) {
                put += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                // A write that returns 0 sets no errno, so a full disk is given as the reason.
                if (why) *why = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
                result = kPhotoNotStored;
            }
        }
        copied += got;
    }
    if (result == kPhotoOk && copied == 0) result = kPhotoEmpty;
    // Closing comes first in the condition, so it happens whatever the result. Some file systems
    // report a failed write only at close, but an earlier error keeps its code and reason.
    if (::close(out) != 0 && result == kPhotoOk) {
        if (why) *why = QString::fromLocal8Bit(std::strerror(errno));
        result = kPhotoNotStored;
    }
    ::close(in);
    if (result != kPhotoOk) ::unlink(to.constData());
    return result;
}

QString resizeFile(const QString& source, const QString& destination, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const QFileInfo src(source);
    const QFileInfo dst(destination);
    // Canonical paths see through symbolic links and relative names. Both files must exist for the
    // comparison, because the canonical path of a missing file is empty.
    if (dst.exists() && src.exists() && src.canonicalFilePath() == dst.canonicalFilePath()) {
        return {};
    }
    const LoadedPhoto photo = loadPhoto(source);
    if (photo.error != kPhotoOk) return {};
    QImage image = photo.image;
    if (image.width() != width || image.height() != height) {
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The pixels already carry the orientation, so the PNG needs no rotation of its own; an
    // incomplete photo is written too.
    return writePhotoCopy(image, destination);
}
