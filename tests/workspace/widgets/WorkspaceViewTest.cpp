// The workspace view's tools and state rules, the rectangle marker's
// handles, the help and sample windows, and damaged or unreadable photos
// opened through the open panel, on the real views.
#include <gtest/gtest.h>

#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <fcntl.h>
#include <linux/capability.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cmath>
#include <mutex>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "CorvaneView.h"
#include "CutOutScenario.h"
#include "DialogProvider.h"
#include "MyCustomButton.h"
#include "NQHelpWindowController.h"
#include "NQSampleWindowController.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "PhotoImport.h"
#include "RectangleMarkerView.h"
#include "ResultFloatSlider.h"
#include "ScribbleView.h"
#include "Settings.h"
#include "SmallDisk.h"
#include "TestArtefacts.h"
#include "ShowImageView.h"
#include "WidgetFixture.h"
#include "WorkspaceResources.h"

using namespace workspace_test;
using namespace workspace_notifications;

namespace {

// Takes from the calling thread the power of root to read any file, so that
// a file's permissions apply to it as to anyone else; given back at the end.
class FilePermissionsApply {
public:
    FilePermissionsApply() {
        if (syscall(SYS_capget, &m_header, m_saved) != 0) return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FilePermissionsApply() {
        if (m_changed) syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

// A GIF whose logical screen is 49174 x 32893 and whose one frame is 2 x 2.
QByteArray gifWithAVastScreen() {
    QByteArray gif("GIF89a");
    gif.append("\x16\xC0\x7D\x80\x00\x00\x00", 7);                // screen, no colour table
    gif.append("\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x80", 10);   // the frame, 2 colours of its own
    gif.append("\x00\x00\x00\xFF\xFF\xFF", 6);
    gif.append("\x02\x03\x84\xA1\x00\x00\x3B", 7);                // four pixels of colour 0
    return gif;
}

// A workspace view without a canvas in a window of its own, a photo of a
// disc opened through the scripted open panel.
class WorkspaceView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { velmora::test::widgetApplication(); }
    void SetUp() override {
        velmora::setSettingBool(QStringLiteral("hideSampleWindow"), true);
        window.resize(1200, 760);
        // A menu bar like the shell's: application, Edit, ..., Window, Help.
        for (const char* title : {"Velmora", "Edit", "Document", "Window", "Help"}) window.menuBar()->addMenu(title);
        window.setCentralWidget(view = new CorvaneView());
        view->setParentWindow(&window);
        ASSERT_TRUE(velmora::test::showAndWait(window));
        auto provider = std::make_unique<velmora::ScriptedDialogProvider>();
        dialogs = provider.get();
        velmora::DialogProvider::install(std::move(provider));
    }
    void TearDown() override { velmora::DialogProvider::install(nullptr); }

    void openDisc() {
        photo = QString::fromStdString(velmora::test::scratchDir()) + "/Beach.JPG";
        ASSERT_TRUE(discPhoto(480, 320).save(photo, "jpg"));
        dialogs->answers.push_back(photo);
        view->onOpen();
        ASSERT_TRUE(pumpUntil([&] { return view->scribbleView()->getVelmoraMode() == 1; }, 20000));
    }
    QAbstractButton* button(int tag) { return dynamic_cast<QAbstractButton*>(view->viewWithTag(tag)); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QString::fromStdString(velmora::test::scratchDir()) + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // Opens the photo through the open panel; the alert it gave, once the
    // import has run.
    QString openPhoto(const QString& path) {
        dialogs->answers.push_back(path);
        view->onOpen();
        pumpUntil([&] { return !view->lastAlertText().isEmpty() || imported(); }, 20000);
        pumpUntil([&] { return !view->lastAlertText().isEmpty(); }, 500);
        return view->lastAlertText();
    }
    bool imported() { return view->scribbleView()->getVelmoraMode() == 1; }
    // The worker idle for a whole second: a cut that ends queues the
    // matting, so one idle moment between the two is not the end.
    bool workerSettles(int boundMs) {
        QElapsedTimer idle;
        return pumpUntil([&] {
            if (!view->scribbleView()->isEndThreadStatus() || !view->showImageView()->hasForeground()) {
                idle.invalidate();
                return false;
            }
            if (!idle.isValid()) idle.start();
            return idle.elapsed() >= 1000;
        }, boundMs);
    }

    QMainWindow window;
    CorvaneView* view = nullptr;
    velmora::ScriptedDialogProvider* dialogs = nullptr;
    QString photo;
};

}  // namespace

TEST_F(WorkspaceView, ToolsFollowTheModes) {
    // Mode 0: only the commands that bring a photo in.
    EXPECT_TRUE(view->helpShown());
    for (int tag : {200, 201, 202, 203, 204}) EXPECT_FALSE(view->viewWithTag(tag)->isEnabled()) << tag;
    EXPECT_FALSE(view->menuAction("Save...")->isEnabled());
    EXPECT_FALSE(view->menuAction("Undo")->isEnabled());
    EXPECT_TRUE(view->menuAction("Open...")->isEnabled());
    view->keyDown("b");
    EXPECT_EQ(view->scribbleView()->getPaintStatus(), 0);

    openDisc();
    // Mode 1: rectangle, marker and its move tool, foreground brush.
    EXPECT_FALSE(view->helpShown());
    EXPECT_EQ(view->titleText(), "Velmora - Beach.JPG");
    for (int tag : {200, 201, 202, 203, 204}) EXPECT_TRUE(view->viewWithTag(tag)->isEnabled()) << tag;
    EXPECT_TRUE(view->rectangleMarkerView()->isVisible());
    EXPECT_FALSE(view->knnCheckBox()->isVisible());
    EXPECT_FALSE(view->viewWithTag(300)->isVisible());
    EXPECT_TRUE(view->viewWithTag(304)->isVisible());
    EXPECT_EQ(view->scribbleView()->getPaintStatus(), 2);
    EXPECT_TRUE(view->modeHint().startsWith("Select a target:"));
    EXPECT_FALSE(view->menuAction("Undo")->isEnabled());  // nothing painted yet

    // Save needs a result.
    ASSERT_TRUE(pumpUntil([&] { return view->showImageView()->hasForeground(); }, 20000));
    view->updateCommandStates();
    EXPECT_TRUE(view->menuAction("Save...")->isEnabled());

    // The rectangle tool again only stops the cut.
    view->onRectangle(button(200));
    EXPECT_EQ(view->scribbleView()->getVelmoraMode(), 1);

    // Mode 2: KNN ticked, eraser, marker hidden.
    view->onTransparent(button(204));
    EXPECT_EQ(view->scribbleView()->getVelmoraMode(), 2);
    EXPECT_TRUE(view->knnCheckBox()->isVisible());
    EXPECT_TRUE(view->knnCheckBox()->isChecked());
    EXPECT_EQ(view->scribbleView()->getPaintStatus(), 4);
    EXPECT_FALSE(view->rectangleMarkerView()->isVisible());
    EXPECT_TRUE(view->viewWithTag(300)->isVisible());
    EXPECT_FALSE(view->viewWithTag(304)->isVisible());
    // The mode's hint stays while the mode lasts: it names the eraser and
    // does not read like the message of running work.
    EXPECT_TRUE(view->modeHint().contains("Eraser"));
    EXPECT_FALSE(view->modeHint().contains("in processing"));
    // The eraser's icon changes, not the marker's handle of the same tag.
    EXPECT_EQ(view->viewWithTag(403)->parentWidget(), view->viewWithTag(203));
    const QImage handleFace = view->rectangleMarkerView()->handle(403)->icon().pixmap(30, 30).toImage();
    EXPECT_EQ(handleFace, view->rectangleMarkerView()->handle(401)->icon().pixmap(30, 30).toImage());
    view->scribbleView()->waitUntilWorkerDrained();
}

TEST_F(WorkspaceView, KeysSwitchBrushesAndSizeWithinTheSlider) {
    openDisc();
    view->keyDown("b");
    EXPECT_EQ(view->scribbleView()->getPaintStatus(), 3);
    view->keyDown("b");
    EXPECT_EQ(view->scribbleView()->getPaintStatus(), 2);
    view->keyDown("e");
    EXPECT_EQ(view->scribbleView()->getPaintStatus(), 4);

    ResultFloatSlider* radius = view->radiusSlider();
    radius->setFloatValue(radius->maxValue());
    view->keyDown("]");
    EXPECT_FLOAT_EQ(radius->floatValue(), radius->maxValue());
    radius->setFloatValue(radius->minValue());
    view->keyDown("[");
    EXPECT_FLOAT_EQ(radius->floatValue(), radius->minValue());
    view->keyDown("]");
    EXPECT_NEAR(radius->floatValue(), radius->minValue() + 0.1f, 1e-4);

    // While a modal window is open no key reaches the tools.
    QDialog modal(&window);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::activeModalWidget() == &modal; }, 5000));
    QTest::keyClick(view, Qt::Key_BracketRight);
    QTest::keyClick(view, Qt::Key_B);
    EXPECT_NEAR(radius->floatValue(), radius->minValue() + 0.1f, 1e-4);
    EXPECT_EQ(view->scribbleView()->getPaintStatus(), 4);
    modal.hide();
    view->scribbleView()->waitUntilWorkerDrained();
}

