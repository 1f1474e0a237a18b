#include "AddressSpaceCap.h"
#include "CIFilter.h"
#include "CIRender.h"
#include "FullSizeCutOut.h"
#include "GifPalette.h"
#include "ResultExport.h"
#include "ResultFilterChain.h"
#include "ResultImageWriter.h"
#include "ResultViewFixture.h"
#include "WorkerThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "OwnerLock.h"
#include "ScratchHome.h"
#include "SmallDisk.h"

namespace {

using result_test::cutOutImage;
using result_test::rampImage;

struct TypeRow {
    const char* path;
    ResultImageType type;
};

TEST(ExportImageType, ExtensionDecidesAndCaseMatters) {
    const TypeRow rows[] = {
        {"/a/b.png", ResultImageType::PNG},   {"/a/b.jpg", ResultImageType::JPEG},
        {"/a/b.jpeg", ResultImageType::PNG},  {"/a/b.JPG", ResultImageType::PNG},
        {"/a/b.bmp", ResultImageType::BMP},   {"/a/b.tiff", ResultImageType::TIFF},
        {"/a/b.tif", ResultImageType::PNG},   {"/a/b.gif", ResultImageType::GIF},
        {"/a/b", ResultImageType::PNG},       {"/a/b.cut.gif", ResultImageType::GIF},
    };
    for (const TypeRow& row : rows)
        EXPECT_EQ(resultImageTypeForPath(QString::fromLatin1(row.path)), row.type) << row.path;
}

// 40 x 30: a transparent left band, a half-transparent band, then opaque colour.
QImage roundTripFixture() {
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int a = x < 10 ? 0 : (x < 20 ? 128 : 255);
            image.setPixelColor(x, y, QColor(200, 120 + y, 40, a));
        }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct FormatRow {
    const char* extension;
    const char* readFormat;  // what the reader finds in the file
    bool keepsAlpha;
    int tolerance;
};

void PrintTo(const FormatRow& r, std::ostream* os) { *os << r.extension; }

class ExportRoundTrip : public ::testing::TestWithParam<FormatRow> {};

TEST_P(ExportRoundTrip, WritesItsFormatAndReadsBack) {
    const FormatRow& row = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.") + QString::fromLatin1(row.extension));
    QString error;
    ASSERT_EQ(saveBitmapImageToFile(roundTripFixture(), path, nullptr, &error), SaveOutcome::Written) << error.toStdString();
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray(row.readFormat));
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull());
    ASSERT_EQ(back.size(), QSize(40, 30));
    const QColor opaque = back.pixelColor(30, 12);
    EXPECT_NEAR(opaque.red(), 200, row.tolerance);
    EXPECT_NEAR(opaque.green(), 132, row.tolerance);
    EXPECT_NEAR(opaque.blue(), 40, row.tolerance);
    EXPECT_EQ(opaque.alpha(), 255);
    if (row.keepsAlpha) {
        EXPECT_EQ(back.pixelColor(5, 5).alpha(), 0);
        EXPECT_NEAR(back.pixelColor(15, 5).alpha(), 128, 1);
        EXPECT_NEAR(back.pixelColor(15, 5).red(), 200, 2);
    }
    if (!row.keepsAlpha && QByteArray(row.extension) != "gif") {
        // Without alpha the cut-out lies on white, its soft edge included.
        const QColor clear = back.pixelColor(3, 5), half = back.pixelColor(15, 5);
        EXPECT_GE(std::min({clear.red(), clear.green(), clear.blue()}), 255 - row.tolerance);
        const auto overWhite = [](int c) { return qRound(c * 128 / 255.0) + 127; };
        EXPECT_NEAR(half.red(), overWhite(200), row.tolerance);
        EXPECT_NEAR(half.green(), overWhite(125), row.tolerance);
        EXPECT_NEAR(half.blue(), overWhite(40), row.tolerance);
    }
    if (QByteArray(row.extension) == "gif") {
        EXPECT_EQ(back.pixelColor(5, 5).alpha(), 0);      // under half: the transparent index
        EXPECT_EQ(back.pixelColor(15, 5).alpha(), 255);   // half and more: opaque
    }
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

