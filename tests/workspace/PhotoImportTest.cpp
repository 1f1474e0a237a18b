#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zlib.h>

#include <string>

#include "PhotoImport.h"
#include "UnwrittenPipe.h"
#include "WidgetFixture.h"

namespace {

struct SizeCase {
    const char* name;
    int w, h;
    int rw, rh;
    bool reduced;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class Reduction : public ::testing::TestWithParam<SizeCase> {};

QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    const quint32 n = static_cast<quint32>(data.size());
    chunk.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    QByteArray body = QByteArray(type) + data;
    chunk.append(body);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), body.size());
    chunk.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
    return chunk;
}

// An RGBA PNG whose header claims width x height (8 or 16 bits a channel)
// and which holds no pixels.
QByteArray pngHeaderOnly(quint32 width, quint32 height, int bits = 8) {
    QByteArray ihdr;
    for (quint32 v : {width, height}) ihdr.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    ihdr.append(char(bits)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", "garbage") +
           pngChunk("IEND", {});
}

// A GIF whose logical screen is width x height, with one 1 x 1 frame.
QByteArray gifScreen(int width, int height) {
    QByteArray gif("GIF89a");
    const auto le = [&](int v) { gif.append(char(v & 0xff)).append(char(v >> 8)); };
    le(width);
    le(height);
    gif.append(char(0x80)).append(char(0)).append(char(0)).append(QByteArray(6, 0));  // two colours
    gif.append(',');
    le(0);
    le(0);
    le(1);
    le(1);
    gif.append(char(0)).append("\x02\x02\x4c\x01\x00;", 6);
    return gif;
}

class PhotoFiles : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::test::guiApplication();
        ASSERT_TRUE(dir.isValid());
    }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_P(Reduction, FitsTheLongerSideInto1472) {
    const SizeCase& c = GetParam();
    int w = c.w, h = c.h;
    EXPECT_EQ(resetImageSize(w, h), c.reduced);
    EXPECT_EQ(w, c.rw);
    EXPECT_EQ(h, c.rh);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Reduction,
    ::testing::Values(SizeCase{"Exactly1472Wide", 1472, 1000, 1472, 1000, false},
                      SizeCase{"OnePixelOver", 1473, 1000, 1472, 999, true},
                      SizeCase{"Landscape2000x1500", 2000, 1500, 1472, 1104, true},
                      SizeCase{"Landscape3000x2000", 3000, 2000, 1472, 981, true},
                      SizeCase{"Portrait2000x3000", 2000, 3000, 981, 1472, true},
                      SizeCase{"Square1473", 1473, 1473, 1472, 1472, true},
                      SizeCase{"Small", 600, 300, 600, 300, false},
                      SizeCase{"ThinStripKeepsOneRow", 60000, 10, 1472, 1, true}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(PhotoFiles, BadFilesAreRefusedWithTheirReason) {
    EXPECT_EQ(probePhoto(dir.filePath("missing.png")).error, kPhotoMissing);
    EXPECT_EQ(probePhoto(write("empty.png", {})).error, kPhotoEmpty);
    EXPECT_EQ(probePhoto(write("text.jpg", "not a picture at all")).error, kPhotoOtherFormat);
    EXPECT_EQ(probePhoto(write("huge.png", pngHeaderOnly(70000, 20))).error, kPhotoTooLarge);
    EXPECT_EQ(probePhoto(write("vast.png", pngHeaderOnly(60000, 60000))).error, kPhotoTooLarge);
    // Too large for the decoders though under the limits of 8-bit pixels: 16
    // bits a channel take twice the memory; a GIF's screen has a limit of its
    // own. The file reads as too large, not as damaged.
    for (const QString& name : {write("deep.png", pngHeaderOnly(20000, 15000, 16)),
                                write("screen.gif", gifScreen(20000, 14000))}) {
        EXPECT_EQ(probePhoto(name).error, kPhotoTooLarge) << name.toStdString();
        EXPECT_EQ(loadPhoto(name).error, kPhotoTooLarge) << name.toStdString();
    }
    EXPECT_EQ(loadPhoto(write("screen-within.gif", gifScreen(4000, 3000))).error, kPhotoOk);
    // A header that reads but pixels that do not.
    const QString cut = write("cut.png", pngHeaderOnly(40, 30));
    EXPECT_EQ(probePhoto(cut).error, kPhotoOk);
    std::vector<unsigned char> rgba;
    EXPECT_EQ(decodePhoto(cut, 40, 30, rgba), kPhotoUnreadable);
    for (int e : {kPhotoUnreadable, kPhotoEmpty, kPhotoTooLarge}) EXPECT_FALSE(photoImportErrorText(e).isEmpty());
}

// A named pipe without a writer and an endless device are never read: every
// way in to a user's file refuses them for what they are, by name, at once,
// and writes nothing. The pipe is never even opened.
TEST_F(PhotoFiles, APipeOrADeviceIsRefusedForWhatItIsAndNeverRead) {
    velmora::test::UnwrittenPipe pipe(QFile::encodeName(dir.filePath("pipe.png")).toStdString());
    ASSERT_TRUE(pipe.made());
    const velmora::test::FileSizeCap cap(16 << 20);
    const struct {
        QString path;
        const char* told;
    } kinds[] = {{dir.filePath("pipe.png"), "\u201cpipe.png\u201d is a named pipe"},
                 {QStringLiteral("/dev/zero"), "\u201czero\u201d is a device"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.path.toStdString());
        const QString told = QString::fromUtf8(kind.told);
        QByteArray bytes;
        QString why;
        EXPECT_EQ(readPhotoFile(kind.path, bytes, &why), kPhotoNotPlainFile);
        EXPECT_EQ(why, told);
        EXPECT_TRUE(bytes.isEmpty());
        const LoadedPhoto loaded = loadPhoto(kind.path);
        EXPECT_EQ(loaded.error, kPhotoNotPlainFile);
        EXPECT_EQ(loaded.why, told);
        EXPECT_EQ(probePhoto(kind.path).error, kPhotoNotPlainFile);
        const QString copy = dir.filePath("copy of it");
        why.clear();
        EXPECT_EQ(copyPhotoFile(kind.path, copy, nullptr, &why), kPhotoNotPlainFile);
        EXPECT_EQ(why, told);
        EXPECT_FALSE(QFileInfo::exists(copy));
        const QString text = photoImportErrorText(kPhotoNotPlainFile, why);
        EXPECT_TRUE(text.startsWith(told + QStringLiteral(", not a picture file"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
    }
    EXPECT_FALSE(pipe.opened());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{QStringLiteral("pipe.png")});
}

// Only PNG, JPEG, GIF, BMP, WebP and TIFF are read, told by their content:
// pictures the platform has other readers for are refused as another format,
// whatever their names, and a header declaring far more than its data could
// fill is refused as damaged before anything is decoded (a picture over the
// limits is still too large).
TEST_F(PhotoFiles, OnlyTheFormatsReadAreTakenWhateverTheName) {
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 90));
    const auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, format)) << format;
        return bytes;
    };
    for (const char* format : {"ppm", "icns", "ico", "wbmp", "xpm"}) {
        for (const QString& name : {QStringLiteral("other.png"), QStringLiteral("other.") + format}) {
            const QString path = write(name, encoded(format));
            EXPECT_EQ(loadPhoto(path).error, kPhotoOtherFormat) << format << " " << name.toStdString();
            EXPECT_EQ(probePhoto(path).error, kPhotoOtherFormat) << format << " " << name.toStdString();
        }
    }
    const LoadedPhoto named = loadPhoto(write(QStringLiteral("a-png.jpg"), encoded("png")));
    EXPECT_EQ(named.error, kPhotoOk);
    EXPECT_EQ(named.image.size(), QSize(30, 20));

    const QString tiny = write(QStringLiteral("tiny-data.png"), pngHeaderOnly(8233, 31564));
    EXPECT_EQ(probePhoto(tiny).error, kPhotoUnreadable);
    EXPECT_EQ(loadPhoto(tiny).error, kPhotoUnreadable);
    EXPECT_EQ(probePhoto(write(QStringLiteral("tiny-data-huge.png"), pngHeaderOnly(70000, 31564))).error,
              kPhotoTooLarge);
}

