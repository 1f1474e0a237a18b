#include "OtherFormatPictures.h"
#include "PhotoImport.h"
#include "ResultFloatSlider.h"
#include "ResultViewFixture.h"
#include "ShowImageView.h"

#include "NotificationCenter.h"
#include "UserFile.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <QBuffer>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reading a photo as the background takes seconds in the sanitizer builds.
constexpr int kBackgroundReadMs = 60000;

using result_test::cutOutImage;
using result_test::FakeScribbleSurface;
using result_test::rampImage;

// Counts the posts of one notification name and keeps their texts.
struct Posts {
    explicit Posts(const QString& name) {
        velmora::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const velmora::Notification& n) {
            texts << n.userInfo.value(QStringLiteral("object")).toString();
        });
    }
    ~Posts() { velmora::NotificationCenter::defaultCenter().removeObserver(this); }
    QStringList texts;
};

// Made before the fixture's widgets.
struct WithApplication {
    WithApplication() { velmora::test::guiApplication(); }
};

class ResultView : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override {
        view = std::make_unique<ShowImageView>();
        view->resize(800, 600);
        // As a shown view hears it: the worker's full-size save reads the size from it.
        QResizeEvent resized(QSize(800, 600), QSize());
        QCoreApplication::sendEvent(view.get(), &resized);
        QCoreApplication::sendPostedEvents();
        view->setScribbleView(&surface);
        surface.resize(800, 600);
    }

    // A photo is open: the surface has a zoom and a file.
    void openPhoto(const QImage& image) {
        surface.scale = 1.0f;
        surface.imagePath = dir.filePath(QStringLiteral("photo.png"));
        image.save(surface.imagePath);
        surface.workingHeight = surface.originalHeight = image.height();
        surface.originalWidth = image.width();
        view->setImage(image);
        view->setImageSize(QSizeF(image.size()));
        QCoreApplication::processEvents();
    }

    QString writeImage(const QString& name, const QImage& image) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Loads a background file the way a drop does and waits for it.
    void loadBackground(const QString& path) {
        view->setBackgroundImageFile(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->filteredBackground().isNull(); }, kBackgroundReadMs));
    }

    void choose(QComboBox* popup, int item, void (ShowImageView::*action)()) {
        popup->setCurrentIndex(item);
        (view.get()->*action)();
    }

    QImage rendered() {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    }

    QTemporaryDir dir;
    FakeScribbleSurface surface;
    std::unique_ptr<ShowImageView> view;
};

TEST_F(ResultView, StartsWithDiscBlurOfferedAndEverythingDisabled) {
    EXPECT_FALSE(view->hasForeground());
    EXPECT_EQ(view->getBackgroundMode(), 0);
    EXPECT_EQ(view->getImageCutAlgorithm(), 0);
    EXPECT_EQ(view->filterPopBtn()->count(), 20);
    EXPECT_EQ(view->filterPopBtn()->itemText(0), QStringLiteral("Null"));
    EXPECT_EQ(view->filterPopBtn()->itemText(19), QStringLiteral("Vignette"));
    EXPECT_EQ(view->filterPopBtn()->currentIndex(), 1);
    EXPECT_FALSE(view->filterPopBtn()->isEnabled());
    EXPECT_EQ(view->filterParaPopBtn()->itemText(0), QStringLiteral("Radius"));
    EXPECT_FALSE(view->filterParaPopBtn()->isEnabled());
    EXPECT_FLOAT_EQ(view->sliderFilter()->minValue(), 0.0f);
    EXPECT_FLOAT_EQ(view->sliderFilter()->maxValue(), 20.0f);
    EXPECT_FLOAT_EQ(view->sliderFilter()->floatValue(), 8.0f);
    EXPECT_FALSE(view->sliderFilter()->isEnabled());
    EXPECT_EQ(view->filterPopBtnForeground()->currentIndex(), 0);
    EXPECT_FALSE(view->filterPopBtnForeground()->isEnabled());
    EXPECT_EQ(view->filterParaPopBtnForeground()->count(), 0);
    EXPECT_EQ(view->currentBackgroundFilterIndex(), -1);
    EXPECT_EQ(view->currentForegroundFilterIndex(), -1);
}

TEST_F(ResultView, ForegroundFromTheWorkerRefreshesTheControlsLater) {
    std::thread worker([&] {
        view->setImage(cutOutImage(64, 48));
        view->setNeedsDisplay();
    });
    worker.join();
    EXPECT_TRUE(view->hasForeground());
    EXPECT_EQ(view->currentForegroundFilterIndex(), -1);  // not yet: queued to the main thread
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->filterPopBtnForeground()->isEnabled());
    EXPECT_EQ(view->currentForegroundFilterIndex(), 0);

    view->setImage(QImage());
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->hasForeground());
    EXPECT_FALSE(view->filterPopBtnForeground()->isEnabled());
    EXPECT_FALSE(view->filterPopBtn()->isEnabled());
    EXPECT_EQ(view->currentForegroundFilterIndex(), -1);
}

struct FitRow {
    const char* label;
    QSize file;
    QRectF shown;   // y up, in the 800 x 600 view
    QSize source;   // the (reduced) copy worked on
};

void PrintTo(const FitRow& r, std::ostream* os) { *os << r.label; }

class ResultViewFit : public ResultView, public ::testing::WithParamInterface<FitRow> {};

TEST_P(ResultViewFit, BackgroundIsFittedCentredAndReduced) {
    openPhoto(rampImage(80, 60));
    const FitRow& row = GetParam();
    Posts status(QStringLiteral("refreshInfoStatus"));
    loadBackground(writeImage(QStringLiteral("bg.png"), rampImage(row.file.width(), row.file.height())));
    EXPECT_EQ(view->getBackgroundMode(), 4);
    EXPECT_EQ(view->scaleBgImageRect(), row.shown);
    EXPECT_EQ(view->bgImageRect(), QRectF(QPointF(0, 0), QSizeF(row.source)));
    EXPECT_EQ(view->filteredBackground().size(), row.shown.size().toSize());
    EXPECT_EQ(status.texts, (QStringList{QStringLiteral("Background Image is being imported."), QString()}));
    // Every new background starts with Disc Blur.
    const FilterRecords records = view->backgroundFiltersInfo();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].filterIndex, 0);
    EXPECT_TRUE(view->filterPopBtn()->isEnabled());
}