const FormatRow kFormats[] = {
    {"png", "png", true, 0},   {"jpg", "jpeg", false, 12}, {"bmp", "bmp", false, 0},
    {"tiff", "tiff", true, 0}, {"gif", "gif", false, 0},   {"jpeg", "png", true, 0},
};

INSTANTIATE_TEST_SUITE_P(Formats, ExportRoundTrip, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.extension); });

// The coffee photo, sepia-toned when asked, cut out in an ellipse over light
// blue, with a transparent band on the left.
QImage photoCutOutOverColour(bool sepia) {
    QImage photo(QString::fromStdString(velmora::test::sourceResource("photos/coffee.png")));
    if (photo.isNull()) return {};
    if (sepia) {
        auto filter = CIFilter::filterWithName("CISepiaTone");
        filter->setInputImage(CIImageFromQImage(photo.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
        photo = QImageFromCIImage(*filter->outputImage());
    }
    QImage out = photo.convertToFormat(QImage::Format_ARGB32);
    const double cx = out.width() * 0.45, cy = out.height() * 0.5, rx = out.width() * 0.35, ry = out.height() * 0.45;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            if (x < 30) out.setPixel(x, y, qRgba(0, 0, 0, 0));
            else if (dx * dx + dy * dy > 1) out.setPixel(x, y, qRgb(173, 216, 230));
        }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A photo saved as GIF keeps its colours: a palette of the picture's own
// colours, each pixel the nearest of them, within 1 % of the picture on
// average and nowhere far off; transparency stays where it was.
TEST(ExportGif, APhotoKeepsItsColours) {
    for (const bool sepia : {false, true}) {
        SCOPED_TRACE(sepia ? "sepia" : "plain");
        const QImage source = photoCutOutOverColour(sepia);
        ASSERT_FALSE(source.isNull());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.gif"));
        QString error;
        ASSERT_EQ(saveBitmapImageToFile(source, path, nullptr, &error), SaveOutcome::Written) << error.toStdString();
        const QImage back = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(back.size(), source.size());
        const QImage straight = source.convertToFormat(QImage::Format_ARGB32);
        double sum = 0;
        int worst = 0;
        long count = 0;
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x) {
                const QRgb a = straight.pixel(x, y), b = back.pixel(x, y);
                if (qAlpha(a) == 0) {
                    ASSERT_EQ(qAlpha(b), 0) << x << "," << y;
                    continue;
                }
                ASSERT_EQ(qAlpha(b), 255) << x << "," << y;
                const int e[] = {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))};
                sum += e[0] + e[1] + e[2];
                worst = std::max({worst, e[0], e[1], e[2]});
                count += 3;
            }
        const double mean = sum / count / 255;
        EXPECT_LT(mean, 0.01);
        EXPECT_LT(worst, 48);
        if (sepia) back.save(velmora::test::artefactPath("gif-sepia-coffee.png"));
    }
}

