#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <random>

#include "FullSizeCutOut.h"
#include "MatteManager.h"
#include "PhotoImport.h"
#include "SmallDisk.h"
#include "ScribbleView.h"
#include "WidgetFixture.h"
#include "WorkspaceFixture.h"

using namespace workspace_test;
using namespace workspace_notifications;

namespace {

// A surface without a canvas: the requests, the matting and the routing run
// as in the application; the layers read back empty (no marks).
class SurfaceRequests : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::test::guiApplication();
        ASSERT_TRUE(dir.isValid());
        surface = std::make_unique<ScribbleView>();
        surface->resize(600, 500);
    }
    void TearDown() override { surface.reset(); }

    QString photo(const QString& name, int w, int h) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(discPhoto(w, h).save(path));
        return path;
    }
    bool drained() {
        surface->waitUntilWorkerDrained();
        // Hand-overs queued by the last request may queue more work.
        QCoreApplication::processEvents();
        surface->waitUntilWorkerDrained();
        QCoreApplication::processEvents();
        return surface->isEndThreadStatus();
    }

    QTemporaryDir dir;
    std::unique_ptr<ScribbleView> surface;
};

}  // namespace

TEST_F(SurfaceRequests, ACutRunsThenMattesOnItsOwnMaskInOrder) {
    const SubjectPhoto subject{240, 160};
    const QString path = dir.filePath("subject.png");
    ASSERT_TRUE(subject.image().save(path));
    ASSERT_EQ(surface->importImage(path), 0);
    surface->setVelmoraMode(1);
    // An off-centre rectangle around the subject (without a marker the
    // surface cuts in the rectangle it holds).
    const QRectF frame = subject.frame(16);
    const CutRect rect{std::floor(frame.x()), std::floor(frame.y()), std::floor(frame.width()),
                       std::floor(frame.height())};
    surface->setCutRectInImage(rect);
    NotificationLog log;
    surface->cutWithScribble();
    ASSERT_TRUE(pumpUntil([&] { return log.count(kDisplayMattImage) >= 2 && surface->isEndThreadStatus(); }));
    ASSERT_TRUE(drained());
    EXPECT_EQ(log.words(),
              (std::vector<std::string>{"status:The object is being cut out.", kDisplayMattImage, kRefreshTrimapMask,
                                        "status:", "status:Fine-tuning is in processing.", kDisplayMattImage,
                                        "status:"}));
    for (const auto& e : log.entries()) EXPECT_FALSE(e.onMainThread) << e.name;
    EXPECT_EQ(surface->cutRectInImage(), rect);
    // The mask was stored on the main thread, at the working size, the right
    // way up: the subject foreground, everything outside the rectangle
    // background.
    const std::vector<unsigned char>& mask = surface->trimapMask();
    ASSERT_EQ(mask.size(), 240u * 160u);
    auto maskAt = [&](int x, int y) { return mask[static_cast<size_t>(y) * 240 + x]; };
    const SubjectPhoto::Agreement cut = subject.sample(
        6, 2, [&](int x, int y) { return maskAt(x, y) == 255; }, [&](int x, int y) { return maskAt(x, y) == 0; },
        [&](int x, int y) { return !frame.adjusted(-3, -3, 3, 3).contains(x, y); });
    EXPECT_GT(cut.subject, 0.95);
    EXPECT_EQ(cut.ground, 1.0);
    // The working-size result keeps the subject and drops the ground.
    const QImage matte = log.lastImage();
    ASSERT_EQ(matte.size(), QSize(240, 160));
    const SubjectPhoto::Agreement agreement = subject.agreement(matte);
    EXPECT_GT(agreement.subject, 0.95);
    EXPECT_GT(agreement.ground, 0.95);
}

TEST_F(SurfaceRequests, AMaskThatArrivesAfterAStopIsKeptButStartsNoMatting) {
    ASSERT_EQ(surface->importImage(photo("disc.png", 240, 160)), 0);
    surface->setVelmoraMode(1);
    NotificationLog log;
    surface->cutWithScribble();
    // The worker has handed the mask over; the main loop has not run yet.
    while (log.masksSeen.load() == 0) std::this_thread::yield();
    surface->stopCutOutImageThread();
    ASSERT_TRUE(drained());
    EXPECT_TRUE(surface->hasTrimapMask());
    for (const auto& w : log.words()) EXPECT_NE(w, "status:Fine-tuning is in processing.");
    EXPECT_EQ(log.words().back(), "status:");
}