TEST_F(WorkspaceView, ZoomButtonsStayWithinTheSlider) {
    openDisc();
    ResultFloatSlider* zoom = view->zoomSlider();
    const float fitted = view->scribbleView()->getCanvasScale();
    EXPECT_FLOAT_EQ(zoom->maxValue(), std::max(1.0f, 6 * fitted));
    EXPECT_FLOAT_EQ(zoom->minValue(), std::min(1.0f, fitted / 2));
    // A step past the slider's ends stops at them.
    zoom->setMaxValue(fitted + 0.05f);
    view->onZoomIn();
    EXPECT_FLOAT_EQ(view->lastZoomAsked(), fitted + 0.05f);
    zoom->setMinValue(fitted - 0.05f);
    view->onZoomOut();
    EXPECT_FLOAT_EQ(view->lastZoomAsked(), fitted - 0.05f);
    view->scribbleView()->waitUntilWorkerDrained();
}

TEST(WorkspaceCursor, SmallBrushesGetThePictureCursor) {
    // v = ln 2: 3.97 at zoom 1, 4.03 at zoom 4, both at most 5.
    EXPECT_NEAR(CorvaneView::brushCursorDiameter(std::log(2.0), 1, false), 3.97, 0.01);
    EXPECT_NEAR(CorvaneView::brushCursorDiameter(std::log(2.0), 4, false), 4.03, 0.01);
    EXPECT_GT(CorvaneView::brushCursorDiameter(2.3, 1, true), CorvaneView::brushCursorDiameter(2.3, 1, false));
    velmora::test::widgetApplication();
    const QCursor circle = CorvaneView::cursorSet(20, Qt::green);
    EXPECT_EQ(circle.pixmap().size(), QSize(22, 22));
    EXPECT_EQ(circle.hotSpot(), QPoint(10, 10));
}