// The GIF encoder itself heeds a raised stop, so a Cancel does not wait for
// a full-size encode (seconds) to end: nothing comes out, and no error.
TEST(ExportGif, ARaisedStopEndsTheEncoding) {
    const QImage source = photoCutOutOverColour(false);
    ASSERT_FALSE(source.isNull());
    QString error;
    ASSERT_FALSE(encodeGif(source, &error).isEmpty()) << error.toStdString();
    std::atomic<bool> stop{true};
    EXPECT_TRUE(encodeGif(source, &error, &stop).isEmpty());
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const GifPixels pixels{source.constBits(), source.width(), source.height(), size_t(source.bytesPerLine()),
                           true};
    GifPalette palette(pixels, 255, &stop);
    EXPECT_TRUE(palette.stopped());
    EXPECT_TRUE(palette.colours().empty());
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ExportFailure, UnwritableFolderIsReported) {
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath(QStringLiteral("missing/folder/cut.png"));
    EXPECT_EQ(saveBitmapImageToFile(roundTripFixture(), path, nullptr, &error), SaveOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ExportFailure, FullDiskKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.png"));
    writeFile(path, "the user's earlier result");
    // A file size limit makes writes fail the way a full disk does.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    QImage noisy(300, 300, QImage::Format_ARGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            noisy.setPixel(x, y, qRgba((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + 3 * y) % 256, 255));
    QString error;
    const SaveOutcome outcome = saveBitmapImageToFile(noisy, path, nullptr, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(outcome, SaveOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contentOf(path), QByteArray("the user's earlier result"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("cut.png")});
}

TEST(ExportFailure, EncoderErrorKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.gif"));
    writeFile(path, "old");
    QImage tooWide(70000, 1, QImage::Format_ARGB32_Premultiplied);
    tooWide.fill(Qt::red);
    QString error;
    EXPECT_EQ(saveBitmapImageToFile(tooWide, path, nullptr, &error), SaveOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contentOf(path), QByteArray("old"));
    EXPECT_EQ(saveBitmapImageToFile(QImage(), path, nullptr, &error), SaveOutcome::Failed);
    EXPECT_EQ(contentOf(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(ExportFailure, StopFlagWritesNothing) {
    QTemporaryDir dir;
    std::atomic<bool> stop{true};
    const QString fresh = dir.filePath(QStringLiteral("new.png"));
    EXPECT_EQ(saveBitmapImageToFile(roundTripFixture(), fresh, &stop), SaveOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(fresh));
    const QString old = dir.filePath(QStringLiteral("old.png"));
    writeFile(old, "kept");
    EXPECT_EQ(saveBitmapImageToFile(roundTripFixture(), old, &stop), SaveOutcome::Cancelled);
    EXPECT_EQ(contentOf(old), QByteArray("kept"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// The temporary of an image save is a hidden ".velmora-save-XXXXXX" beside
// the target, locked while the save runs, so that the next save into that
// folder removes one a process left when it ended mid-save (a second
// termination signal ends it at once); its own goes with the rename.
TEST(ExportTemporary, IsLockedWhileTheSaveRunsAndOnesOfEndedSavesGo) {
    QTemporaryDir dir;
    const QString crashed = dir.filePath(QStringLiteral(".velmora-save-Ab3dE6"));
    writeFile(crashed, "half a picture");
    const QString path = dir.filePath(QStringLiteral("cut.png"));
    QStringList duringTheSave;
    int lockError = 0;
    QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgba(10, 200, 30, 255));
    PngRowStream stream{picture.size(), [&](int y) -> const uchar* {
                            if (y == 20) {
                                duringTheSave = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
                                const int folder = ::open(QFile::encodeName(dir.path()).constData(),
                                                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                                for (const QString& name : duringTheSave) {
                                    const velmora::OwnerLock taken =
                                        velmora::OwnerLock::takeOver(folder, QFile::encodeName(name).toStdString());
                                    lockError = taken.valid() ? 0 : errno;
                                }
                                ::close(folder);
                            }
                            return picture.constScanLine(y);
                        },
                        {}};
    QString error;
    ASSERT_EQ(savePngRowStream(stream, path, nullptr, &error), SaveOutcome::Written) << error.toStdString();
    ASSERT_EQ(duringTheSave.size(), 1) << duringTheSave.join(' ').toStdString();
    EXPECT_TRUE(duringTheSave.front().startsWith(QStringLiteral(".velmora-save-")));
    EXPECT_EQ(lockError, EWOULDBLOCK);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cut.png")});
    EXPECT_EQ(QImage(path).pixel(3, 40), qRgba(10, 200, 30, 255));
}

// A new picture takes the mode the umask gives, a replaced one keeps its
// mode, and a name that is a link stays one while the file it names is written.
TEST(ExportTemporary, ModesAndLinksAreKept) {
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("new.png"));
    const QString kept = dir.filePath(QStringLiteral("kept.png"));
    const QString link = dir.filePath(QStringLiteral("link.png"));
    writeFile(kept, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0604), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("kept.png"), link));
    const mode_t old = umask(077);
    EXPECT_EQ(saveBitmapImageToFile(roundTripFixture(), fresh), SaveOutcome::Written);
    EXPECT_EQ(saveBitmapImageToFile(roundTripFixture(), link), SaveOutcome::Written);
    umask(old);
    auto modeOf = [](const QString& file) {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    EXPECT_EQ(modeOf(fresh), 0600u);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(modeOf(kept), 0604u);
    EXPECT_FALSE(QImage(kept).isNull());
}

// A noisy picture with soft alpha, which no encoder shrinks much.
QImage noisyCutOut(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + 3 * y) % 256,
                                       x < width / 8 ? 0 : 128 + (x * 31 + y) % 128));
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What is in a folder besides the fillers of its disk.
QStringList savedNamesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("filler-")); });
    return names;
}

