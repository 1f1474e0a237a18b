// The full-size save of a reduced photo through the surface's worker and the
// result view, as the workspace wires them: request 5, then the composition
// and the file on the worker.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QResizeEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

#include "ResultExport.h"
#include "ResultViewFixture.h"
#include "ScribbleView.h"
#include "ShowImageView.h"
#include "WidgetFixture.h"
#include "WorkspaceFixture.h"

using namespace workspace_test;
using namespace workspace_notifications;
using result_test::artefactPath;

static void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace {

// A JPEG whose stored pixels are turned: an EXIF block with only the
// orientation tag goes right after the start-of-image marker.
QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation) {
    QByteArray exif("\xFF\xE1\x00\x22" "Exif\x00\x00", 10);
    // Little-endian TIFF header, one IFD entry: tag 0x0112, SHORT, count 1.
    exif += QByteArray("II\x2A\x00\x08\x00\x00\x00" "\x01\x00" "\x12\x01\x03\x00\x01\x00\x00\x00", 18);
    exif += char(orientation & 0xFF);
    exif += char(orientation >> 8);
    exif += QByteArray("\x00\x00" "\x00\x00\x00\x00", 6);
    return jpeg.left(2) + exif + jpeg.mid(2);
}

class FullSizeSave : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::test::guiApplication();
        ASSERT_TRUE(dir.isValid());
        view = std::make_unique<ShowImageView>();
        view->resize(800, 600);
        // Never shown: the size the worker's save reads comes with this event.
        QResizeEvent resized(QSize(800, 600), QSize());
        QCoreApplication::sendEvent(view.get(), &resized);
        surface = std::make_unique<ScribbleView>();
        surface->resize(800, 600);
        surface->setShowImageView(view.get());
        view->setScribbleView(surface.get());
        // The workspace view's part: the announced save composes and writes.
        velmora::NotificationCenter::defaultCenter().addObserver(
            this, kSaveOriginalImage, nullptr, [this](const velmora::Notification&) {
                SaveProgress progress;
                progress.stepDone = [this](SavePhase, int, int) { onStep(); };
                outcome = view->saveOriginalImage(target, nullptr, &progress);
            });
    }
    void TearDown() override {
        surface.reset();
        velmora::NotificationCenter::defaultCenter().removeObserver(this);
    }
    bool drained() {
        for (int i = 0; i < 3; ++i) {
            surface->waitUntilWorkerDrained();
            QCoreApplication::processEvents();
        }
        return surface->isEndThreadStatus();
    }
    // Opens the photo and cuts with the default rectangle.
    void openAndCut(const QString& photo) {
        ASSERT_EQ(surface->importImage(photo), 0);
        surface->setVelmoraMode(1);
        surface->cutWithScribble();
        ASSERT_TRUE(pumpUntil([&] { return surface->hasTrimapMask(); }));
        ASSERT_TRUE(drained());
    }
    virtual void onStep() { ++steps; }

    QTemporaryDir dir;
    std::unique_ptr<ShowImageView> view;
    std::unique_ptr<ScribbleView> surface;
    QString target;
    std::atomic<SaveOutcome> outcome{SaveOutcome::Failed};
    std::atomic<int> steps{0};
};

}  // namespace

// A phone photo stored 2000 x 1000 and turned a quarter (EXIF 6): the
// "Photo" background is shown upright and the full-size save is 1000 x 2000,
// with the photo and the cut-out where the screen shows them.
TEST_F(FullSizeSave, AnExifTurnedPhotoIsSavedUpright) {
    // Stored: the warm disc at (1300, 500), a red block in the top-left
    // corner; shown turned clockwise: the disc at (499, 1300), the block top right.
    QImage stored(2000, 1000, QImage::Format_RGB32);
    stored.fill(QColor(30, 60, 140));
    {
        QPainter painter(&stored);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(235, 190, 40));
        painter.drawEllipse(QPointF(1300, 500), 300, 300);
        painter.fillRect(QRect(0, 0, 150, 150), QColor(220, 20, 20));
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(stored.save(&buffer, "JPEG", 95));
    }
    const QString photo = dir.filePath(QStringLiteral("phone.jpg"));
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(withOrientation(jpeg, 6));
    }
    openAndCut(photo);
    ASSERT_EQ(surface->imageWidth(), 736);  // shown 1000 x 2000, reduced
    ASSERT_EQ(surface->imageHeight(), 1472);

    // The photo as background, inverted, so the cut-out (the photo's own
    // colours) and the background tell apart.
    view->onImageBackground();
    ASSERT_TRUE(pumpUntil([&] { return !view->filteredBackground().isNull(); }));
    EXPECT_EQ(view->bgImageRect(), QRectF(0, 0, 736, 1472));  // upright
    view->filterPopBtn()->setCurrentIndex(0);
    view->onFilter();
    view->filterPopBtn()->setCurrentIndex(10);  // Color Invert
    view->onFilter();
    // On the screen the photo lies where the background does.
    view->changeImageRect(view->scaleBgImageRect());

    target = dir.filePath(QStringLiteral("phone_cut.png"));
    surface->sharemattingOriginalPath();
    ASSERT_TRUE(drained());
    ASSERT_EQ(outcome.load(), SaveOutcome::Written);
    const QImage saved(target);
    ASSERT_EQ(saved.size(), QSize(1000, 2000));
    // The block, inverted, top right; the ground inverted at the bottom left.
    const QColor block = saved.pixelColor(940, 60), ground = saved.pixelColor(60, 1940);
    EXPECT_LT(block.red(), 80);
    EXPECT_GT(block.green(), 180);
    EXPECT_GT(ground.red(), 180);
    // The cut-out in the photo's own colours over the disc.
    const QColor disc = saved.pixelColor(499, 1300);
    EXPECT_NEAR(disc.red(), 235, 12);
    EXPECT_NEAR(disc.green(), 190, 12);
    EXPECT_LT(disc.blue(), 80);
}