TEST_F(WorkspaceView, SaveWritesTheChosenFormatAndReportsFailure) {
    openDisc();
    ASSERT_TRUE(pumpUntil([&] { return view->showImageView()->hasForeground(); }, 20000));
    ASSERT_TRUE(pumpUntil([&] { return view->scribbleView()->isEndThreadStatus(); }, 20000));
    const QString dir = QString::fromStdString(velmora::test::scratchDir());

    // The type chosen in the panel decides the format.
    dialogs->answers.push_back(dir + "/Beach_cut.jpg");
    view->onSave();
    EXPECT_EQ(view->getFileFormat(), "jpg");
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(dir + "/Beach_cut.jpg"); }, 5000));
    EXPECT_EQ(QImageReader(dir + "/Beach_cut.jpg").format(), "jpeg");

    // A save that cannot be written says why; the earlier file is intact.
    const QByteArray before = [&] {
        QFile f(dir + "/Beach_cut.jpg");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(pumpUntil([&] { return view->scribbleView()->isEndThreadStatus(); }, 20000));
    dialogs->answers.push_back(dir + "/no such folder/Beach_cut.png");
    view->onSave();
    ASSERT_TRUE(pumpUntil([&] { return !view->lastAlertText().isEmpty(); }, 5000));
    EXPECT_TRUE(view->lastAlertText().startsWith("The file could not be saved:")) << view->lastAlertText().toStdString();
    EXPECT_FALSE(view->lastAlertText().contains("successfully"));
    QFile after(dir + "/Beach_cut.jpg");
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    for (QMessageBox* box : view->findChildren<QMessageBox*>()) box->close();

    // Cancelling the panel writes nothing.
    view->onSave();
    EXPECT_EQ(dialogs->titles.size(), 4);  // open, two saves, the cancelled one
}

// Save asked for while a photo is being imported, the first one or one that
// replaces a photo, says to wait and opens no save panel.
TEST_F(WorkspaceView, SaveWhileAPhotoIsImportingSaysToWait) {
    const QString wait = QStringLiteral("The image is being imported. Please wait a moment.");
    const QString dir = QString::fromStdString(velmora::test::scratchDir());
    ASSERT_TRUE(discPhoto(300, 300).save(dir + "/Sample.png"));
    QImage trimap(300, 300, QImage::Format_Grayscale8);
    trimap.fill(128);
    ASSERT_TRUE(trimap.save(dir + "/Sample_trimap.png"));
    ASSERT_TRUE(discPhoto(360, 240).save(dir + "/First.png"));
    ASSERT_TRUE(discPhoto(240, 360).save(dir + "/Second.png"));
    // A sample chosen with no photo open comes in without a panel.
    const std::pair<QString, bool> rows[] = {
        {QStringLiteral("Sample.png"), true}, {QStringLiteral("First.png"), false}, {QStringLiteral("Second.png"), false}};
    for (const auto& [name, sample] : rows) {
        SCOPED_TRACE(name.toStdString());
        const qsizetype asked = dialogs->titles.size();
        if (sample) {
            view->openSmaples(dir + "/" + name);
        } else {
            dialogs->answers.push_back(dir + "/" + name);
            view->onOpen();
        }
        dialogs->answers.push_back(dir + "/Early_cut.png");
        view->onSave();
        EXPECT_EQ(view->lastAlertText().toStdString(), wait.toStdString());
        EXPECT_EQ(dialogs->titles.size(), asked + (sample ? 0 : 1)) << "only the open panel was asked";
        for (QMessageBox* box : view->findChildren<QMessageBox*>()) box->close();
        ASSERT_TRUE(pumpUntil([&, name = name, sample = sample] {
            return (sample || imported()) && view->scribbleView()->getImageFilePath().endsWith(name);
        }, 20000));
        ASSERT_TRUE(pumpUntil([&] { return view->scribbleView()->isEndThreadStatus(); }, 20000));
        dialogs->answers.clear();
    }
    EXPECT_FALSE(QFileInfo::exists(dir + "/Early_cut.png"));
}

// Save and Copy pressed while a background chosen with "Image..." is still
// being read say to wait, open no panel and copy nothing; once it is read,
// Save writes the cut-out over it at the background's size.
TEST_F(WorkspaceView, SaveAndCopyWhileABackgroundIsReadSayToWait) {
    const QString wait = QStringLiteral("The background image is being imported. Please wait a moment.");
    const QString dir = QString::fromStdString(velmora::test::scratchDir());
    openDisc();
    ASSERT_TRUE(pumpUntil([&] { return view->showImageView()->hasForeground(); }, 20000));
    ASSERT_TRUE(pumpUntil([&] { return view->scribbleView()->isEndThreadStatus(); }, 20000));
    const QString background = dir + "/Wide.jpg";
    ASSERT_TRUE(discPhoto(1200, 400).save(background, "jpg"));
    QApplication::clipboard()->setText(QStringLiteral("before"));

    auto* imageButton = view->findChild<QPushButton*>(QStringLiteral("imageBackground"));
    ASSERT_NE(imageButton, nullptr);
    dialogs->answers.push_back(background);
    imageButton->click();
    const qsizetype asked = dialogs->titles.size();
    dialogs->answers.push_back(dir + "/Early_cut.png");
    view->onSave();
    EXPECT_EQ(view->lastAlertText().toStdString(), wait.toStdString());
    EXPECT_EQ(dialogs->titles.size(), asked) << "no save panel";
    for (QMessageBox* box : view->findChildren<QMessageBox*>()) box->close();
    view->onCopyToClipboard();
    EXPECT_EQ(view->lastAlertText().toStdString(), wait.toStdString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    for (QMessageBox* box : view->findChildren<QMessageBox*>()) box->close();

    ASSERT_TRUE(pumpUntil([&] { return !view->showImageView()->filteredBackground().isNull(); }, 20000));
    view->onSave();
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(dir + "/Early_cut.png"); }, 30000));
    EXPECT_EQ(QImage(dir + "/Early_cut.png").size(), QSize(1200, 400));
    dialogs->answers.clear();
    view->scribbleView()->waitUntilWorkerDrained();
}