// Each format, and the PNG written while it is made, onto a small disk that
// holds an older result, filled to every level of free room from none to
// more than the file takes: the save gives the very bytes a save with room
// gives, or fails with a reason and leaves the older file as it was.
TEST(ExportFailure, AFillingDiskGivesAWholeFileOrKeepsTheOldOne) {
    const QImage picture = noisyCutOut(160, 120);
    const QString roomy = QString::fromStdString(velmora::test::scratchDir() + "/roomy-export");
    QDir().mkpath(roomy);
    const std::string folder = velmora::test::scratchDir() + "/filling-export";
    for (const char* extension : {"png", "jpg", "bmp", "tiff", "gif", "stream.png"}) {
        SCOPED_TRACE(extension);
        const bool streamed = QByteArray(extension) == "stream.png";
        auto save = [&](const QString& path, QString* error) {
            if (!streamed) return saveBitmapImageToFile(picture, path, nullptr, error);
            const PngRowStream stream{picture.size(), [&](int y) { return picture.constScanLine(y); }, {}};
            return savePngRowStream(stream, path, nullptr, error);
        };
        const QString name = QStringLiteral("cut.") + QString::fromLatin1(extension);
        QString error;
        ASSERT_EQ(save(roomy + "/" + name, &error), SaveOutcome::Written) << error.toStdString();
        const QByteArray whole = contentOf(roomy + "/" + name);
        ASSERT_FALSE(QImage::fromData(whole).isNull());
        int written = 0, failed = 0;
        for (qint64 left = 0; left <= whole.size() + (32 << 10); left += 4 << 10) {
            SCOPED_TRACE(std::to_string(left >> 10) + " KiB free");
            velmora::test::SmallDisk disk(folder, 1 << 20);
            if (!disk.ok()) GTEST_SKIP() << disk.why();
            const QString path = QString::fromStdString(folder) + "/" + name;
            writeFile(path, "the user's earlier result");
            disk.fillTo(size_t(left));
            error.clear();
            const SaveOutcome outcome = save(path, &error);
            if (outcome == SaveOutcome::Written) {
                ++written;
                EXPECT_TRUE(contentOf(path) == whole) << contentOf(path).size() << " bytes of " << whole.size();
            } else {
                ++failed;
                EXPECT_EQ(outcome, SaveOutcome::Failed);
                EXPECT_FALSE(error.isEmpty());
                EXPECT_EQ(contentOf(path), QByteArray("the user's earlier result"));
            }
            EXPECT_EQ(savedNamesIn(QString::fromStdString(folder)), QStringList{name});
            if (HasFailure()) return;
        }
        EXPECT_GT(written, 0);
        EXPECT_GT(failed, 0);
    }
}

// A named pipe or a device node at the name, or behind a link, is refused
// with the reason and stays as it was; a link to a plain file is saved
// through. The full-size save says so before it makes anything.
TEST(ExportFailure, OnlyAPlainFileIsReplaced) {
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    ASSERT_EQ(::mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("pipe.png", (folder + "/link-to-pipe.png").c_str()), 0);
    struct stat null {};
    const bool device = ::stat("/dev/null", &null) == 0 &&
                        ::mknod((folder + "/device.png").c_str(), S_IFCHR | 0666, null.st_rdev) == 0;
    if (!device) std::printf("the device rows are skipped: %s\n", std::strerror(errno));
    writeFile(dir.filePath(QStringLiteral("file.png")), "old");
    ASSERT_EQ(::symlink("file.png", (folder + "/link-to-file.png").c_str()), 0);
    auto kind = [](const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0
                   ? QStringLiteral("%1:%2").arg(info.st_mode & S_IFMT).arg(info.st_rdev)
                   : QString();
    };
    const struct {
        const char* name;
        const char* reason;  // null: the save goes through
    } rows[] = {{"pipe.png", "it is a named pipe, not a file"},
                {"link-to-pipe.png", "it is a named pipe, not a file"},
                {"device.png", "it is a device, not a file"},
                {"link-to-file.png", nullptr}};
    const PngRowStream stream{QSize(40, 30),
                              [picture = roundTripFixture()](int y) { return picture.constScanLine(y); }, {}};
    ResultExportState state;  // no cut-out: a full-size save gets to none of its work
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        if (!device && QByteArray(row.name) == "device.png") continue;
        const QString before = kind(path);
        QString error;
        if (!row.reason) {
            EXPECT_EQ(saveBitmapImageToFile(roundTripFixture(), path, nullptr, &error), SaveOutcome::Written);
            EXPECT_FALSE(QImage(path).isNull());
        } else {
            const QString expected = QStringLiteral("Could not write %1: %2").arg(path, QString::fromLatin1(row.reason));
            EXPECT_EQ(saveBitmapImageToFile(roundTripFixture(), path, nullptr, &error), SaveOutcome::Failed);
            EXPECT_EQ(error.toStdString(), expected.toStdString());
            error.clear();
            EXPECT_EQ(savePngRowStream(stream, path, nullptr, &error), SaveOutcome::Failed);
            EXPECT_EQ(error.toStdString(), expected.toStdString());
            error.clear();
            EXPECT_EQ(saveOriginalResultImage(state, path, nullptr, &error), SaveOutcome::Failed);
            EXPECT_EQ(error.toStdString(), expected.toStdString());
        }
        EXPECT_EQ(kind(path), before);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).filter(QStringLiteral(".velmora")),
              QStringList());
}