TEST_F(SurfaceRequests, AStoppedCutLeavesTheWorkerIdleWithTheEmptyStatus) {
    ASSERT_EQ(surface->importImage(photo("disc.png", 240, 160)), 0);
    surface->setVelmoraMode(1);
    for (int i = 0; i < 20; ++i) {
        NotificationLog log;
        surface->cutWithScribble();
        surface->stopCutOutImageThread();
        ASSERT_TRUE(drained());
        if (!log.words().empty()) {
            EXPECT_EQ(log.words().back(), "status:");
        }
        EXPECT_TRUE(surface->isEndThreadStatus());
    }
    // Cancelling while a cut runs waits for it; cancelling an idle worker returns at once.
    surface->cutWithScribble();
    EXPECT_EQ(surface->cancelCutOutImageThread(), 0);
    EXPECT_TRUE(surface->isEndThreadStatus());
    EXPECT_EQ(surface->cancelCutOutImageThread(), 0);
}

TEST_F(SurfaceRequests, RequestsWithoutAPhotoOnlyPostTheirStatus) {
    NotificationLog log;
    surface->cutWithScribble();
    ASSERT_TRUE(drained());
    EXPECT_EQ(log.words(), (std::vector<std::string>{"status:The object is being cut out.", "status:"}));
}

// Without a canvas the trimap reads back empty: nothing known on either side
// is not matted (a matte of it would be half transparent everywhere); the
// photo is shown uncut at once, with no working-size pass after it.
TEST_F(SurfaceRequests, AnEmptyTrimapShowsThePhotoUncutWithoutAWorkingSizePass) {
    ASSERT_EQ(surface->importImage(photo("disc.png", 240, 160)), 0);
    NotificationLog log;
    surface->sharedMattingWithTrimp(true);
    ASSERT_TRUE(drained());
    EXPECT_EQ(log.words(),
              (std::vector<std::string>{"status:The object is being cut out.", kDisplayMattImage, "status:"}));
    const QImage shown = log.lastImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(240, 160));
    const QImage photo = discPhoto(240, 160).convertToFormat(QImage::Format_ARGB32);
    for (const QPoint p : {QPoint(3, 5), QPoint(120, 80), QPoint(230, 150)}) {
        EXPECT_EQ(qAlpha(shown.pixel(p)), 255) << p.x() << "," << p.y();
        EXPECT_EQ(shown.pixel(p), photo.pixel(p)) << p.x() << "," << p.y();
    }
}

TEST_F(SurfaceRequests, ImportReducesALargePhotoIntoAPrivateCopy) {
    const QString big = photo("large photo.png", 2000, 1500);
    const qint64 before = QFileInfo(big).size();
    ASSERT_EQ(surface->importImage(big), 0);
    EXPECT_EQ(surface->imageWidth(), 1472);
    EXPECT_EQ(surface->imageHeight(), 1104);
    EXPECT_EQ(surface->imageOriginalWidth(), 2000);
    // The full-size photo is read from a copy of the file as it was opened.
    const QString original = surface->imageFileOriginalPath();
    EXPECT_TRUE(original.startsWith(surface->temporaryFolder()));
    EXPECT_EQ(QFileInfo(original).fileName(), QFileInfo(big).fileName());
    QFile opened(original), file(big);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly) && file.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), file.readAll());
    const QString working = surface->getImageFilePath();
    EXPECT_NE(working, big);
    EXPECT_TRUE(working.startsWith(surface->temporaryFolder()));
    EXPECT_EQ(QFileInfo(working).fileName(), QFileInfo(big).fileName());
    EXPECT_EQ(QImage(working).size(), QSize(1472, 1104));
    EXPECT_EQ(QFileInfo(big).size(), before);
    EXPECT_EQ(QFileInfo(QFileInfo(surface->temporaryFolder()).path()).permissions() & 0077, 0);

    // A photo that needs no reduction is worked on from a copy too.
    const QString own = photo("edge.png", 1472, 900);
    ASSERT_EQ(surface->importImage(own), 0);
    EXPECT_TRUE(surface->getImageFilePath().startsWith(surface->temporaryFolder()));
    EXPECT_EQ(QFileInfo(surface->getImageFilePath()).fileName(), QStringLiteral("edge.png"));
    EXPECT_EQ(QImage(surface->getImageFilePath()), QImage(own));
    EXPECT_TRUE(surface->imageFileOriginalPath().isEmpty());
}

