// Every road a file the user chose takes into a decoder keeps one rule: a
// tiny damaged image (another format, or a header declaring far more than
// its data could fill) never becomes a huge picture. Each road refuses it
// within a second, the process growing by less than 300 MB at its peak, and
// where the road tells the user anything it tells that the file is damaged,
// or, for another format, which formats are read.
// Real large pictures still open on every road.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CIRender.h"
#include "ImageDecoding.h"
#include "PhotoImport.h"
#include "ResultViewFixture.h"
#include "ShowImageView.h"
#include "WidgetFixture.h"
#include "platform/CCImage.h"

namespace {

// Long enough for a road that takes the file, on the unmended code.
constexpr int kReadMs = 60000;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Found by fuzzing: 110 bytes, an MNG signature, a PNG-style header of
// 8233 x 31564 pixels and one tiny data chunk. The MNG reader decodes it
// into a picture of a gigabyte.
QByteArray reproducer() {
    return fileBytes(QStringLiteral(VELMORA_SOURCE_DIR "/tests/workspace/fixtures/tiny-damaged-mng-8233x31564.png"));
}

void putBigEndian(QByteArray& bytes, int at, quint32 v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (24 - 8 * i));
}

// The same bytes declaring another size (the header's checksum is wrong
// already: the reader takes it all the same).
QByteArray reproducerOfSize(quint32 width, quint32 height) {
    QByteArray bytes = reproducer();
    putBigEndian(bytes, 16, width);
    putBigEndian(bytes, 20, height);
    return bytes;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    putBigEndian(chunk, 0, quint32(data.size()));
    const QByteArray body = QByteArray(type) + data;
    chunk.append(body);
    QByteArray crc(4, '\0');
    putBigEndian(crc, 0, quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    return chunk + crc;
}

// A sound PNG header of 8233 x 31564 RGBA whose one data chunk inflates to
// a hundred zero bytes: a picture of zeros, had it been taken.
QByteArray pngOfATinyIdat() {
    QByteArray ihdr(13, '\0');
    putBigEndian(ihdr, 0, 8233);
    putBigEndian(ihdr, 4, 31564);
    ihdr[8] = 8;
    ihdr[9] = 6;
    const QByteArray zlibStream = qCompress(QByteArray(100, '\0')).mid(4);  // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", zlibStream) +
           pngChunk("IEND", {});
}

enum class Road { Background, ImageLayerFile, EngineDecoder, Photo };

// What a road made of the file: whether it refused it, and what it told the
// user (null where the road tells nothing).
struct Outcome {
    bool refused = false;
    QString told;
};

// A road set up (its windows made) before the measure starts.
class RoadUnderTest {
public:
    explicit RoadUnderTest(Road road) : m_road(road) {
        if (road != Road::Background) return;
        m_view = std::make_unique<ShowImageView>();
        m_view->resize(800, 600);
        QResizeEvent resized(QSize(800, 600), QSize());
        QCoreApplication::sendEvent(m_view.get(), &resized);
        m_surface.scale = 1.0f;  // a photo is open
        m_view->setScribbleView(&m_surface);
        QCoreApplication::processEvents();
    }

    Outcome take(const QString& path) {
        Outcome outcome;
        switch (m_road) {
        case Road::Background: {
            // Chosen with "Image..." or dropped on the result view.
            m_view->setBackgroundImageFile(path);
            if (!QTest::qWaitFor([&] { return !m_view->isReadingBackground(); }, kReadMs))
                break;  // neither taken nor refused
            QCoreApplication::processEvents();
            outcome.refused = m_view->getBackgroundMode() != ShowImageView::BackgroundImageFile;
            if (auto* alert = m_view->findChild<QMessageBox*>(QStringLiteral("resultAlert")))
                outcome.told = alert->informativeText();
            else
                outcome.told = QStringLiteral("");  // nothing said
            break;
        }
        case Road::ImageLayerFile: {
            // As an image layer is made of a file: its size, room for it, its pixels.
            const QByteArray name = QFile::encodeName(path);
            int w = 0, h = 0;
            outcome.refused = true;
            if (GetImageInfo(name.constData(), false, &w, &h, nullptr, 0) == 0 && w > 0 && h > 0) {
                std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
                int topFirst = -h;
                outcome.refused = GetImageInfo(name.constData(), false, &w, &topFirst, pixels.data(), 0) != 0;
            }
            break;
        }
        case Road::EngineDecoder: {
            // The texture cache's loader and the decoder of bytes.
            const QByteArray name = QFile::encodeName(path);
            QByteArray bytes = fileBytes(path);
            cocos2d::CCImage* image = new cocos2d::CCImage();
            const bool fromFile = image->initWithImageFileThreadSafe(name.constData(), cocos2d::CCImage::kFmtPng);
            const bool fromBytes = image->initWithImageData(bytes.data(), int(bytes.size()));
            image->release();
            outcome.refused = !fromFile && !fromBytes;
            break;
        }
        case Road::Photo: {
            // Opened as the photo to cut out.
            const LoadedPhoto photo = loadPhoto(path);
            outcome.refused = photo.error != kPhotoOk;
            outcome.told = photoImportErrorText(photo.error);
            break;
        }
        }
        return outcome;
    }

private:
    Road m_road;
    result_test::FakeScribbleSurface m_surface;
    std::unique_ptr<ShowImageView> m_view;
};

long statusKB(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return 0;
}

// Run in a process of its own: the road takes the file once, timed, and
// the process's peak resident size from just before tells what it cost.
void takeOnce(Road road, const QString& path, const QString& told) {
    velmora::test::guiApplication();
    RoadUnderTest under(road);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long before = statusKB("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = under.take(path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long grewMB = (statusKB("VmHWM") - before) / 1024;
    const bool toldTruly = outcome.told.isNull() || outcome.told == told;
    std::fprintf(stderr, "%s after %.2f s, the peak %ld MB over the start; told \"%s\"\n",
                 outcome.refused ? "refused" : "taken", seconds, grewMB, qPrintable(outcome.told));
    std::fflush(stderr);
    std::_Exit(outcome.refused && toldTruly && seconds < 1.0 && grewMB < 300 ? 0 : 1);
}

struct DamagedFile {
    const char* name;
    const char* fileName;
    QByteArray (*bytes)();
    int told;  // what a road that tells says: the MNG is another format
};

const DamagedFile kDamagedFiles[] = {
    {"Reproducer", "tiny-damaged-mng-8233x31564.png", reproducer, kPhotoOtherFormat},
    {"ReproducerNamedJpg", "tiny-damaged-mng.jpg", reproducer, kPhotoOtherFormat},
    {"ReproducerOfAnotherSize", "tiny-damaged-mng-9173x29411.png", [] { return reproducerOfSize(9173, 29411); },
     kPhotoOtherFormat},
    {"PngOfATinyIdat", "tiny-idat-8233x31564.png", pngOfATinyIdat, kPhotoUnreadable},
};

struct Roads {
    Road road;
    const char* name;
};

const Roads kRoads[] = {{Road::Background, "Background"},
                        {Road::ImageLayerFile, "ImageLayerFile"},
                        {Road::EngineDecoder, "EngineDecoder"},
                        {Road::Photo, "Photo"}};

class DamagedFileOnARoad : public ::testing::TestWithParam<std::tuple<Roads, DamagedFile>> {};

TEST_P(DamagedFileOnARoad, IsRefusedAtOnceAndToldTruly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Roads roads = std::get<0>(GetParam());
    const DamagedFile file = std::get<1>(GetParam());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(file.fileName));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_GT(out.write(file.bytes()), 0);
    out.close();
    EXPECT_EXIT(takeOnce(roads.road, path, photoImportErrorText(file.told)), ::testing::ExitedWithCode(0), "refused");
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedFileOnARoad,
                         ::testing::Combine(::testing::ValuesIn(kRoads), ::testing::ValuesIn(kDamagedFiles)),
                         [](const ::testing::TestParamInfo<std::tuple<Roads, DamagedFile>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Real pictures at their best compression still hold what the rule asks:
// a 108-megapixel photo (12000 x 9000 JPEG), the same picture of one colour
// at the encoder's best, and a 16-bit PNG of one colour at zlib's best. Each
// opens on every road at its size.
class RealLargePictures : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::test::guiApplication();
        ASSERT_TRUE(dir.isValid());
    }
    QString write(const QString& name, const QImage& image, const char* format, int quality) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format, quality)) << name.toStdString();
        return path;
    }
    QTemporaryDir dir;
};