const FitRow kFits[] = {
    {"Wide3000", {3000, 2000}, {0, 34, 800, 533}, {1472, 981}},
    {"Square1000", {1000, 1000}, {100, 0, 600, 600}, {1000, 1000}},
    {"Small300Enlarged", {300, 200}, {0, 34, 800, 533}, {300, 200}},
};

INSTANTIATE_TEST_SUITE_P(Backgrounds, ResultViewFit, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ResultView, ReducedBackgroundScalesBlurRangeAndRecords) {
    openPhoto(rampImage(80, 60));
    loadBackground(writeImage(QStringLiteral("wide.png"), rampImage(3000, 2000)));
    const float r = 3000.0f / 1472.0f;
    EXPECT_NEAR(view->sliderFilter()->maxValue(), 20.0f / r, 1e-4);  // about 9.81
    // Shown reduced, so the slider's value was applied and recorded at full size.
    ASSERT_EQ(view->backgroundFiltersInfo().size(), 1u);
    EXPECT_NEAR(view->backgroundFiltersInfo()[0].filterParaIndex[0], 8.0f * r, 1e-3);
    view->sliderFilter()->setFloatValue(5.0f);
    view->onFilterSlider();
    const FilterRecords records = view->backgroundFiltersInfo();
    ASSERT_EQ(records.size(), 1u);  // the same stage, updated
    EXPECT_NEAR(records[0].filterParaIndex[0], 5.0f * r, 1e-3);  // about 10.19
}

TEST_F(ResultView, BackgroundFiltersStackAndNullClearsThem) {
    openPhoto(rampImage(80, 60));
    loadBackground(writeImage(QStringLiteral("bg.png"), rampImage(400, 300)));
    const QImage discOnly = view->filteredBackground();
    choose(view->filterPopBtn(), 2, &ShowImageView::onFilter);   // Gaussian Blur
    choose(view->filterPopBtn(), 15, &ShowImageView::onFilter);  // Mono
    FilterRecords records = view->backgroundFiltersInfo();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].filterIndex, 1);
    EXPECT_EQ(records[2].filterIndex, 14);
    EXPECT_EQ(records[2].filterParaCount, 0);
    EXPECT_FALSE(view->filterParaPopBtn()->isEnabled());
    EXPECT_FALSE(view->sliderFilter()->isEnabled());
    const QColor grey = view->filteredBackground().pixelColor(200, 150);
    EXPECT_NEAR(grey.red(), grey.blue(), 1);

    choose(view->filterPopBtn(), 15, &ShowImageView::onFilter);  // the same again: nothing
    EXPECT_EQ(view->backgroundFiltersInfo().size(), 3u);

    choose(view->filterPopBtn(), 0, &ShowImageView::onFilter);   // Null
    EXPECT_TRUE(view->backgroundFiltersInfo().empty());
    const QColor plain = view->filteredBackground().pixelColor(200, 150);
    const QColor original = rampImage(400, 300).pixelColor(100, 75);  // shown at twice the size
    EXPECT_NEAR(plain.red(), original.red(), 2);
    EXPECT_NEAR(plain.green(), original.green(), 2);
    EXPECT_NE(view->filteredBackground(), discOnly);

    choose(view->filterPopBtn(), 2, &ShowImageView::onFilter);
    EXPECT_EQ(view->backgroundFiltersInfo().size(), 1u);
}

TEST_F(ResultView, MotionBlurParametersSetUpTheSlider) {
    openPhoto(rampImage(80, 60));
    loadBackground(writeImage(QStringLiteral("wide.png"), rampImage(2944, 1000)));  // r = 2
    choose(view->filterPopBtn(), 4, &ShowImageView::onFilter);  // Motion Blur
    view->filterParaPopBtn()->setCurrentIndex(1);                 // Angle
    view->onFilterPara();
    EXPECT_FLOAT_EQ(view->sliderFilter()->minValue(), 0.0f);
    EXPECT_FLOAT_EQ(view->sliderFilter()->maxValue(), 360.0f);
    EXPECT_FLOAT_EQ(view->sliderFilter()->floatValue(), 0.0f);
    view->filterParaPopBtn()->setCurrentIndex(0);                 // Radius
    view->onFilterPara();
    EXPECT_FLOAT_EQ(view->sliderFilter()->maxValue(), 25.0f);   // 50 / 2
}

TEST_F(ResultView, ForegroundChainRestartsWithEveryNewForeground) {
    openPhoto(cutOutImage(100, 80));
    surface.originalHeight = 160;  // reduced by half: r = 2
    choose(view->filterPopBtnForeground(), 2, &ShowImageView::onForegroundFilter);  // Gaussian
    FilterRecords records = view->foregroundFiltersInfo();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].filterParaIndex[0], 20.0f, 1e-4);  // slider 10 (20 / 2) at full size
    EXPECT_FALSE(view->filteredForeground().isNull());
    EXPECT_EQ(view->filteredForeground().size(), QSize(100, 80));

    view->setImage(cutOutImage(100, 80));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->foregroundFiltersInfo().empty());
    EXPECT_EQ(view->filterPopBtnForeground()->currentIndex(), 0);
    EXPECT_FALSE(view->sliderFilterForeground()->isEnabled());
}