// A file its owner made read-only is refused in every format, by its name
// or a link to it, with the reason, and stays as it was; the full-size save
// says so before it makes anything.
TEST(ExportFailure, AReadOnlyFileIsKeptInEveryFormat) {
    QTemporaryDir dir;
    const PngRowStream stream{QSize(40, 30),
                              [picture = roundTripFixture()](int y) { return picture.constScanLine(y); }, {}};
    ResultExportState state;  // no cut-out: a full-size save gets to none of its work
    for (const char* extension : {"png", "jpg", "bmp", "tiff", "gif"}) {
        const QString file = dir.filePath(QStringLiteral("kept.") + QLatin1String(extension));
        const QString link = dir.filePath(QStringLiteral("link-to-kept.") + QLatin1String(extension));
        writeFile(file, "the owner's result");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        ASSERT_TRUE(QFile::link(QFileInfo(file).fileName(), link));
        for (const QString& path : {file, link}) {
            SCOPED_TRACE(path.toStdString());
            const QString expected = QStringLiteral("Could not write %1: it is read-only").arg(path);
            QString error;
            EXPECT_EQ(saveBitmapImageToFile(roundTripFixture(), path, nullptr, &error), SaveOutcome::Failed);
            EXPECT_EQ(error.toStdString(), expected.toStdString());
            EXPECT_EQ(resultSaveRefusal(path).toStdString(), expected.toStdString());
            if (QByteArray(extension) == "png") {
                error.clear();
                EXPECT_EQ(savePngRowStream(stream, path, nullptr, &error), SaveOutcome::Failed);
                EXPECT_EQ(error.toStdString(), expected.toStdString());
                error.clear();
                EXPECT_EQ(saveOriginalResultImage(state, path, nullptr, &error), SaveOutcome::Failed);
                EXPECT_EQ(error.toStdString(), expected.toStdString());
            }
        }
        EXPECT_EQ(contentOf(file), QByteArray("the owner's result"));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System).filter(QStringLiteral(".velmora")),
              QStringList());
}

// --- Composition ---------------------------------------------------------------------

ResultExportState stateWithForeground(const QImage& foreground) {
    ResultExportState state;
    state.hasForeground = true;
    state.backgroundMode = 1;
    state.foreground = foreground;
    state.imageSize = QSizeF(foreground.size());
    state.viewSize = QSizeF(800, 600);
    return state;
}

TEST(ExportLayout, CutOutKeepsItsPlaceOverAFullSizeBackground) {
    // A 3000 x 2000 background shown at 800 x 533, centred in an 800 x 600
    // view; the cut-out shown at (100, 100, 400, 300).
    ResultExportState state = stateWithForeground(cutOutImage(40, 30));
    state.backgroundMode = 4;
    state.scaleBgImageRect = QRectF(0, 34, 800, 533);
    state.imageRect = QRectF(100, 100, 400, 300);
    const ResultOutputLayout layout = resultOutputLayout(QSize(3000, 2000), state);
    EXPECT_EQ(layout.backgroundRect, QRectF(0, 0, 3000, 2000));
    EXPECT_DOUBLE_EQ(layout.foregroundRect.x(), 375.0);
    EXPECT_NEAR(layout.foregroundRect.y(), 1000.0 - 200.0 * 2000.0 / 533.0, 1e-9);  // 249.53...
    EXPECT_DOUBLE_EQ(layout.foregroundRect.width(), 1500.0);
    EXPECT_DOUBLE_EQ(layout.foregroundRect.height(), 1125.0);  // both sizes use kx

    for (int mode : {0, 1, 2}) {
        state.backgroundMode = mode;
        EXPECT_EQ(resultOutputLayout(QSize(1200, 800), state).foregroundRect, QRectF(0, 0, 1200, 800));
    }
}

