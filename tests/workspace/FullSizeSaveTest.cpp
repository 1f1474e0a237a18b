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
#include "ScribbleView.h"
#include "ShowImageView.h"
#include "WidgetFixture.h"
#include "WorkspaceFixture.h"

using namespace workspace_test;
using namespace workspace_notifications;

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