TEST_F(ResultView, BackgroundModes) {
    // No photo: the original photo does nothing, a dropped picture asks for a photo first.
    view->onImageBackground();
    EXPECT_EQ(view->getBackgroundMode(), 0);
    view->setBackgroundImageFile(writeImage(QStringLiteral("bg.png"), rampImage(40, 30)));
    EXPECT_EQ(view->getBackgroundMode(), 0);
    auto* alert = view->findChild<QMessageBox*>(QStringLiteral("resultAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Drag-and-drop your image into Velmora."));
    alert->close();
    QCoreApplication::processEvents();

    openPhoto(rampImage(80, 60));
    view->onTransparentBackground();
    EXPECT_EQ(view->getBackgroundMode(), 1);
    view->changeColor(QColor(255, 0, 0, 128));
    EXPECT_EQ(view->getBackgroundMode(), 2);
    EXPECT_EQ(view->backgroundColor(), QColor(255, 0, 0, 128));

    // A damaged picture says so (every refusal: EveryFileGivenAsTheBackgroundIsShownOrToldWhyNot).
    QFile broken(dir.filePath(QStringLiteral("broken.PNG")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG not really");
    broken.close();
    // The reader finds the damage: the alert comes from it, and the colour stays.
    view->setBackgroundImageFile(broken.fileName());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findChild<QMessageBox*>(QStringLiteral("resultAlert")); },
                                kBackgroundReadMs));
    alert = view->findChild<QMessageBox*>(QStringLiteral("resultAlert"));
    EXPECT_EQ(alert->text(), QStringLiteral("Attention"));
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("The picture is likely to be damaged, please import the correct picture."));
    EXPECT_EQ(view->getBackgroundMode(), 2);
    alert->close();
    QCoreApplication::processEvents();

    // The original photo, asked for twice, is loaded once; a reduced photo's
    // full-size file is the one used.
    surface.originalPath = writeImage(QStringLiteral("full.png"), rampImage(160, 120));
    Posts status(QStringLiteral("refreshInfoStatus"));
    view->onImageBackground();
    view->onImageBackground();
    EXPECT_EQ(view->getBackgroundMode(), 3);
    EXPECT_EQ(view->backgroundPath(), surface.originalPath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->filteredBackground().isNull(); }, kBackgroundReadMs));
    EXPECT_EQ(status.texts.count(QStringLiteral("Background Image is being imported.")), 1);
    EXPECT_TRUE(view->filterPopBtn()->isEnabled());

    // A damaged picture chosen over the photo brings the photo back whole:
    // Save takes it again.
    const QImage overPhoto = view->composeImage();
    view->setBackgroundImageFile(broken.fileName());
    EXPECT_TRUE(view->composeImage().isNull());  // while it is read
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findChild<QMessageBox*>(QStringLiteral("resultAlert")); },
                                kBackgroundReadMs));
    view->findChild<QMessageBox*>(QStringLiteral("resultAlert"))->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->getBackgroundMode(), 3);
    EXPECT_EQ(view->backgroundPath(), surface.originalPath);
    EXPECT_EQ(result_test::largestDifference(view->composeImage(), overPhoto), 0);

    // Leaving the image modes disables the background filter controls.
    view->onTransparentBackground();
    EXPECT_FALSE(view->filterPopBtn()->isEnabled());
    EXPECT_FALSE(view->sliderFilter()->isEnabled());
}

// Whatever file is given as the background (by Image... or a drop), it is
// shown, read by its content whatever its name, or the user is told why
// not; the background before then stays, and nothing is written or removed
// beside the file.
TEST_F(ResultView, EveryFileGivenAsTheBackgroundIsShownOrToldWhyNot) {
    openPhoto(rampImage(80, 60));
    const QString before = writeImage(QStringLiteral("before.png"), rampImage(40, 30).mirrored(true, false));
    ASSERT_NO_FATAL_FAILURE(loadBackground(before));
    ASSERT_EQ(view->getBackgroundMode(), ShowImageView::BackgroundImageFile);
    const QImage composedBefore = view->composeImage();
    ASSERT_FALSE(composedBefore.isNull());

    QDir given(dir.filePath(QStringLiteral("given")));
    ASSERT_TRUE(given.mkpath(QStringLiteral(".")));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        rampImage(20, 10).save(&buffer, "PNG");
    }
    enum class Kind { File, Missing, Folder, Locked };
    const struct {
        const char* name;
        const char* fileName;
        QByteArray bytes;
        Kind kind;
        int told;
        const char* says;
    } cases[] = {
        {"a PPM", "scan.ppm", other_format::ppm(), Kind::File, kPhotoOtherFormat, "format"},
        {"a TGA", "render.tga", other_format::tga(), Kind::File, kPhotoOtherFormat, "format"},
        {"a text file", "notes.txt", "hello, not a picture", Kind::File, kPhotoOtherFormat, "format"},
        {"an empty file", "empty.png", QByteArray(), Kind::File, kPhotoEmpty, "empty"},
        {"a damaged PNG", "broken.png", "\x89PNG\r\n\x1a\n not really", Kind::File, kPhotoUnreadable, "damaged"},
        {"a missing file", "gone.png", QByteArray(), Kind::Missing, kPhotoMissing, "could not be found"},
        {"a folder", "album.png", QByteArray(), Kind::Folder, kPhotoIsFolder, "folder"},
        {"a file that may not be read", "locked.png", png, Kind::Locked, kPhotoNoAccess, "permission"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == Kind::Locked && geteuid() == 0)
            continue;  // permissions do not hold for the superuser
        const QString path = given.filePath(QString::fromLatin1(c.fileName));
        if (c.kind == Kind::Folder) {
            ASSERT_TRUE(given.mkpath(QString::fromLatin1(c.fileName)));
        } else if (c.kind != Kind::Missing) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(c.bytes), c.bytes.size());
            file.close();
            if (c.kind == Kind::Locked) {
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
            }
        }
        const QStringList listed = given.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        view->setBackgroundImageFile(path);
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (alert = view->findChild<QMessageBox*>(QStringLiteral("resultAlert"))) != nullptr; },
            kBackgroundReadMs));
        EXPECT_EQ(alert->text(), QStringLiteral("Attention"));
        EXPECT_EQ(alert->informativeText(), photoImportErrorText(c.told));
        EXPECT_TRUE(alert->informativeText().contains(QLatin1String(c.says))) << alert->informativeText().toStdString();
        if (c.told == kPhotoOtherFormat) {
            EXPECT_FALSE(alert->informativeText().contains(QStringLiteral("damaged")));
        }
        alert->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(view->findChild<QMessageBox*>(QStringLiteral("resultAlert")), nullptr);
        EXPECT_FALSE(view->isReadingBackground());
        EXPECT_EQ(view->getBackgroundMode(), ShowImageView::BackgroundImageFile);
        EXPECT_EQ(view->backgroundPath(), before);
        EXPECT_EQ(result_test::largestDifference(view->composeImage(), composedBefore), 0);
        EXPECT_EQ(given.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), listed);
    }

    // A picture read by its content is taken whatever its name.
    QImage green(40, 30, QImage::Format_RGB32);
    green.fill(QColor(12, 200, 99));
    const QString named = given.filePath(QStringLiteral("exported.dat"));
    ASSERT_TRUE(green.save(named, "PNG"));
    view->setBackgroundImageFile(named);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isReadingBackground(); }, kBackgroundReadMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->findChild<QMessageBox*>(QStringLiteral("resultAlert")), nullptr);
    EXPECT_EQ(view->backgroundPath(), named);
    const QImage shown = view->filteredBackground();
    ASSERT_FALSE(shown.isNull());
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_NEAR(middle.red(), 12, 2);
    EXPECT_NEAR(middle.green(), 200, 2);
    EXPECT_NEAR(middle.blue(), 99, 2);
}