TEST(ExportCompose, TransparentAndColourBackgrounds) {
    ResultExportState state = stateWithForeground(cutOutImage(1200, 800));
    QImage out = composeResultImage(state);
    ASSERT_EQ(out.size(), QSize(1200, 800));
    EXPECT_EQ(out.pixelColor(5, 5).alpha(), 0);                         // outside the cut-out
    EXPECT_EQ(out.pixelColor(600, 400), QColor(20, 180, 60, 255));      // the cut-out

    state.backgroundMode = 2;
    state.backgroundColor = QColor(10, 20, 250);
    out = composeResultImage(state);
    EXPECT_EQ(out.pixelColor(5, 5), QColor(10, 20, 250, 255));
    EXPECT_EQ(out.pixelColor(1199, 799), QColor(10, 20, 250, 255));
    EXPECT_EQ(out.pixelColor(600, 400), QColor(20, 180, 60, 255));

    state.hasForeground = false;
    state.foreground = QImage();
    EXPECT_TRUE(composeResultImage(state).isNull());
}

TEST(ExportCompose, OverABackgroundImageAtTheFilesSize) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bg.png"));
    ASSERT_TRUE(rampImage(600, 400).save(file));
    ResultExportState state = stateWithForeground(cutOutImage(200, 100));
    state.backgroundMode = 4;
    state.backgroundPath = file;
    QImage reduced(300, 200, QImage::Format_ARGB32_Premultiplied);
    reduced.fill(QColor(0, 0, 200));
    state.filteredBackground = CIImageFromQImage(reduced);
    state.bgImageRect = QRectF(0, 0, 300, 200);
    state.scaleBgImageRect = QRectF(100, 100, 600, 400);  // shown 1:1, centred in 800 x 600
    state.imageRect = QRectF(100, 100, 200, 100);           // bottom-left corner of the background
    const QImage out = composeResultImage(state);
    ASSERT_EQ(out.size(), QSize(600, 400));
    EXPECT_EQ(out.pixelColor(590, 10), QColor(0, 0, 200, 255));   // the background, stretched
    EXPECT_EQ(out.pixelColor(100, 350), QColor(20, 180, 60, 255)); // cut-out at the bottom left
    EXPECT_EQ(out.pixelColor(100, 250), QColor(0, 0, 200, 255));   // above it, background

    state.backgroundPath = dir.filePath(QStringLiteral("moved-away.png"));
    EXPECT_TRUE(composeResultImage(state).isNull());
}

class FullSizeExport : public ::testing::Test {
protected:
    void SetUp() override {
        state = stateWithForeground(cutOutImage(250, 170));
        state.originalCutOut = result_test::discCutOut(dir.filePath(QStringLiteral("photo.png")), 2500, 1700);
        state.foregroundRecords = {{1, 1, {30.0f}}, {9, 0, {}}};
    }
    // The whole full-size cut-out at once.
    QImage wholeCutOut() const {
        QImage photo(state.originalCutOut->photoPath());
        photo = photo.convertToFormat(QImage::Format_RGB32);
        QImage whole(photo.size(), QImage::Format_ARGB32_Premultiplied);
        state.originalCutOut->makeRows(photo, 0, 0, photo.height(), whole.bits(), whole.bytesPerLine());
        return whole;
    }
    QTemporaryDir dir;
    ResultExportState state;
};