// A background image is read through a copy of the program's own; when that
// copy cannot be made (no room for all of it, or a file the user may not
// read) the user is told why, as for a photo, the background before stays,
// and nothing of the copy is left.
struct CopyProblem {
    const char* label;
    bool noRoom;  // else: no permission to read the file
};

void PrintTo(const CopyProblem& c, std::ostream* os) { *os << c.label; }

class BackgroundCopy : public WorkspaceView, public ::testing::WithParamInterface<CopyProblem> {};

TEST_P(BackgroundCopy, ACopyThatCannotBeMadeIsSaidSoAndTheBackgroundStays) {
    const CopyProblem& problem = GetParam();
    openDisc();
    ASSERT_TRUE(pumpUntil([&] { return view->showImageView()->hasForeground(); }, 20000));
    // Noise, so the file is large beside the room left.
    QImage noise(1200, 400, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + 3 * y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(noise.save(&buffer, "PNG"));
    const QString background = write(QStringLiteral("Noise %1.png").arg(problem.label), png);
    const QString copies = velmora::temporaryDirectory() + QStringLiteral("/Backgrounds");
    ASSERT_TRUE(QDir().mkpath(copies));
    std::unique_ptr<velmora::test::SmallDisk> disk;
    std::unique_ptr<FilePermissionsApply> permissions;
    if (problem.noRoom) {
        disk = std::make_unique<velmora::test::SmallDisk>(QFile::encodeName(copies).toStdString());
        if (!disk->ok()) GTEST_SKIP() << disk->why();
        disk->fillTo(size_t(png.size()) / 2);
    } else {
        ASSERT_EQ(0, chmod(QFile::encodeName(background).constData(), 0));
        permissions = std::make_unique<FilePermissionsApply>();
        const int probe = ::open(QFile::encodeName(background).constData(), O_RDONLY);
        if (probe >= 0) {
            ::close(probe);
            GTEST_SKIP() << "this process reads files whatever their permissions";
        }
    }
    ShowImageView* result = view->showImageView();
    auto* imageButton = view->findChild<QPushButton*>(QStringLiteral("imageBackground"));
    ASSERT_NE(imageButton, nullptr);
    dialogs->answers.push_back(background);
    imageButton->click();
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (alert = result->findChild<QMessageBox*>(QStringLiteral("resultAlert"))); },
                          30000));
    const QString text = alert->informativeText();
    if (problem.noRoom) {
        EXPECT_TRUE(text.startsWith(photoImportErrorText(kPhotoNotStored).chopped(1))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("No space left on device"))) << text.toStdString();
    } else {
        EXPECT_EQ(text.toStdString(), photoImportErrorText(kPhotoNoAccess).toStdString());
    }
    EXPECT_FALSE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
    EXPECT_EQ(result->getBackgroundMode(), ShowImageView::BackgroundTransparent);
    EXPECT_FALSE(result->isReadingBackground());
    EXPECT_EQ(filesUnder(copies).filter(QRegularExpression(QStringLiteral("^(?!filler-)"))), QStringList());
    alert->close();
    permissions.reset();
    chmod(QFile::encodeName(background).constData(), 0644);
}

INSTANTIATE_TEST_SUITE_P(Problems, BackgroundCopy,
                         ::testing::Values(CopyProblem{"NoRoom", true}, CopyProblem{"NoPermission", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Closing the workspace while its "Photo" background is still being read:
// the photo's files go with the workspace's folder only once the read that
// holds them has ended. The photo's copy is made a pipe whose writer sends
// the picture only a while after the close began.
TEST_F(WorkspaceView, ClosingWhileThePhotoBackgroundIsReadRemovesItsFilesOnlyAfterTheRead) {
    openDisc();
    ASSERT_TRUE(workerSettles(60000));
    ScribbleView* surface = view->scribbleView();
    const QString copy = surface->imageFileOriginalPath().isEmpty() ? surface->getImageFilePath()
                                                                     : surface->imageFileOriginalPath();
    const QString workspaceFolder = surface->temporaryFolder();
    const QString photoFolder = QFileInfo(copy).absolutePath();
    ASSERT_TRUE(copy.startsWith(workspaceFolder)) << copy.toStdString();
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_EQ(mkfifo(QFile::encodeName(copy).constData(), 0600), 0);

    std::atomic<bool> opened{false}, closing{false}, abandoned{false};
    std::atomic<int> photoFolderThere{-1};
    std::thread writer([&] {
        // The read stopped by the close may leave its end part way: the
        // write then fails instead of ending the test program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        QFile pipe(copy);
        if (!pipe.open(QIODevice::WriteOnly) || abandoned)  // waits for the reader
            return;
        opened = true;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!closing && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        photoFolderThere = QFileInfo::exists(photoFolder) ? 1 : 0;
        pipe.write(bytes);
    });
    auto* photoButton = view->findChild<QPushButton*>(QStringLiteral("originalBackground"));
    ASSERT_NE(photoButton, nullptr);
    photoButton->click();
    const bool readerCame = pumpUntil([&] { return opened.load(); }, 20000);
    int unblock = -1;
    if (!readerCame) {
        abandoned = true;
        unblock = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_NONBLOCK);
    }
    closing = true;
    delete view;
    view = nullptr;
    writer.join();
    if (unblock >= 0) ::close(unblock);
    ASSERT_TRUE(readerCame);
    EXPECT_EQ(photoFolderThere, 1) << "the photo's files were removed while a read still held them";
    EXPECT_FALSE(QFileInfo::exists(workspaceFolder));
}

// A name chosen without an extension gets the format's: when that file is
// there (here the photo itself, which the panel never asked about), the user
// says first whether to replace it.
TEST_F(WorkspaceView, SavingOverAFileThePanelDidNotAskAboutAsksFirst) {
    const QString dir = QString::fromStdString(velmora::test::scratchDir());
    photo = dir + "/Over.png";
    ASSERT_TRUE(discPhoto(480, 320).save(photo));
    dialogs->answers.push_back(photo);
    view->onOpen();
    ASSERT_TRUE(pumpUntil([&] { return view->showImageView()->hasForeground(); }, 20000));
    ASSERT_TRUE(pumpUntil([&] { return view->scribbleView()->isEndThreadStatus(); }, 20000));
    const auto content = [&] {
        QFile f(photo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = content();
    for (const QString& answer : {QStringLiteral("Cancel"), QStringLiteral("Replace")}) {
        dialogs->answers.push_back(dir + "/Over");
        view->onSave();
        QMessageBox* ask = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            ask = view->findChild<QMessageBox*>(QStringLiteral("replaceAlert"));
            return ask && ask->isVisible();
        }, 5000));
        EXPECT_TRUE(ask->text().contains(QStringLiteral("Over.png"))) << ask->text().toStdString();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : ask->buttons())
            if (b->text() == answer) chosen = b;
        ASSERT_NE(chosen, nullptr);
        chosen->click();
        if (answer == QStringLiteral("Cancel")) {
            QTest::qWait(300);
            EXPECT_EQ(content(), before) << "the photo is kept";
        }
    }
    EXPECT_TRUE(pumpUntil([&] { return content() != before; }, 10000)) << "replaced by the saved picture";

    // Made read-only, the file is refused at once with the reason: no
    // question whose answer could not be kept.
    const QByteArray saved = content();
    ASSERT_EQ(0, ::chmod(QFile::encodeName(photo).constData(), 0444));
    dialogs->answers.push_back(dir + "/Over");
    view->onSave();
    ASSERT_TRUE(pumpUntil([&] {
        QMessageBox* ask = view->findChild<QMessageBox*>(QStringLiteral("replaceAlert"));
        return (ask && ask->isVisible()) || !view->lastAlertText().isEmpty();
    }, 5000));
    QMessageBox* ask = view->findChild<QMessageBox*>(QStringLiteral("replaceAlert"));
    EXPECT_FALSE(ask && ask->isVisible()) << "asked to replace a read-only file";
    if (ask) ask->reject();
    EXPECT_TRUE(view->lastAlertText().endsWith(QStringLiteral("it is read-only"))) << view->lastAlertText().toStdString();
    EXPECT_EQ(content(), saved);
}