// The "Photo" background reads the full-size photo off the main thread: the
// window answers while the file is still coming (here a pipe whose writer
// waits until the main thread has run again).
// The photo behind the cut-out is a pipe: its reader blocks until release()
// lets the writer send a 160 x 120 PNG.
class SlowPhoto {
public:
    explicit SlowPhoto(const QString& path) : m_path(path) {
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        rampImage(160, 120).save(&buffer, "PNG");
        m_made = mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this, path] {
                // A read stopped part way closes its end: the write then fails
                // instead of ending the test program.
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
                QFile pipe(path);
                if (!pipe.open(QIODevice::WriteOnly) || m_abandoned)  // waits for the reader
                    return;
                opened = true;
                const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!m_released && std::chrono::steady_clock::now() < bound)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                releasedInTime = m_released.load();
                pipe.write(m_png);
            });
    }
    ~SlowPhoto() { release(); }
    bool made() const { return m_made; }
    bool readerCame() { return QTest::qWaitFor([&] { return opened.load(); }, 30000); }
    // Never hangs: when no reader came, a reader end opened here lets the
    // writer's open return, and the writer then leaves without writing.
    void release() {
        m_released = true;
        if (!m_writer.joinable())
            return;
        int reader = -1;
        if (!opened) {
            m_abandoned = true;
            reader = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        }
        m_writer.join();
        if (reader >= 0)
            ::close(reader);
    }

    std::atomic<bool> opened{false}, releasedInTime{false};

private:
    QString m_path;
    QByteArray m_png;
    bool m_made = false;
    std::atomic<bool> m_released{false}, m_abandoned{false};
    std::thread m_writer;
};

// A chosen file on a slow disk: a 160 x 120 PNG whose read is held, where the
// user's file is opened, until release() (a pipe would not be read at all).
// The hook keeps what it reads alive: a read may reach it as it is removed.
class SlowChosenFile {
public:
    explicit SlowChosenFile(const QString& path) : m_held(std::make_shared<Held>()) {
        m_made = rampImage(160, 120).save(path, "PNG");
        velmora::setUserFileOpenHook([held = m_held, file = QFile::encodeName(path).toStdString()](
                                         const std::string& opening) {
            if (opening != file)
                return;
            ++held->inside;
            held->opened = true;
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!held->released && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            held->releasedInTime = held->released.load();
            --held->inside;
        });
    }
    ~SlowChosenFile() {
        release();
        velmora::setUserFileOpenHook(nullptr);
    }
    bool made() const { return m_made; }
    bool readerCame() { return QTest::qWaitFor([&] { return m_held->opened.load(); }, 30000); }
    // Returns once the held read has gone on.
    void release() {
        m_held->released = true;
        while (m_held->inside > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bool releasedInTime() const { return m_held->releasedInTime; }

private:
    struct Held {
        std::atomic<bool> opened{false}, released{false}, releasedInTime{false};
        std::atomic<int> inside{0};
    };
    std::shared_ptr<Held> m_held;
    bool m_made = false;
};

TEST_F(ResultView, ThePhotoBackgroundIsReadWhileTheWindowAnswers) {
    openPhoto(rampImage(80, 60));
    surface.originalPath = dir.filePath(QStringLiteral("full.png"));
    SlowPhoto photo(surface.originalPath);
    ASSERT_TRUE(photo.made());
    view->onImageBackground();
    const bool readerCame = photo.readerCame();
    photo.release();
    ASSERT_TRUE(readerCame);
    EXPECT_TRUE(photo.releasedInTime);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->filteredBackground().isNull(); }, kBackgroundReadMs));
    EXPECT_EQ(view->bgImageRect(), QRectF(0, 0, 160, 120));
}

// A new import lets the old photo's files go while its "Photo" background
// is still being read: the read holds them until it is done.
TEST_F(ResultView, ABackgroundReadHoldsThePhotosFilesUntilItIsDone) {
    openPhoto(rampImage(80, 60));
    surface.originalPath = dir.filePath(QStringLiteral("full.png"));
    surface.files = std::make_shared<int>();
    const std::weak_ptr<const void> files = surface.files;
    SlowPhoto photo(surface.originalPath);
    ASSERT_TRUE(photo.made());
    view->onImageBackground();
    ASSERT_TRUE(photo.readerCame());
    view->onTransparentBackground();
    surface.files.reset();
    EXPECT_FALSE(files.expired());
    photo.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return files.expired(); }, kBackgroundReadMs));
}

// Another background chosen, or a new photo imported (which turns the view
// transparent), while the photo is still being read: the late read is dropped.
class ResultViewLeavesPhoto : public ResultView, public ::testing::WithParamInterface<int> {};