TEST_F(FullSizeExport, ReplaysTheChainOnTheFullSizeCutOut) {
    const QString path = dir.filePath(QStringLiteral("cut.png"));
    QString error;
    SaveProgress progress;
    std::vector<int> steps;
    progress.stepDone = [&](SavePhase, int done, int total) {
        steps.push_back(done);
        EXPECT_EQ(total, 1 + 4);  // reading, then one band: cut-out, filters, composition, file
    };
    ASSERT_EQ(saveOriginalResultImage(state, path, nullptr, &error, &progress), SaveOutcome::Written)
        << error.toStdString();
    EXPECT_EQ(steps.size(), 5u);
    const QImage written(path);
    ASSERT_EQ(written.size(), QSize(2500, 1700));
    const QImage expected = replayFilterRecords(wholeCutOut(), state.foregroundRecords);
    for (QPoint p : {QPoint(1250, 850), QPoint(1250, 280), QPoint(10, 10), QPoint(2047, 900), QPoint(2049, 900)}) {
        const QColor a = written.pixelColor(p), b = expected.pixelColor(p);
        EXPECT_NEAR(a.alpha(), b.alpha(), 1) << p.x() << "," << p.y();
        EXPECT_NEAR(a.red(), b.red(), 1) << p.x() << "," << p.y();
    }
}

TEST_F(FullSizeExport, CancelAndMissingInputsWriteNothing) {
    const QString path = dir.filePath(QStringLiteral("cut.png"));
    std::atomic<bool> stop{true};
    QString error;
    EXPECT_EQ(saveOriginalResultImage(state, path, &stop, &error), SaveOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(path));

    writeFile(path, "earlier");
    QFile::remove(state.originalCutOut->photoPath());
    EXPECT_EQ(saveOriginalResultImage(state, path, nullptr, &error), SaveOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contentOf(path), QByteArray("earlier"));

    state.hasForeground = false;
    EXPECT_EQ(saveOriginalResultImage(state, path, nullptr, &error), SaveOutcome::NothingToSave);
    EXPECT_EQ(contentOf(path), QByteArray("earlier"));
}

// A JPEG shown as stored is read a band of rows at a time as the save goes
// down it: the result is the cut-out of the whole photo, seams and all.
TEST_F(FullSizeExport, AJpegPhotoIsReadAsTheBandsNeedIt) {
    const QString photo = dir.filePath(QStringLiteral("tall.jpg"));
    ASSERT_TRUE(rampImage(1500, 2600).convertToFormat(QImage::Format_RGB32).save(photo, "JPEG", 95));
    // Opaque but for a transparent strip on the left with a soft edge.
    cv::Mat alpha(260, 150, CV_8UC1, cv::Scalar(255));
    for (int x = 0; x < 20; ++x)
        alpha.col(x).setTo(cv::Scalar(x < 10 ? 0 : (x - 9) * 25));
    state.originalCutOut = std::make_shared<FullSizeCutOut>(photo, QSize(1500, 2600), alpha,
                                                            cv::Mat(260, 150, CV_8UC3, cv::Scalar(0, 0, 0)));
    state.foregroundRecords = {{1, 1, {30.0f}}};  // a blur: each band reads rows beyond it
    SaveOutcome outcome = SaveOutcome::Failed;
    QString error;
    const QImage out = composeOriginalResultImage(state, nullptr, &outcome, &error);
    ASSERT_EQ(outcome, SaveOutcome::Written) << error.toStdString();
    const QImage expected = replayFilterRecords(wholeCutOut(), state.foregroundRecords);
    int worst = 0;
    for (int y : {0, 1, 700, 2046, 2047, 2048, 2049, 2300, 2598, 2599})
        for (int x = 0; x < 1500; x += 7) {
            const QColor a = out.pixelColor(x, y), b = expected.pixelColor(x, y);
            for (int d : {a.alpha() - b.alpha(), a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue()})
                worst = std::max(worst, std::abs(d));
        }
    EXPECT_LE(worst, 3);
}