// A reduced photo's save shows its steps on the sheet, and the sheet's
// Cancel ends it with nothing written. A named pipe at the chosen name is
// refused at once, before any of the full-size work.
TEST_F(WorkspaceView, BigSaveShowsItsStepsAndCancelStopsIt) {
    const QString dir = QString::fromStdString(velmora::test::scratchDir());
    photo = dir + "/Big.png";
    ASSERT_TRUE(discPhoto(3000, 2200).save(photo));  // reduced; saved in more than one band
    dialogs->answers.push_back(photo);
    view->onOpen();
    ASSERT_TRUE(pumpUntil([&] { return view->scribbleView()->getVelmoraMode() == 1; }, 20000));
    ASSERT_TRUE(pumpUntil([&] { return view->showImageView()->hasForeground(); }, 20000));
    ASSERT_TRUE(pumpUntil([&] { return view->scribbleView()->isEndThreadStatus(); }, 20000));

    // The steps as the worker announces them; optionally held at the first
    // until the save's stop is raised.
    std::mutex mutex;
    std::vector<int> done;
    int total = 0;
    std::atomic<bool> hold{false}, held{false};
    velmora::NotificationCenter::defaultCenter().addObserver(
        &done, kSaveOriginalImageProgress, nullptr, [&](const velmora::Notification& n) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                done.push_back(n.userInfo.value("done").toInt());
                total = n.userInfo.value("total").toInt();
            }
            if (!hold || held.exchange(true)) return;
            const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (!view->showImageView()->drawFiltersCancelled() && std::chrono::steady_clock::now() < bound)
                std::this_thread::yield();
        });
    auto steps = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    };
    auto totalSteps = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return total;
    };

    dialogs->answers.push_back(dir + "/Big_cut.png");
    view->onSave();
    ASSERT_TRUE(pumpUntil([&] {
        return QFileInfo::exists(dir + "/Big_cut.png") && view->saveProgressWindow() &&
               !view->saveProgressWindow()->isVisible();
    }, 120000));
    // Reading, then per band its cut-out, filters, composition and file.
    const int total1 = totalSteps();
    EXPECT_GE(total1, 1 + 2 * 4);
    EXPECT_EQ((total1 - 1) % 4, 0);
    std::vector<int> expected(total1);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(steps(), expected);
    EXPECT_EQ(view->saveProgressValue(), 100);
    EXPECT_EQ(view->saveProgressStep(), "Writing the file (100 %)");
    EXPECT_EQ(QImage(dir + "/Big_cut.png").size(), QSize(3000, 2200));
    EXPECT_TRUE(view->lastAlertText().isEmpty());

    // Held in the middle of the next save, the sheet's Cancel ends it.
    {
        std::lock_guard<std::mutex> lock(mutex);
        done.clear();
    }
    hold = true;
    const QStringList files = QDir(dir).entryList(QDir::Files);
    dialogs->answers.push_back(dir + "/Big_cut2.png");
    view->onSave();
    ASSERT_TRUE(pumpUntil([&] { return held.load() && view->saveProgressValue() > 0; }, 60000));
    ASSERT_TRUE(view->saveProgressWindow()->isVisible());
    EXPECT_EQ(view->saveProgressStep(), QStringLiteral("Reading the photo (%1 %)").arg(100 / total1));
    view->saveProgressWindow()->grab().save(velmora::test::artefactPath("save-progress-sheet.png"));
    auto* cancel = view->saveProgressWindow()->findChild<QPushButton*>(QStringLiteral("saveProgressCancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(view->scribbleView()->isEndThreadStatus());
    const size_t afterCancel = steps().size();
    EXPECT_LT(afterCancel, size_t(total1));
    QCoreApplication::processEvents();
    view->scribbleView()->waitUntilWorkerDrained();
    QCoreApplication::processEvents();
    EXPECT_EQ(steps().size(), afterCancel);  // the work stopped
    EXPECT_FALSE(view->saveProgressWindow()->isVisible());
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), files);  // nothing written, no temporary file
    EXPECT_TRUE(view->lastAlertText().isEmpty());

    hold = false;
    struct ShowCounter : QObject {
        int shows = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            shows += event->type() == QEvent::Show;
            return false;
        }
    } sheetShows;
    view->saveProgressWindow()->installEventFilter(&sheetShows);
    const QString pipe = dir + "/Big_pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    dialogs->answers.push_back(pipe);
    view->onSave();
    ASSERT_TRUE(pumpUntil([&] { return !view->lastAlertText().isEmpty(); }, 60000));
    EXPECT_EQ(view->lastAlertText().toStdString(),
              "The file could not be saved: Could not write " + pipe.toStdString() + ": it is a named pipe, not a file");
    EXPECT_EQ(sheetShows.shows, 0);  // the full-size work never started
    view->saveProgressWindow()->removeEventFilter(&sheetShows);
    QCoreApplication::processEvents();
    view->scribbleView()->waitUntilWorkerDrained();
    EXPECT_EQ(steps().size(), afterCancel);  // no step of the full-size save was made
    struct stat info {};
    EXPECT_TRUE(::lstat(QFile::encodeName(pipe).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    for (QMessageBox* box : view->findChildren<QMessageBox*>()) box->close();
    velmora::NotificationCenter::defaultCenter().removeObserver(&done);
}

// --- The rectangle marker --------------------------------------------------------

struct HandleDrag {
    const char* name;
    int tag;
    float dx, dy;
    QRectF expected;
};

class MarkerHandles : public ::testing::TestWithParam<HandleDrag> {};

TEST_P(MarkerHandles, ResizeFromTheOppositeCorner) {
    velmora::test::widgetApplication();
    RectangleMarkerView marker;
    marker.resize(600, 400);
    marker.setRectangleRect(QRectF(100, 100, 200, 150));
    MyCustomButton* handle = marker.handle(GetParam().tag);
    ASSERT_TRUE(handle);
    handle->mouseDownAt(QPointF(500, 500));
    EXPECT_EQ(marker.getResponserViewTag(), GetParam().tag);
    // Deltas are measured from the press, not from the previous event.
    handle->mouseDraggedAt(QPointF(500 + GetParam().dx / 2, 500 + GetParam().dy / 2));
    handle->mouseDraggedAt(QPointF(500 + GetParam().dx, 500 + GetParam().dy));
    EXPECT_EQ(marker.getRectangleRect(), GetParam().expected);
    handle->mouseUpAt();
    EXPECT_EQ(marker.getResponserViewTag(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, MarkerHandles,
    ::testing::Values(HandleDrag{"RightBottom", 404, 40, 10, QRectF(100, 110, 240, 140)},
                      HandleDrag{"LeftTop", 401, -20, 30, QRectF(80, 100, 220, 180)},
                      HandleDrag{"LeftBottom", 402, 10, 10, QRectF(110, 110, 190, 140)},
                      HandleDrag{"RightTop", 403, -50, -40, QRectF(100, 100, 150, 110)},
                      // Too narrow: the last valid rectangle a drag event made stays.
                      HandleDrag{"LeftTopPastTheMinimum", 401, 190, 0, QRectF(195, 100, 105, 150)}),
    [](const auto& info) { return std::string(info.param.name); });

// A handle drag that ends over the workspace view ("mouseRangeOut") ends
// that drag alone: one release, one cut.
TEST_F(WorkspaceView, AHandleDragEndingOverTheViewAsksForOneCut) {
    openDisc();
    view->scribbleView()->waitUntilWorkerDrained();
    struct Counts {
        int cuts = 0, releases = 0;
        Counts() {
            auto& center = velmora::NotificationCenter::defaultCenter();
            center.addObserver(this, kChangeTrimap, nullptr, [this](const velmora::Notification&) { ++cuts; });
            center.addObserver(this, kCustomBtnMouseDown, nullptr, [this](const velmora::Notification& n) {
                releases += n.userInfo.value(kNotificationObjectKey).toInt() == -1;
            });
        }
        ~Counts() { velmora::NotificationCenter::defaultCenter().removeObserver(this); }
    } counts;
    RectangleMarkerView* marker = view->rectangleMarkerView();
    marker->setRectangleRect(QRectF(100, 100, 200, 150));
    marker->setViewsFrame();
    MyCustomButton* handle = marker->handle(404);
    ASSERT_TRUE(handle && handle->isVisible());
    QWindow* windowHandle = window.windowHandle();
    const QPoint grip = handle->mapTo(&window, handle->rect().center());
    QTest::mousePress(windowHandle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(windowHandle, grip + QPoint(20, 10), 5);
    EXPECT_EQ(marker->getResponserViewTag(), 404);
    // The window system hands the drag to the workspace view under it.
    const QPoint over = view->mapFrom(&window, grip + QPoint(60, 40));
    QMouseEvent drag(QEvent::MouseMove, over, view->mapToGlobal(over), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &drag);
    QTest::mouseRelease(windowHandle, Qt::LeftButton, {}, grip + QPoint(60, 40));
    EXPECT_EQ(counts.releases, 1);
    EXPECT_EQ(counts.cuts, 1);
    EXPECT_EQ(marker->getResponserViewTag(), -1);
    // With no handle held the view's drags end nothing.
    QCoreApplication::sendEvent(view, &drag);
    velmora::NotificationCenter::defaultCenter().post(kMouseRangeOut);
    EXPECT_EQ(counts.cuts, 1);
    view->scribbleView()->waitUntilWorkerDrained();
}

TEST(Marker, HandlesSitOnTheCornersAndTheMoveToolTruncates) {
    velmora::test::widgetApplication();
    RectangleMarkerView marker;
    marker.resize(600, 400);
    marker.setRectangleRect(QRectF(100, 100, 200, 150));
    marker.setViewsFrame();
    // Qt frames of the y-up handle frames (x - 10, y + h - 20), (x - 10, y - 10), ...
    EXPECT_EQ(marker.handle(401)->geometry(), QRect(90, 400 - 230 - 30, 30, 30));
    EXPECT_EQ(marker.handle(402)->geometry(), QRect(90, 400 - 90 - 30, 30, 30));
    EXPECT_EQ(marker.handle(403)->geometry(), QRect(280, 400 - 230 - 30, 30, 30));
    EXPECT_EQ(marker.handle(404)->geometry(), QRect(280, 400 - 90 - 30, 30, 30));

    NotificationLog log;
    int retrims = 0;
    velmora::NotificationCenter::defaultCenter().addObserver(&retrims, kChangeTrimap, nullptr,
                                                             [&](const velmora::Notification&) { ++retrims; });
    marker.setCanMove(true);
    marker.mouseDownAt(QPointF(200, 200));
    marker.mouseDraggedAt(QPointF(210.7, 196.8));
    EXPECT_EQ(marker.getRectangleRect(), QRectF(110, 97, 200, 150));
    marker.mouseUpAt();
    EXPECT_EQ(retrims, 1);
    velmora::NotificationCenter::defaultCenter().removeObserver(&retrims);
}

// --- Help and sample windows ------------------------------------------------------

TEST(HelpWindow, PagesStopAtTheTopicsEnds) {
    velmora::test::widgetApplication();
    auto* help = new NQHelpWindowController();
    help->awakeFromNib();
    EXPECT_EQ(help->window()->windowTitle(), "Velmora Tutorials");
    EXPECT_EQ(help->pagesInfo(), "1 / 6");
    help->onButton(help->topicButton(106));
    EXPECT_EQ(help->pagesInfo(), "1 / 2");
    EXPECT_FALSE(help->previousButton()->isEnabled());
    EXPECT_TRUE(help->nextButton()->isEnabled());
    help->nextButtonClicked();
    EXPECT_EQ(help->pagesInfo(), "2 / 2");
    EXPECT_FALSE(help->nextButton()->isEnabled());
    help->nextButtonClicked();
    EXPECT_EQ(help->page(), 1);
    // Another topic starts at its first page.
    help->onButton(help->topicButton(102));
    EXPECT_EQ(help->pagesInfo(), "1 / 5");
    help->preButtunClicked();
    EXPECT_EQ(help->page(), 0);
    // Every page of every topic is in the resources: 27 in all.
    int pages = 0;
    for (int t = 1; t <= NQHelpWindowController::kTopicCount; ++t)
        for (int p = 0; p < NQHelpWindowController::pageCount(t); ++p, ++pages)
            EXPECT_FALSE(myLibraryImageNamed(QStringLiteral("example-%1-%2.png").arg(t).arg(p)).isNull()) << t << p;
    EXPECT_EQ(pages, 27);
    delete help;
}

TEST(SampleWindow, TheCheckBoxTogglesTheSettingAndASamplePostsItsPath) {
    velmora::test::widgetApplication();
    velmora::setSettingBool("hideSampleWindow", false);
    auto* samples = new NQSampleWindowController();
    samples->showHelpWindow();
    EXPECT_EQ(samples->welcomeText(), "Welcome to Velmora");
    EXPECT_EQ(samples->hideButtonImage(), "checkbtn.png");
    samples->onHideBtn();
    EXPECT_TRUE(velmora::settingBool("hideSampleWindow"));
    EXPECT_EQ(samples->hideButtonImage(), "checkbtn-a.png");
    samples->onHideBtn();
    EXPECT_FALSE(velmora::settingBool("hideSampleWindow"));
    EXPECT_EQ(samples->hideButtonImage(), "checkbtn.png");

    QStringList posted;
    velmora::NotificationCenter::defaultCenter().addObserver(&posted, kOpenSampelProject, nullptr,
                                                             [&](const velmora::Notification& n) {
                                                                 posted << n.userInfo.value(kNotificationObjectKey).toString();
                                                             });
    QDialog* window = samples->window();
    samples->onButton(samples->sampleButton(1));
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(posted.size(), 1);
    EXPECT_TRUE(posted.first().endsWith("/sample1.jpg"));
    EXPECT_FALSE(QImage(posted.first()).isNull());
    // A missing sample still closes and posts, with no path.
    EXPECT_TRUE(NQSampleWindowController::samplePath(7).isEmpty());
    velmora::NotificationCenter::defaultCenter().removeObserver(&posted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A sample chosen over a photo with a result asks first. Cancel keeps the
// photo, also through later saves; Save opens the sample once that save is done.
struct SampleAnswer {
    const char* answer;
    bool sampleOpens;
};
void PrintTo(const SampleAnswer& a, std::ostream* os) { *os << a.answer; }
class SampleQuestion : public WorkspaceView, public ::testing::WithParamInterface<SampleAnswer> {};

TEST_P(SampleQuestion, TheAnswerDecidesWhetherASaveOpensTheSample) {
    const SampleAnswer c = GetParam();
    openDisc();
    ASSERT_TRUE(workerSettles(30000));
    auto* samples = new NQSampleWindowController();
    samples->showHelpWindow();
    clickInWindow(samples->sampleButton(1));
    QMessageBox* question = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (question = view->findChild<QMessageBox*>("sampleAlert")) && question->isVisible(); }, 5000));
    const QString target = QString::fromStdString(velmora::test::scratchDir()) + "/" + c.answer + "_cut.png";
    dialogs->answers.push_back(target);
    QAbstractButton* answer = nullptr;
    for (QAbstractButton* b : question->buttons())
        if (b->text() == QString::fromLatin1(c.answer)) answer = b;
    ASSERT_TRUE(answer);
    clickInWindow(answer);
    QCoreApplication::processEvents();
    if (QString::fromLatin1(c.answer) == "Cancel") view->onSave();  // later, a save of the photo's own
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(target); }, 10000)) << view->lastAlertText().toStdString();
    QTest::qWait(1500);
    ASSERT_TRUE(pumpUntil([&] { return view->scribbleView()->isEndThreadStatus(); }, 20000));
    EXPECT_EQ(view->scribbleView()->getImageFilePath().endsWith("sample1.jpg"), c.sampleOpens)
        << view->scribbleView()->getImageFilePath().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Answers, SampleQuestion,
                         ::testing::Values(SampleAnswer{"Cancel", false}, SampleAnswer{"Save", true}),
                         [](const ::testing::TestParamInfo<SampleAnswer>& info) { return std::string(info.param.answer); });