TEST_P(ResultViewLeavesPhoto, ALateReadDoesNotComeBack) {
    openPhoto(rampImage(80, 60));
    surface.originalPath = dir.filePath(QStringLiteral("full.png"));
    SlowPhoto photo(surface.originalPath);
    ASSERT_TRUE(photo.made());
    Posts status(QStringLiteral("refreshInfoStatus"));
    view->onImageBackground();
    ASSERT_TRUE(photo.readerCame());
    const int chosen = GetParam();
    if (chosen == ShowImageView::BackgroundColor)
        view->changeColor(Qt::darkCyan);
    else
        view->onTransparentBackground();
    photo.release();
    // Long enough for the read and its answer, had it not been dropped.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !view->filteredBackground().isNull(); }, 1500));
    EXPECT_EQ(view->getBackgroundMode(), chosen);
    EXPECT_FALSE(view->filterPopBtn()->isEnabled());
    EXPECT_FALSE(view->sliderFilter()->isEnabled());
    EXPECT_FALSE(view->filterParaPopBtn()->isEnabled());
    EXPECT_EQ(status.texts, (QStringList{QStringLiteral("Background Image is being imported."), QString()}));
}

INSTANTIATE_TEST_SUITE_P(Choices, ResultViewLeavesPhoto,
                         ::testing::Values(int(ShowImageView::BackgroundTransparent), int(ShowImageView::BackgroundColor)));

// An image file chosen as the background is read by the reader alone: the
// window answers while the file is still coming, and another background
// chosen meanwhile (at once, or after Transparent) shows without waiting for
// the first one's reader.
struct SlowChoice {
    const char* label;
    bool another;       // another image is chosen while the first is read
    bool transparent;   // ... after Transparent
};

void PrintTo(const SlowChoice& c, std::ostream* os) { *os << c.label; }

class ResultViewSlowImage : public ResultView, public ::testing::WithParamInterface<SlowChoice> {};

TEST_P(ResultViewSlowImage, TheFileIsReadWhileTheWindowAnswers) {
    const SlowChoice& choice = GetParam();
    openPhoto(rampImage(80, 60));
    const QString slowPath = dir.filePath(QStringLiteral("slow.png"));
    SlowChosenFile slow(slowPath);
    ASSERT_TRUE(slow.made());
    view->setBackgroundImageFile(slowPath);
    const bool readerCame = slow.readerCame();
    QRectF expected(0, 0, 160, 120);
    QString path = slowPath;
    if (choice.another && readerCame) {
        if (choice.transparent)
            view->onTransparentBackground();
        path = writeImage(QStringLiteral("other.png"), rampImage(300, 500));
        view->setBackgroundImageFile(path);
        expected = QRectF(0, 0, 300, 500);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->bgImageRect() == expected; }, kBackgroundReadMs))
            << "the other background shows while the first file is still coming";
    }
    slow.release();
    ASSERT_TRUE(readerCame);
    EXPECT_TRUE(slow.releasedInTime());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->bgImageRect() == expected; }, kBackgroundReadMs));
    QTest::qWait(300);  // a replaced read's late answer is dropped
    EXPECT_EQ(view->bgImageRect(), expected);
    EXPECT_EQ(view->backgroundPath(), path);
    EXPECT_EQ(view->getBackgroundMode(), ShowImageView::BackgroundImageFile);
}

const SlowChoice kSlowChoices[] = {
    {"Chosen", false, false},
    {"AnotherChosenMeanwhile", true, false},
    {"TransparentThenAnother", true, true},
};

INSTANTIATE_TEST_SUITE_P(Choices, ResultViewSlowImage, ::testing::ValuesIn(kSlowChoices),
                         [](const auto& info) { return std::string(info.param.label); });

// The backgrounds a view shows, in order, as it shows them: each file's name
// and picture size.
class ShownBackgrounds {
public:
    explicit ShownBackgrounds(const ShowImageView& view) {
        velmora::NotificationCenter::defaultCenter().addObserver(
            this, QStringLiteral("refreshInfoStatus"), nullptr, [this, &view](const velmora::Notification& n) {
                // A background shown ends the import's status, its file set.
                const QString name = QFileInfo(view.backgroundFile()).fileName();
                if (!n.userInfo.value(QStringLiteral("object")).toString().isEmpty() || name.isEmpty())
                    return;
                const QSizeF size = view.bgImageRect().size();
                const QString entry = QStringLiteral("%1 %2x%3").arg(name).arg(size.width()).arg(size.height());
                if (list.isEmpty() || list.back() != entry)
                    list << entry;
            });
    }
    ~ShownBackgrounds() { velmora::NotificationCenter::defaultCenter().removeObserver(this); }
    QStringList list;
};

// A background replaced while it is read shows the newer file, and never
// the older, however the reader's threads served reads before: the file
// chosen first is a pipe that sends its picture only once the others show.
struct Replacement {
    const char* label;
    bool shownBefore;  // another file was read and shown before the pipe
    int others;        // files chosen, each once the one before shows, while the pipe is read
};

void PrintTo(const Replacement& r, std::ostream* os) { *os << r.label; }

class ResultViewReplacedRead : public ResultView, public ::testing::WithParamInterface<Replacement> {};

TEST_P(ResultViewReplacedRead, ShowsTheNewerFileAndNeverTheOlder) {
    const Replacement& replacement = GetParam();
    openPhoto(rampImage(80, 60));
    ShownBackgrounds shown(*view);
    QStringList expected;
    QString last;
    auto choose = [&](const QString& name, const QImage& image) {
        last = writeImage(name, image);
        view->setBackgroundImageFile(last);
        expected << QStringLiteral("%1 %2x%3").arg(name).arg(image.width()).arg(image.height());
        return QTest::qWaitFor([&] { return shown.list == expected; }, kBackgroundReadMs);
    };
    if (replacement.shownBefore) {
        ASSERT_TRUE(choose(QStringLiteral("before.png"), rampImage(200, 100)));
    }
    const QString slowPath = dir.filePath(QStringLiteral("slow.png"));
    SlowChosenFile slow(slowPath);
    ASSERT_TRUE(slow.made());
    view->setBackgroundImageFile(slowPath);
    const bool readerCame = slow.readerCame();
    // Neither square nor the other's mirror image or transpose.
    const QImage others[] = {rampImage(300, 500), rampImage(420, 140).mirrored(true, false)};
    for (int i = 0; readerCame && i < replacement.others; ++i)
        EXPECT_TRUE(choose(QStringLiteral("other%1.png").arg(i), others[i]))
            << "shown so far: " << shown.list.join(QStringLiteral(", ")).toStdString();
    slow.release();
    ASSERT_TRUE(readerCame);
    EXPECT_TRUE(slow.releasedInTime());
    QTest::qWait(500);  // long enough for the held read to answer, had it not been dropped
    EXPECT_EQ(shown.list.join(QStringLiteral(", ")).toStdString(), expected.join(QStringLiteral(", ")).toStdString());
    EXPECT_EQ(view->backgroundPath().toStdString(), last.toStdString());
    EXPECT_FALSE(view->isReadingBackground());
}