// Memory running out anywhere in a PNG save (a band, a filter, the encoder's
// thread): each save fails with its reason, the earlier file stays and the
// process goes on. In a child whose address space is capped, step by step
// (a megabyte at a time) from what it has mapped to what a save needs.
TEST_F(FullSizeExport, RunningOutOfMemoryFailsTheSaveAndTheProcessGoesOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map more address space than a cap leaves";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString path = dir.filePath(QStringLiteral("cut.png"));
    EXPECT_EXIT(
        {
            writeFile(path, "earlier");
            QString error;
            // Once in full: the thread pool, the plug-ins and the pools are there.
            if (saveOriginalResultImage(state, dir.filePath(QStringLiteral("warm.png")), nullptr, &error) !=
                SaveOutcome::Written)
                std::exit(2);
            rlimit usual{};
            getrlimit(RLIMIT_AS, &usual);
            const long long base = velmora::test::mappedBytes();
            int forWantOfMemory = 0;
            for (long long extra = 8 << 20;; extra += 1 << 20) {
                rlimit cap = usual;
                cap.rlim_cur = rlim_t(base + extra);
                setrlimit(RLIMIT_AS, &cap);
                error.clear();
                const SaveOutcome outcome = saveOriginalResultImage(state, path, nullptr, &error);
                setrlimit(RLIMIT_AS, &usual);
                if (outcome == SaveOutcome::Written)
                    break;
                if (outcome != SaveOutcome::Failed || error.isEmpty() || contentOf(path) != "earlier")
                    std::exit(3);
                forWantOfMemory += error.contains(QStringLiteral("memory"));
                if (extra > (2LL << 30))
                    std::exit(4);
            }
            std::fprintf(stderr, "saves failed for want of memory: %d\n", forWantOfMemory);
            std::exit(forWantOfMemory > 0 ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "saves failed for want of memory");
}

// A big save on as many threads as a many-core machine runs, with the
// address space capped at what the process has mapped and 400 MB more: a
// buffer that cannot be had fails the save with its reason, and no thread
// has to be started for it, so none can end the program. Written means the
// whole picture is in the file. Run in a child; its exit status tells.
int saveUnderACap(const QTemporaryDir& dir, const QString& path) {
    ResultExportState state = stateWithForeground(cutOutImage(400, 600));
    state.originalCutOut = result_test::discCutOut(dir.filePath(QStringLiteral("photo.png")), 4000, 6000);
    state.foregroundRecords = {{9, 0, {}}};  // Color Invert
    writeFile(path, "earlier");
    address_cap::raiseParallelThreads(32);
    startWorkerThreads();  // as the application does at start-up
    QString error;
    SaveOutcome outcome = SaveOutcome::Failed;
    {
        const address_cap::Cap cap(400LL << 20);
        outcome = saveOriginalResultImage(state, path, nullptr, &error);
    }
    if (outcome == SaveOutcome::Written)
        return QImageReader(path).size() == QSize(4000, 6000) && !QImage(path).isNull() ? 0 : 3;
    std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
    return outcome == SaveOutcome::Failed && error.contains(QStringLiteral("memory")) && contentOf(path) == "earlier"
               ? 0
               : 4;
}

class CappedSave : public ::testing::TestWithParam<const char*> {};

TEST_P(CappedSave, ABigSaveOnManyThreadsIsWrittenOrToldNeverAnAbort) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map more address space than a cap leaves";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.") + QString::fromLatin1(GetParam()));
    EXPECT_EXIT(std::exit(saveUnderACap(dir, path)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, CappedSave, ::testing::Values("png", "jpg", "bmp", "tiff", "gif"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(FullSizeExport, OverTheOriginalPhotoAtItsSize) {
    const QString photo = dir.filePath(QStringLiteral("ramp.png"));
    ASSERT_TRUE(rampImage(2500, 1700).save(photo));
    state.backgroundMode = 3;
    state.backgroundPath = photo;
    state.backgroundRecords = {{14, 0, {}}};  // Mono
    state.foregroundRecords.clear();
    state.scaleBgImageRect = QRectF(0, 28, 800, 544);
    state.imageRect = state.scaleBgImageRect;
    SaveOutcome outcome = SaveOutcome::Failed;
    QString error;
    const QImage out = composeOriginalResultImage(state, nullptr, &outcome, &error);
    ASSERT_EQ(outcome, SaveOutcome::Written) << error.toStdString();
    ASSERT_EQ(out.size(), QSize(2500, 1700));
    const QColor corner = out.pixelColor(2490, 10);  // background only, grey
    EXPECT_EQ(corner.alpha(), 255);
    EXPECT_NEAR(corner.red(), corner.green(), 1);
    EXPECT_NEAR(corner.green(), corner.blue(), 1);
    EXPECT_EQ(out.pixelColor(1250, 850), QColor(20, 180, 60, 255));  // the cut-out, unfiltered
}

}  // namespace