namespace {

// Holds the worker at the first step of a save until its stop is raised, so
// the stop always lands in the middle of the composition.
class StoppedSave : public FullSizeSave {
protected:
    void onStep() override {
        if (++steps != 1) return;
        held = true;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!view->drawFiltersCancelled() && std::chrono::steady_clock::now() < bound)
            std::this_thread::yield();
    }
    void startSave() {
        held = false;
        steps = 0;
        outcome = SaveOutcome::Failed;
        surface->sharemattingOriginalPath();
        ASSERT_TRUE(pumpUntil([&] { return held.load(); }));
    }
    std::atomic<bool> held{false};
};

}  // namespace

// Cancelling (Cancel, quitting), stopping (a new action) or closing the
// window while the full-size request composes: the work ends there, nothing
// is written, and nothing the main thread reaches is freed under it (the
// sanitizer builds run this).
TEST_F(StoppedSave, StoppingDuringTheFullSizeRequestEndsItAndWritesNothing) {
    QImage big = discPhoto(2400, 1600);
    const QString photo = dir.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(big.save(photo));
    openAndCut(photo);
    target = dir.filePath(QStringLiteral("big_cut.png"));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    // Cancel waits until the worker is idle.
    startSave();
    surface->cancelCutOutImageThread();
    EXPECT_TRUE(surface->isEndThreadStatus());
    EXPECT_EQ(outcome.load(), SaveOutcome::Cancelled);
    const int afterCancel = steps;
    ASSERT_TRUE(drained());
    EXPECT_EQ(steps.load(), afterCancel);  // no step after the cancel returned

    // A stop does not wait; the request ends on its own.
    startSave();
    velmora::NotificationCenter::defaultCenter().post(kStopCutOutThread);
    ASSERT_TRUE(drained());
    EXPECT_EQ(outcome.load(), SaveOutcome::Cancelled);

    // Closing: the surface goes while its worker composes.
    startSave();
    surface.reset();
    EXPECT_EQ(outcome.load(), SaveOutcome::Cancelled);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);  // no file, no temporary file
}

// A Cancel that lands just as the worker takes the save's request, before
// the request has started: the save ends there and writes nothing.
TEST_F(FullSizeSave, ACancelAsTheRequestIsTakenIsNotUndone) {
    const QString photo = dir.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(discPhoto(2400, 1600).save(photo));
    openAndCut(photo);
    target = dir.filePath(QStringLiteral("big_cut.png"));
    std::atomic<bool> held{false};
    surface->setRequestTakenHook([&](const std::atomic<bool>& stop) {
        held = true;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!stop.load() && std::chrono::steady_clock::now() < bound)
            std::this_thread::yield();
    });
    surface->sharemattingOriginalPath();
    ASSERT_TRUE(pumpUntil([&] { return held.load(); }));
    surface->cancelCutOutImageThread();
    EXPECT_TRUE(surface->isEndThreadStatus());
    surface->setRequestTakenHook({});
    ASSERT_TRUE(drained());
    EXPECT_NE(outcome.load(), SaveOutcome::Written);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(steps.load(), 0);
}