const Replacement kReplacements[] = {
    {"Replaced", false, 1},
    {"ReplacedTwice", false, 2},
    {"ReplacedAfterAnotherShowed", true, 1},
};

INSTANTIATE_TEST_SUITE_P(Reads, ResultViewReplacedRead, ::testing::ValuesIn(kReplacements),
                         [](const auto& info) { return std::string(info.param.label); });

// Save and Copy pressed right after a background was chosen, before it is
// read: they say to wait and write nothing, rather than mixing the new
// background's file with the old one's pixels and place. Once read, the
// working-size and full-size saves are what a view that only ever had the new
// background writes.
struct BackgroundChange {
    const char* label;
    bool fromImage;  // an image background is shown before
    bool toPhoto;    // the photo is chosen, else another image
};

void PrintTo(const BackgroundChange& c, std::ostream* os) { *os << c.label; }

class ResultViewBackgroundChange : public ResultView, public ::testing::WithParamInterface<BackgroundChange> {};

TEST_P(ResultViewBackgroundChange, SaveAndCopyWaitForTheNewBackground) {
    const BackgroundChange& change = GetParam();
    const QString wait = QStringLiteral("The background image is being imported. Please wait a moment.");
    // A 400 x 300 corner cut-out off the centre, of a 1600 x 1200 photo.
    surface.cutOut = result_test::cornerCutOut(dir.filePath(QStringLiteral("full.png")), 1600, 1200);
    auto prepare = [&](ShowImageView& v) {
        v.setImage(result_test::cornerCutOutImage(400, 300));
        v.setImageSize(QSizeF(400, 300));
        v.changeImageRect(QRectF(120, 170, 400, 300));
        v.onTransparentBackground();
        QCoreApplication::processEvents();
    };
    auto choose = [&](ShowImageView& v) {
        if (change.toPhoto)
            v.onImageBackground();
        else
            v.setBackgroundImageFile(writeImage(QStringLiteral("second.png"), rampImage(1200, 400).mirrored(true, false)));
    };
    auto saveFullSize = [&](ShowImageView& v, const QString& name, QString* error) {
        SaveOutcome outcome = SaveOutcome::Written;
        std::thread worker([&] { outcome = v.saveOriginalImage(dir.filePath(name), error); });
        worker.join();
        return outcome;
    };
    openPhoto(result_test::cornerCutOutImage(400, 300));
    surface.originalPath = surface.cutOut->photoPath();
    surface.originalWidth = 1600;
    surface.originalHeight = 1200;

    // What a view that only ever had the new background shows and saves.
    ShowImageView fresh;
    fresh.resize(800, 600);
    QResizeEvent resized(QSize(800, 600), QSize());
    QCoreApplication::sendEvent(&fresh, &resized);
    fresh.setScribbleView(&surface);
    prepare(fresh);
    choose(fresh);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fresh.filteredBackground().isNull(); }, kBackgroundReadMs));
    const QImage freshComposed = fresh.composeImage();
    ASSERT_FALSE(freshComposed.isNull());
    ASSERT_EQ(saveFullSize(fresh, QStringLiteral("fresh-full.png"), nullptr), SaveOutcome::Written);

    prepare(*view);
    if (change.fromImage)
        loadBackground(writeImage(QStringLiteral("first.png"), rampImage(900, 500)));
    Posts status(QStringLiteral("refreshInfoStatus"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    const QImage shownBefore = rendered();
    choose(*view);

    // At once: the view shows what it showed, and nothing is composed, saved
    // or copied.
    EXPECT_EQ(result_test::largestDifference(rendered(), shownBefore), 0);
    const QImage atOnce = view->composeImage();
    QString workingError, fullError;
    const SaveOutcome working = view->saveImage(dir.filePath(QStringLiteral("working.png")), &workingError);
    const bool copied = view->copyToClipboard();
    const SaveOutcome full = saveFullSize(*view, QStringLiteral("full-size.png"), &fullError);

    ASSERT_TRUE(QTest::qWaitFor([&] { return status.texts.size() >= 2 && status.texts.last().isEmpty(); },
                                kBackgroundReadMs));
    const QImage settled = view->composeImage();
    ASSERT_FALSE(settled.isNull());
    EXPECT_TRUE(atOnce.isNull()) << "composed at once, " << result_test::largestDifference(atOnce, settled)
                                 << " off the settled result";
    EXPECT_EQ(working, SaveOutcome::Failed);
    EXPECT_EQ(workingError.toStdString(), wait.toStdString());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("working.png"))));
    EXPECT_FALSE(copied);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    EXPECT_EQ(full, SaveOutcome::Failed);
    EXPECT_EQ(fullError.toStdString(), wait.toStdString());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("full-size.png"))));

    // Once read: the new background alone.
    EXPECT_LE(result_test::largestDifference(settled, freshComposed), 1);
    ASSERT_EQ(view->saveImage(dir.filePath(QStringLiteral("working.png"))), SaveOutcome::Written);
    EXPECT_LE(result_test::largestDifference(QImage(dir.filePath(QStringLiteral("working.png"))), freshComposed), 1);
    ASSERT_EQ(saveFullSize(*view, QStringLiteral("full-size.png"), nullptr), SaveOutcome::Written);
    EXPECT_LE(result_test::largestDifference(QImage(dir.filePath(QStringLiteral("full-size.png"))),
                                             QImage(dir.filePath(QStringLiteral("fresh-full.png")))),
              1);
    EXPECT_TRUE(view->copyToClipboard());
    EXPECT_LE(result_test::largestDifference(clipboard->image(), freshComposed), 1);
}