TEST_F(PhotoFiles, DecodesPremultipliedBottomRowFirst) {
    QImage image(4, 2, QImage::Format_RGBA8888);
    image.fill(QColor(255, 0, 0, 255));
    for (int x = 0; x < 4; ++x) image.setPixelColor(x, 1, QColor(0, 0, 255, 128));
    const QString path = dir.filePath("two rows.png");
    ASSERT_TRUE(image.save(path));
    std::vector<unsigned char> rgba;
    ASSERT_EQ(decodePhoto(path, 4, 2, rgba), kPhotoOk);
    // Row 0 of the buffer is the picture's bottom row, premultiplied.
    EXPECT_EQ(rgba[0], 0);
    EXPECT_EQ(rgba[2], 128);
    EXPECT_EQ(rgba[3], 128);
    EXPECT_EQ(rgba[16], 255);
    EXPECT_EQ(rgba[19], 255);
}

TEST_F(PhotoFiles, AppliesTheExifOrientation) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x) image.setPixelColor(x, y, Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "JPEG", 95));
    // An Exif segment whose one tag, orientation (0x0112), says "turn 90
    // degrees clockwise to show" (6).
    const QByteArray exif = QByteArray("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01"
                                       "\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0",
                                       32);
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(0)).append(char(exif.size() + 2)).append(exif);
    jpeg.insert(2, segment);
    const QString path = write("rotated.jpg", jpeg);

    const PhotoInfo info = probePhoto(path);
    ASSERT_EQ(info.error, kPhotoOk);
    EXPECT_TRUE(info.oriented);
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(info.height, 40);
    std::vector<unsigned char> rgba;
    ASSERT_EQ(decodePhoto(path, 20, 40, rgba), kPhotoOk);
    // Turned clockwise: the left (red) half is on top, so the bottom row,
    // buffer row 0, is blue.
    EXPECT_GT(rgba[2], 200);
    EXPECT_LT(rgba[0], 60);
    const size_t top = static_cast<size_t>(39) * 20 * 4;
    EXPECT_GT(rgba[top], 200);
    EXPECT_LT(rgba[top + 2], 60);
}

TEST_F(PhotoFiles, ResizedCopyIsPngAndNeverTheSourceItself) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString source = dir.filePath("beach.jpg");
    ASSERT_TRUE(image.save(source, "JPEG"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("copy"));
    const QString copy = dir.filePath("copy/beach.jpg");
    EXPECT_EQ(resizeFile(source, copy, 150, 100), copy);
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(8).startsWith("\x89PNG"));
    EXPECT_EQ(QImage(copy).size(), QSize(150, 100));

    const qint64 before = QFileInfo(source).size();
    EXPECT_TRUE(resizeFile(source, source, 150, 100).isEmpty());
    EXPECT_EQ(QFileInfo(source).size(), before);
    EXPECT_EQ(QImage(source).size(), QSize(300, 200));
}