namespace {

using result_test::largestDifference;

class PlacedSave : public FullSizeSave {
protected:
    // Places the cut-out on the result view so the save draws it at
    // (left, top) top-down in output pixels, height rows tall, over an output
    // of outputSize that fills the shown background.
    void place(QSize outputSize, double left, double top, double height) {
        const QRectF shown = view->scaleBgImageRect();
        const double kx = outputSize.width() / shown.width(), ky = outputSize.height() / shown.height();
        const QSize cutOut(surface->imageOriginalWidth(), surface->imageOriginalHeight());
        const double width = height * cutOut.width() / cutOut.height();
        view->changeImageRect(QRectF(shown.x() + left / kx, shown.y() + (outputSize.height() - top - height) / ky,
                                     width / kx, height / kx));
    }
    QImage save(const QString& name) {
        target = dir.filePath(name);
        outcome = SaveOutcome::Failed;
        surface->sharemattingOriginalPath();
        EXPECT_TRUE(drained());
        EXPECT_EQ(outcome.load(), SaveOutcome::Written) << name.toStdString();
        return QImage(target);
    }
};

}  // namespace

// A tall photo whose subject sits off-centre, stored as JPEG (read a window
// of rows at a time) and as PNG with the same pixels (read whole): wherever
// the cut-out is placed, the two saves agree within the JPEG decoders'
// rounding, and neither fails.
TEST_F(PlacedSave, AJpegPhotoSavesAsTheSamePixelsStoredAsPng) {
    const workspace_test::SubjectPhoto subject{800, 6000};
    const QString jpeg = dir.filePath(QStringLiteral("tall.jpg"));
    ASSERT_TRUE(subject.image().save(jpeg, "JPEG", 95));
    const QString png = dir.filePath(QStringLiteral("tall.png"));
    ASSERT_TRUE(QImage(jpeg).save(png));
    // A tall background file, darker towards the bottom.
    const QString tallBackground = dir.filePath(QStringLiteral("background.png"));
    ASSERT_TRUE(result_test::rampImage(600, 8000).save(tallBackground));

    QImage saved[2][2];  // [photo file][placement]
    for (int file = 0; file < 2; ++file) {
        openAndCut(file == 0 ? jpeg : png);
        ASSERT_EQ(surface->imageOriginalHeight(), 6000);
        // Shown small in the lower half of the tall background: the bands
        // above it draw nothing.
        view->setBackgroundImageFile(tallBackground);
        ASSERT_TRUE(pumpUntil([&] { return view->bgImageRect().width() == 110; }));  // 600 x 8000 reduced
        place(QSize(600, 8000), 150, 4300, 3000);
        saved[file][0] = save(QStringLiteral("low%1.png").arg(file));
        // Over the photo, zoomed twice with its lower half in view: the
        // cut-out's rows lie half the photo away from the background's.
        view->onImageBackground();
        ASSERT_TRUE(pumpUntil([&] { return view->bgImageRect().width() == 196; }));  // 800 x 6000 reduced
        place(QSize(800, 6000), -250, -6000, 12000);
        saved[file][1] = save(QStringLiteral("zoomed%1.png").arg(file));
    }
    saved[0][0].save(artefactPath("save-low-cut-out-jpeg.png"));
    EXPECT_LE(largestDifference(saved[0][0], saved[1][0]), 3) << "small, low on a tall background";
    EXPECT_LE(largestDifference(saved[0][1], saved[1][1]), 3) << "zoomed over the photo";
    // The PNG's saves are whole: the subject's disc where it was placed.
    const QPointF disc = subject.centre() / 2.0 + QPointF(150, 4300);
    EXPECT_GT(qGreen(saved[1][0].pixel(disc.toPoint())), 150);  // the warm subject, not the ramp's blue-grey
    EXPECT_LT(qBlue(saved[1][0].pixel(disc.toPoint())), 80);
}

// The cut-out saved over the photo it was made from: later saves read the
// photo as it was opened, so the cut-out is not matted a second time and the
// "Photo" background is still the photo.
TEST_F(PlacedSave, SavingOverThePhotoLeavesLaterSavesAsTheyWere) {
    const QString photo = dir.filePath(QStringLiteral("subject.png"));
    ASSERT_TRUE((workspace_test::SubjectPhoto{2400, 1600}.image().save(photo)));
    openAndCut(photo);
    const QImage first = save(QStringLiteral("first.png"));
    save(QStringLiteral("subject.png"));
    EXPECT_EQ(largestDifference(save(QStringLiteral("again.png")), first), 0);

    view->onImageBackground();
    ASSERT_TRUE(pumpUntil([&] { return view->bgImageRect().width() == 1472; }));
    view->changeImageRect(view->scaleBgImageRect());
    const QImage overPhoto = save(QStringLiteral("over-photo.png"));
    ASSERT_EQ(overPhoto.size(), QSize(2400, 1600));
    int seeThrough = 0;
    for (int y = 0; y < overPhoto.height(); y += 3)
        for (int x = 0; x < overPhoto.width(); x += 3)
            seeThrough += qAlpha(overPhoto.pixel(x, y)) != 255;
    EXPECT_EQ(seeThrough, 0);
}