const BackgroundChange kBackgroundChanges[] = {
    {"FromTransparencyToAnImage", false, false},
    {"FromAnImageToAnother", true, false},
    {"FromAnImageToThePhoto", true, true},
};

INSTANTIATE_TEST_SUITE_P(Changes, ResultViewBackgroundChange, ::testing::ValuesIn(kBackgroundChanges),
                         [](const auto& info) { return std::string(info.param.label); });

// A background chosen with "Image..." that another program rewrites (the
// same size with other pixels, or another shape) or removes once it shows:
// the window keeps what it read, and the working-size save, the copy and the
// full-size save keep writing just that, as they did before the change.
struct FileChange {
    const char* label;
    QSize size;  // the file's new size; empty: the file is removed
};

void PrintTo(const FileChange& c, std::ostream* os) { *os << c.label; }

class ResultViewFileChange : public ResultView, public ::testing::WithParamInterface<FileChange> {};

TEST_P(ResultViewFileChange, SavesKeepWritingWhatTheWindowShows) {
    const FileChange& change = GetParam();
    // A 400 x 300 corner cut-out off the centre, of a 1600 x 1200 photo.
    surface.cutOut = result_test::cornerCutOut(dir.filePath(QStringLiteral("full.png")), 1600, 1200);
    openPhoto(result_test::cornerCutOutImage(400, 300));
    surface.originalPath = surface.cutOut->photoPath();
    surface.originalWidth = 1600;
    surface.originalHeight = 1200;
    view->changeImageRect(QRectF(120, 170, 400, 300));
    const QString chosen = writeImage(QStringLiteral("chosen.png"), rampImage(900, 500));
    loadBackground(chosen);

    struct Saved {
        QImage shown, working, copied, full;
    };
    auto saveAll = [&](const QString& tag) {
        Saved saved;
        saved.shown = rendered();
        const QString working = dir.filePath(tag + QStringLiteral("-working.png"));
        QString error;
        EXPECT_EQ(view->saveImage(working, &error), SaveOutcome::Written) << error.toStdString();
        saved.working = QImage(working);
        EXPECT_TRUE(view->copyToClipboard());
        saved.copied = QGuiApplication::clipboard()->image();
        const QString full = dir.filePath(tag + QStringLiteral("-full.png"));
        SaveOutcome outcome = SaveOutcome::Failed;
        error.clear();
        std::thread worker([&] { outcome = view->saveOriginalImage(full, &error); });
        worker.join();
        EXPECT_EQ(outcome, SaveOutcome::Written) << error.toStdString();
        saved.full = QImage(full);
        return saved;
    };
    const Saved before = saveAll(QStringLiteral("before"));
    ASSERT_EQ(before.working.size(), QSize(900, 500));
    ASSERT_EQ(before.full.size(), QSize(900, 500));

    if (change.size.isEmpty()) {
        ASSERT_TRUE(QFile::remove(chosen));
    } else {
        // Rewritten in place, as an editor saving over it does.
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(rampImage(change.size.width(), change.size.height()).mirrored(true, false).save(&file, "PNG"));
    }
    const Saved after = saveAll(QStringLiteral("after"));
    velmora::test::saveArtefact(after.full, QStringLiteral("background-changed-%1-full.png").arg(change.label));
    EXPECT_EQ(result_test::largestDifference(after.shown, before.shown), 0);
    EXPECT_EQ(result_test::largestDifference(after.working, before.working), 0);
    EXPECT_EQ(result_test::largestDifference(after.copied, before.copied), 0);
    EXPECT_EQ(result_test::largestDifference(after.full, before.full), 0);

    // The view's own copy goes once the background is no longer shown.
    const QString copy = view->backgroundFile();
    EXPECT_NE(copy, chosen);
    EXPECT_TRUE(QFileInfo::exists(copy));
    view->onTransparentBackground();
    EXPECT_FALSE(QFileInfo::exists(copy));
}

const FileChange kFileChanges[] = {
    {"OtherPixels", QSize(900, 500)},
    {"OtherShape", QSize(500, 900)},
    {"Removed", QSize()},
};

INSTANTIATE_TEST_SUITE_P(Changes, ResultViewFileChange, ::testing::ValuesIn(kFileChanges),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ResultView, CutAlgorithmSelector) {
    Posts changes(QStringLiteral("changeTrimap"));
    view->onCutAlgorithmSwitch(501);  // no photo: nothing
    EXPECT_EQ(view->getImageCutAlgorithm(), 0);
    EXPECT_TRUE(changes.texts.isEmpty());

    surface.scale = 0.5f;
    view->setImageCutAlgorithm(2);
    EXPECT_TRUE(changes.texts.isEmpty());
    EXPECT_TRUE(view->cutAlgorithmButton(502)->isChecked());
    view->cutAlgorithmButton(501)->click();
    EXPECT_EQ(view->getImageCutAlgorithm(), 1);
    EXPECT_TRUE(view->cutAlgorithmButton(501)->isChecked());
    EXPECT_FALSE(view->cutAlgorithmButton(502)->isChecked());
    view->onCutAlgorithmSwitch(501);  // the selected one again still cuts again
    EXPECT_EQ(changes.texts.size(), 2);

    view->hideCutAlgorithm(true);
    EXPECT_TRUE(view->viewCutAlgorithm()->isHidden());
    view->hideCutAlgorithm(false);
    EXPECT_FALSE(view->viewCutAlgorithm()->isHidden());
}

TEST_F(ResultView, NothingIsDrawnWithoutAForeground) {
    view->changeImageRect(QRectF(10, 100, 300, 200));
    view->setBackgroundColor(Qt::blue);
    for (int mode : {0, 1, 2, 3, 4}) {
        view->setBackgroundMode(mode);
        const QImage image = rendered();
        int painted = 0;
        for (int y = 0; y < 600 - ShowImageView::kControlStripHeight; ++y)
            for (int x = 0; x < 800; ++x)
                painted += image.pixelColor(x, y).alpha() != 0;
        EXPECT_EQ(painted, 0) << "mode " << mode;
    }
}