QImage grainyPhoto(int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned grain = ((unsigned(x) * 2654435761u) ^ (unsigned(y) * 40503u)) >> 13;
            row[x] = qRgb(40 + x * 60 / width + int(grain % 9), 70 + y * 80 / height, 150 + int(grain % 5));
        }
    }
    return photo;
}

QImage solid(int width, int height, QImage::Format format, QColor colour) {
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

TEST_F(RealLargePictures, OpenOnEveryRoad) {
    const struct {
        QString path;
        QSize size;
    } pictures[] = {
        {write(QStringLiteral("photo.jpg"), grainyPhoto(12000, 9000), "jpg", 90), QSize(12000, 9000)},
        {write(QStringLiteral("black.jpg"), solid(12000, 9000, QImage::Format_RGB32, Qt::black), "jpg", 0),
         QSize(12000, 9000)},
        {write(QStringLiteral("deep.png"), solid(4000, 3000, QImage::Format_RGBA64, QColor(10, 20, 30, 40)), "png", 0),
         QSize(4000, 3000)},
    };
    ASSERT_EQ(fileBytes(pictures[2].path).at(24), 16);  // the PNG's depth
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.path.toStdString());
        const QByteArray name = QFile::encodeName(picture.path);
        EXPECT_EQ(readPooledImage(picture.path).size(), picture.size);
        int w = 0, h = 0;
        ASSERT_EQ(GetImageInfo(name.constData(), false, &w, &h, nullptr, 0), 0);
        EXPECT_EQ(QSize(w, h), picture.size);
        std::vector<unsigned char> small(16 * 12 * 4);
        w = 16;
        h = 12;
        EXPECT_EQ(GetImageInfo(name.constData(), false, &w, &h, small.data(), 0), 0);
        cocos2d::CCImage* image = new cocos2d::CCImage();
        EXPECT_TRUE(image->initWithImageFileThreadSafe(name.constData(), cocos2d::CCImage::kFmtPng));
        EXPECT_EQ(QSize(image->getWidth(), image->getHeight()), picture.size);
        image->release();
        const LoadedPhoto loaded = loadPhoto(picture.path);
        EXPECT_EQ(loaded.error, kPhotoOk);
        EXPECT_EQ(loaded.image.size(), picture.size);
    }
}

}  // namespace