// A JPEG cut short opens with what could be decoded, and the user is told.
TEST_F(WorkspaceView, AJpegCutShortIsTakenAndSaidToBeIncomplete) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(discPhoto(480, 320).save(&buffer, "JPEG", 90));
    const QString alert = openPhoto(write("Cut.jpg", jpeg.left(jpeg.size() * 3 / 5)));
    EXPECT_TRUE(pumpUntil([&] { return imported(); }, 20000));
    EXPECT_EQ(photoImportErrorText(kPhotoIncomplete), alert);
    EXPECT_TRUE(alert.contains("incomplete")) << alert.toStdString();
}

TEST_F(WorkspaceView, AFileThatMayNotBeReadIsSaidSoAndNotDamaged) {
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(discPhoto(120, 80).save(&buffer, "PNG"));
    const QString path = write("Locked.png", png);
    ASSERT_EQ(0, chmod(QFile::encodeName(path).constData(), 0));
    FilePermissionsApply permissions;
    const int probe = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "this process reads files whatever their permissions";
    }
    const QString alert = openPhoto(path);
    EXPECT_FALSE(imported());
    EXPECT_EQ(photoImportErrorText(kPhotoNoAccess), alert);
    EXPECT_TRUE(alert.contains("permission")) << alert.toStdString();
    EXPECT_FALSE(alert.contains("damaged")) << alert.toStdString();
}