TEST_F(ResultView, CheckerboardIsAnchoredToTheView) {
    QImage clear(25, 14, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    view->setImage(clear);
    view->changeImageRect(QRectF(3.5, 7.2, 25, 14));
    view->onTransparentBackground();
    const QImage image = rendered();
    // y up: row r of the view's picture is y = 600 - 1 - r.
    auto at = [&](int x, int y) { return image.pixel(x, 600 - 1 - y); };
    const QRgb grey = QColor::fromRgbF(0.859f, 0.859f, 0.859f).rgba();
    EXPECT_EQ(at(13, 7), grey);   // (13, 7): 0 + 1 odd
    EXPECT_EQ(at(22, 16), grey);
    EXPECT_EQ(qAlpha(at(3, 7)), 0);  // (3, 7): even, left unpainted
    EXPECT_EQ(at(3, 17), grey);   // second row, 4 high (trunc(21.2 - 17))
    EXPECT_EQ(at(3, 20), grey);
    EXPECT_EQ(qAlpha(at(3, 21)), 0);
    EXPECT_EQ(at(27, 17), grey);  // last column 5 wide (trunc(28.5 - 23))
    EXPECT_EQ(qAlpha(at(28, 17)), 0);
    EXPECT_EQ(qAlpha(at(23, 7)), 0);
}

TEST_F(ResultView, MouseAndWheelGoToTheSurfaceAtTheSamePlace) {
    surface.resize(800, 500);  // shorter: the same point counted from the bottom
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(10, 520));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(30, 540));
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.get(), &wheel);
    ASSERT_EQ(surface.events.size(), 3u);
    EXPECT_EQ(surface.events[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(surface.events[0].position, QPointF(10, 420));
    EXPECT_EQ(surface.events[1].type, QEvent::MouseButtonRelease);
    EXPECT_EQ(surface.events[1].position, QPointF(30, 440));
    EXPECT_EQ(surface.events[2].type, QEvent::Wheel);
}

TEST_F(ResultView, CopyAndSaveNeedACutOut) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    EXPECT_FALSE(view->copyToClipboard());
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    const QString path = dir.filePath(QStringLiteral("cut.png"));
    EXPECT_EQ(view->saveImage(path), SaveOutcome::NothingToSave);
    EXPECT_EQ(view->saveOriginalImage(path), SaveOutcome::NothingToSave);
    EXPECT_FALSE(QFile::exists(path));

    openPhoto(cutOutImage(120, 80));
    view->onTransparentBackground();
    EXPECT_TRUE(view->copyToClipboard());
    const QImage copied = clipboard->image();
    ASSERT_EQ(copied.size(), QSize(120, 80));
    EXPECT_EQ(copied.pixelColor(60, 40), QColor(20, 180, 60));
    EXPECT_EQ(view->saveImage(path), SaveOutcome::Written);
    EXPECT_EQ(QImage(path).size(), QSize(120, 80));
}

TEST_F(ResultView, CancelledFullSizeSaveLeavesNoFile) {
    openPhoto(cutOutImage(120, 80));
    surface.cutOut = result_test::discCutOut(dir.filePath(QStringLiteral("full.png")), 2400, 1600);
    surface.originalWidth = 2400;
    surface.originalHeight = 1600;
    view->onTransparentBackground();
    const QString path = dir.filePath(QStringLiteral("cut.tiff"));
    view->cancelDrawFiltersInThread(true);
    SaveOutcome outcome = SaveOutcome::Written;
    std::thread worker([&] { outcome = view->saveOriginalImage(path); });
    worker.join();
    EXPECT_EQ(outcome, SaveOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.tiff*"), QStringLiteral("*cut*")}, QDir::Files).size(), 0);


    view->cancelDrawFiltersInThread(false);
    QString error;
    worker = std::thread([&] { outcome = view->saveOriginalImage(path, &error); });
    worker.join();
    EXPECT_EQ(outcome, SaveOutcome::Written) << error.toStdString();
    EXPECT_EQ(QImage(path).size(), QSize(2400, 1600));
}

}  // namespace

namespace {

// Counts the pixels of image that are not fully opaque.
int notOpaque(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(row[x]) != 255;
    }
    return count;
}

// The photo (with the blur every new background starts with) and a colour are
// opaque backgrounds: whatever the cut-out, the saved picture has no
// see-through pixel, at the working size as at the full size.
TEST_F(ResultView, OverAnOpaqueBackgroundTheSavedPictureIsOpaqueToItsEdges) {
    openPhoto(cutOutImage(300, 200));
    const QString photo = writeImage(QStringLiteral("ramp.png"), rampImage(300, 200));
    surface.imagePath = photo;
    view->changeImageRect(QRectF(250, 200, 300, 200));
    const QString path = dir.filePath(QStringLiteral("cut.png"));
    auto savedAt = [&](bool fullSize) {
        EXPECT_EQ(fullSize ? view->saveOriginalImage(path) : view->saveImage(path), SaveOutcome::Written);
        return QImage(path);
    };

    view->onImageBackground();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->filteredBackground().isNull(); }, kBackgroundReadMs));
    ASSERT_EQ(view->backgroundFiltersInfo().size(), 1u);  // Disc Blur
    EXPECT_EQ(notOpaque(savedAt(false)), 0) << "photo, working size";
    view->changeColor(QColor(10, 20, 30));
    EXPECT_EQ(notOpaque(savedAt(false)), 0) << "colour, working size";

    // A reduced photo saved at full size over itself.
    surface.cutOut = result_test::discCutOut(dir.filePath(QStringLiteral("full.png")), 3000, 2000);
    surface.originalPath = surface.cutOut->photoPath();
    surface.originalWidth = 3000;
    surface.originalHeight = 2000;
    EXPECT_EQ(notOpaque(savedAt(true)), 0) << "colour, full size";
    view->onImageBackground();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->bgImageRect().width() == 1472; }, kBackgroundReadMs));
    const QImage saved = savedAt(true);
    EXPECT_EQ(saved.size(), QSize(3000, 2000));
    EXPECT_EQ(notOpaque(saved), 0) << "photo, full size";
}

}  // namespace