TEST_F(SurfaceRequests, ABadPhotoLeavesTheCurrentPhotoAndItsMarks) {
    const QString good = photo("disc.png", 240, 160);
    ASSERT_EQ(surface->importImage(good), 0);
    surface->setVelmoraMode(1);
    surface->cutWithScribble();
    ASSERT_TRUE(pumpUntil([&] { return surface->hasTrimapMask(); }));
    ASSERT_TRUE(drained());
    const CutRect rect = surface->cutRectInImage();

    QFile empty(dir.filePath("empty.jpg"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\nthis is not a picture");
    broken.close();
    EXPECT_EQ(surface->importImage(empty.fileName()), kPhotoEmpty);
    EXPECT_EQ(surface->importImage(broken.fileName()), kPhotoUnreadable);
    EXPECT_EQ(surface->importImage(dir.filePath("missing.png")), kPhotoMissing);

    EXPECT_EQ(QFileInfo(surface->getImageFilePath()).fileName(), QStringLiteral("disc.png"));
    EXPECT_EQ(surface->getVelmoraMode(), 1);
    EXPECT_EQ(surface->cutRectInImage(), rect);
    EXPECT_TRUE(surface->hasTrimapMask());
}

TEST_F(SurfaceRequests, AFullSizeRequestPreparesTheCutOutAndASecondSaveReusesIt) {
    // Reduced to 1472 x 92: small enough to matte quickly.
    ASSERT_EQ(surface->importImage(photo("strip.png", 1600, 100)), 0);
    ASSERT_EQ(surface->imageWidth(), 1472);
    surface->setVelmoraMode(1);
    surface->cutWithScribble();
    ASSERT_TRUE(pumpUntil([&] { return surface->hasTrimapMask(); }));
    ASSERT_TRUE(drained());

    NotificationLog log;
    surface->sharemattingOriginalPath();
    ASSERT_TRUE(drained());
    EXPECT_EQ(log.count(kSaveOriginalImage), 1);
    EXPECT_EQ(log.count(kDisplayMattImage), 0);  // nothing full-size goes to the screen
    const std::shared_ptr<const FullSizeCutOut> cutOut = surface->fullSizeCutOut();
    ASSERT_TRUE(cutOut);
    EXPECT_EQ(cutOut->size(), QSize(1600, 100));
    EXPECT_EQ(cutOut->photoPath(), surface->imageFileOriginalPath());
    // No full-size intermediate: the private folder holds the reduced copy
    // and the photo as it was opened, nothing else.
    EXPECT_EQ(filesUnder(surface->temporaryFolder()).size(), 2);

    log.clear();
    surface->sharemattingOriginalPath();
    ASSERT_TRUE(drained());
    EXPECT_EQ(log.count(kSaveOriginalImage), 1);
    EXPECT_EQ(surface->fullSizeCutOut(), cutOut);  // nothing changed: the same cut-out

    // A new matting makes the next save take the matte again.
    surface->sharedMattingWithCutMask();
    ASSERT_TRUE(drained());
    surface->sharemattingOriginalPath();
    ASSERT_TRUE(drained());
    EXPECT_NE(surface->fullSizeCutOut(), cutOut);
}

// An import's copies go once a newer import has replaced it: the private
// folder holds the current photo's files alone however often photos come.
TEST_F(SurfaceRequests, RepeatedImportsKeepOnlyTheCurrentPhotosCopies) {
    const QString photos[] = {photo("first.png", 2000, 1500), photo("second.png", 1500, 1800)};
    for (int round = 0; round < 4; ++round)
        for (const QString& path : photos) {
            ASSERT_EQ(surface->importImage(path), 0);
            const QString name = QFileInfo(path).fileName();
            const QStringList files = filesUnder(surface->temporaryFolder());
            ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
            EXPECT_TRUE(files[0].endsWith("/" + name) && files[1].endsWith("/working/" + name))
                << files.join(' ').toStdString();
        }
}

// A full-size save reads the photo's copy from the cut-out it holds: a newer
// import lets the copy go only once the save has let go of it.
TEST_F(SurfaceRequests, APhotosCopyStaysWhileASaveStillReadsIt) {
    ASSERT_EQ(surface->importImage(photo("strip.png", 1600, 100)), 0);
    surface->setVelmoraMode(1);
    surface->cutWithScribble();
    ASSERT_TRUE(pumpUntil([&] { return surface->hasTrimapMask(); }));
    ASSERT_TRUE(drained());
    surface->sharemattingOriginalPath();
    ASSERT_TRUE(drained());
    std::shared_ptr<const FullSizeCutOut> saving = surface->fullSizeCutOut();
    ASSERT_TRUE(saving);
    const QString original = saving->photoPath();

    ASSERT_EQ(surface->importImage(photo("disc.png", 240, 160)), 0);
    EXPECT_TRUE(QFileInfo::exists(original));
    EXPECT_EQ(QImage(original).size(), QSize(1600, 100));
    saving.reset();
    EXPECT_FALSE(QFileInfo::exists(original));
    EXPECT_EQ(filesUnder(surface->temporaryFolder()).size(), 1);
}

// With no room for its copies an import says so, leaves none of them and
// keeps the current photo.
TEST_F(SurfaceRequests, AnImportWithoutRoomForItsCopiesSaysSoAndLeavesNothing) {
    const QString copies = QDir(surface->ensureTemporaryFolder()).filePath(QStringLiteral("PhotoImage_Resize"));
    velmora::test::SmallDisk disk(QFile::encodeName(copies).toStdString());
    if (!disk.ok()) GTEST_SKIP() << disk.why();
    ASSERT_EQ(surface->importImage(photo("disc.png", 240, 160)), 0);
    const QStringList kept = filesUnder(copies);
    const QString large = photo("large.png", 1600, 1200);
    // Room for the photo's bytes but not its working copy, for part of them, none.
    const size_t bytes = QFileInfo(large).size();
    for (size_t left : {bytes + 4096, bytes / 2, size_t(0)}) {
        SCOPED_TRACE(left);
        disk.fillTo(left);
        EXPECT_EQ(surface->importImage(large), kPhotoNotStored);
        EXPECT_TRUE(surface->importProblem().contains("No space left on device"))
            << surface->importProblem().toStdString();
        EXPECT_EQ(QFileInfo(surface->getImageFilePath()).fileName(), QStringLiteral("disc.png"));
        EXPECT_EQ(filesUnder(copies).filter(QRegularExpression("^(?!filler-)")), kept);
    }
}

// Cuts, matting, stops and cancels in random order while the worker hands
// masks and texts over: the main thread never hangs on the worker.
TEST_F(SurfaceRequests, SurvivesACancelStormOnTheRealHandOvers) {
    ASSERT_EQ(surface->importImage(photo("small.png", 120, 80)), 0);
    surface->setVelmoraMode(1);
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> action(0, 5);
    for (int i = 0; i < 1000; ++i) {
        switch (action(random)) {
        case 0:
            surface->cutWithScribble();
            break;
        case 1:
            surface->sharedMattingWithTrimp(true);
            break;
        case 2:
            surface->stopCutOutImageThread();
            break;
        case 3:
            surface->cancelCutOutImageThread();
            EXPECT_TRUE(surface->isEndThreadStatus());
            break;
        default:
            QCoreApplication::processEvents();
            break;
        }
    }
    surface->cancelCutOutImageThread();
    EXPECT_TRUE(surface->isEndThreadStatus());
    ASSERT_TRUE(drained());
}