// The decoder would allocate the GIF's screen although it reports the size
// of its frame: the screen's size is refused before anything is decoded.
TEST_F(WorkspaceView, AGifWhoseScreenIsTooLargeIsRefusedBeforeDecoding) {
    const QByteArray gif = gifWithAVastScreen();
    const QString alert = openPhoto(write("Vast.gif", gif));
    EXPECT_FALSE(imported());
    EXPECT_EQ(photoImportErrorText(kPhotoTooLarge), alert);
}

// A file size limit (ulimit -f) stops an import's copies as a full disk
// does: the user is told so, not that the picture is damaged; the photo that
// was open stays, and nothing of the refused one is left. In a child process,
// which alone runs under the limit.
TEST_F(WorkspaceView, AnImportWhoseCopiesMeetAFileSizeLimitSaysSoAndLeavesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    openDisc();
    QImage noise(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + 3 * y) % 256));
    const QString large = QString::fromStdString(velmora::test::scratchDir()) + "/Noise.png";
    ASSERT_TRUE(noise.save(large));
    const QString folder = view->scribbleView()->temporaryFolder();
    const QStringList kept = filesUnder(folder);
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 256 << 10;
            setrlimit(RLIMIT_FSIZE, &limit);
            const QString alert = openPhoto(large);
            const QStringList left = filesUnder(folder);
            std::fprintf(stderr, "alert: %s\nfiles: %s\n", qPrintable(alert), qPrintable(left.join(' ')));
            const bool said = alert.startsWith(photoImportErrorText(kPhotoNotStored).chopped(1)) &&
                              alert.contains(QStringLiteral("File too large"));
            const bool stayed = view->scribbleView()->getImageFilePath().endsWith(QStringLiteral("Beach.JPG"));
            std::_Exit(said && stayed && left == kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A paste is stored once: its file is the photo's own copy, beside the
// reduced working copy of a large one; a newer paste's files replace it.
TEST_F(WorkspaceView, APasteIsStoredOnceAndGoesWhenReplaced) {
    QApplication::clipboard()->setImage(discPhoto(600, 400));
    view->onPaste();
    ASSERT_TRUE(pumpUntil([&] { return imported(); }, 20000));
    const QString folder = view->scribbleView()->temporaryFolder();
    QStringList files = filesUnder(folder);
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    EXPECT_TRUE(files[0].endsWith("/pasted.png"));
    EXPECT_EQ(QImage(folder + "/" + files[0]), discPhoto(600, 400).convertToFormat(QImage::Format_ARGB32));

    QApplication::clipboard()->setImage(discPhoto(2000, 1500));
    view->onPaste();
    ASSERT_TRUE(pumpUntil([&] { return view->scribbleView()->imageOriginalWidth() == 2000; }, 20000));
    files = filesUnder(folder);
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    EXPECT_EQ(QImage(folder + "/" + files[0]).size(), QSize(2000, 1500));
    EXPECT_EQ(QImage(folder + "/" + files[1]).size(), QSize(1472, 1104));
    EXPECT_TRUE(files[1].endsWith("/working/pasted.png"));
}
