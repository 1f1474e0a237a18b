// The working document in the running application: strokes on screen,
// panning, saving and importing.

#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppDelegate.h"
#include "CIEAGLView.h"
#include "DialogProvider.h"
#include "DrawView.h"
#include "EngineNotifications.h"
#include "MainView.h"
#include "MainWindow.h"
#include "STVD.h"
#include "ScratchHome.h"
#include "Paths.h"
#include "ShellFixture.h"
#include "cocoa/CCInteger.h"
#include "platform/linux/CCGLContextGuard.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace velmora::test {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder nothing can be created in or renamed into, even by root.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& path) : m_path(path) {
        if (geteuid() != 0) {
            m_ok = ::chmod(path.c_str(), 0500) == 0;
            return;
        }
        m_fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (m_fd >= 0 && ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_ok = ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ReadOnlyFolder() {
        if (geteuid() != 0) {
            ::chmod(m_path.c_str(), 0700);
        } else if (m_fd >= 0) {
            int flags = 0;
            if (ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(m_fd);
        }
    }
    bool ok() const { return m_ok; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_ok = false;
};

class DocumentTest : public ShellTest {
protected:
    STVD_CONTEXT context() { return drawView()->context(); }

    // One black horizontal stroke through canvas (x0, y) .. (x1, y) on the
    // active layer, as the workspace paints its scribbles.
    void paintStroke(int x0, int x1, int y) {
        CCGLContextGuard guard(controller().glView());
        STVD_BeginOneStroke(context());
        for (int x = x0; x <= x1; x += 4) STVD_StrokeTo(context(), drawView()->brush(), 0x000000, x, y, 1.0f, 0.01f);
        STVD_EndOneStroke(context());
    }

    std::vector<unsigned char> layerPixels(STVD_CONTEXT ctx, const STV_RECT& rect) {
        std::vector<unsigned char> pixels(size_t(rect.width) * rect.height * 4);
        CCGLContextGuard guard(controller().glView());
        const int layer = STVD_Layer_GetIDWithOrder(ctx, 0);
        EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(ctx, layer, rect, pixels.data()));
        return pixels;
    }

    static bool anyInk(const std::vector<unsigned char>& rgba) {
        for (size_t i = 3; i < rgba.size(); i += 4)
            if (rgba[i]) return true;
        return false;
    }

    // A point of the GL view in the window's pixels.
    QPoint glViewPointInWindow(QPoint p) { return controller().glView()->mapTo(controller().window(), p); }

    const STV_RECT m_strokeRect{-256, -64, 512, 128};
};

TEST_F(DocumentTest, TheWorkspaceRunsOverTheCanvasFromTheLaunchOn) {
    REQUIRE_CANVAS("STVD_RegisterPlugin", "STVD_RunPlugin");
    auto* overlay = controller().glView()->findChild<QWidget*>("OverLayerWindow");
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(controller().glView()->size(), overlay->size());
}

TEST_F(DocumentTest, StrokesPaintedThroughTheCanvasAreOnScreen) {
    REQUIRE_CANVAS("STVD_CanvasDisplay2", "STVD_GetPos");
    const QImage before = screen().convertToFormat(QImage::Format_RGB32);
    paintStroke(-200, 200, 0);
    // Frames come every thirtieth of a second; the stroke shows within a few.
    int changed = 0;
    const bool shown = waitFor(
        [&] {
            const QImage now = screen().convertToFormat(QImage::Format_RGB32);
            changed = 0;
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x) changed += now.pixel(x, y) != before.pixel(x, y);
            return changed >= 200;
        },
        15000);
    keepArtefact(controller().window()->grab().toImage(), "shell-canvas-stroke");
    EXPECT_TRUE(shown) << changed << " pixels changed";
}

TEST_F(DocumentTest, RightDragWithTheMousePansTheCanvas) {
    REQUIRE_CANVAS("STVD_GetPos", "STVD_MoivingToPos");
    int x0 = 0, y0 = 0, w = 0, h = 0;
    drawView()->getPos(&x0, &y0, &w, &h);
    // Through the window, where the workspace lies over the GL view.
    const QPoint start = glViewPointInWindow(QPoint(300, 300));
    ASSERT_NE(controller().glView(), controller().window()->childAt(start));
    QWindow* window = controller().window()->windowHandle();
    QTest::mousePress(window, Qt::RightButton, {}, start);
    QTest::mouseMove(window, start + QPoint(50, 20));
    QTest::mouseMove(window, start + QPoint(100, 40));
    QTest::mouseRelease(window, Qt::RightButton, {}, start + QPoint(100, 40));
    int x = 0, y = 0, w2 = 0, h2 = 0;
    drawView()->getPos(&x, &y, &w2, &h2);
    // 100 points right and 40 down move the view over the canvas the other
    // way, in canvas pixels of a 2048-wide view.
    EXPECT_EQ(x0 - 100 * w / 2048, x);
    EXPECT_EQ(y0 - 40 * h / 2048, y);
    EXPECT_EQ(w, w2);
    EXPECT_EQ(h, h2);
}

TEST_F(DocumentTest, ALeftClickInTheDrawStateChangesNothingInTheDocument) {
    REQUIRE_CANVAS();
    paintStroke(-100, 100, 10);
    const std::vector<unsigned char> before = layerPixels(context(), m_strokeRect);
    const int layers = STVD_Layer_GetCount(context());
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    drawView()->getPos(&x0, &y0, &w0, &h0);
    NotificationRecorder touches({kNotificationPopUpPanelDisappear});

    // Through the window, where the workspace lies over the GL view.
    const QPoint centre = glViewPointInWindow(controller().glView()->rect().center());
    ASSERT_NE(controller().glView(), controller().window()->childAt(centre));
    QWindow* window = controller().window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    QTest::mouseMove(window, centre + QPoint(60, 30));
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre + QPoint(60, 30));

    // The workspace's surface takes them: no touch reaches the canvas view.
    EXPECT_EQ(0, touches.count(kNotificationPopUpPanelDisappear));
    EXPECT_EQ(before, layerPixels(context(), m_strokeRect));
    EXPECT_EQ(layers, STVD_Layer_GetCount(context()));
    if (canvasMissing({"STVD_GetPos"}).empty()) {
        int x = 0, y = 0, w = 0, h = 0;
        drawView()->getPos(&x, &y, &w, &h);
        EXPECT_EQ(x0, x);
        EXPECT_EQ(y0, y);
    }
}

TEST_F(DocumentTest, SaveAsWritesADocumentThatReopensWithTheSameCells) {
    REQUIRE_CANVAS();
    paintStroke(-200, 200, 0);
    drawView()->setNeedSave(true);
    fs::create_directories(scratchDir() + "/saved");
    const QString target = QString::fromStdString(scratchDir() + "/saved/a.b.lkdb");
    scriptDialogs({target});

    controller().saveAsButtonPressed();
    EXPECT_TRUE(controller().lastSaveError().isEmpty()) << controller().lastSaveError().toStdString();
    EXPECT_EQ("a", controller().window()->windowTitle().toStdString());
    EXPECT_EQ(target.toStdString(), drawView()->getSaveFilePath());
    EXPECT_FALSE(drawView()->doesNeedSave());

    const std::vector<unsigned char> live = layerPixels(context(), m_strokeRect);
    ASSERT_TRUE(anyInk(live));
    CCGLContextGuard guard(controller().glView());
    STVD_CONTEXT reopened = STVD_OpenDatabaseAndTable2(target.toUtf8().constData(), &DrawView::NotifyRefreshCallback,
                                                       -1024, -1024, 2048, 2048, 2048, 2048);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(live, layerPixels(reopened, m_strokeRect));
    STVD_CloseDatabase(reopened);
}

// The save panel answers with the name as typed; the document gets its
// ".lkdb" afterwards, and the question about replacing is about that name.
struct CompletedNameCase {
    std::string name;
    bool exists;
    const char* answer;  // to the question; null when none may come
    bool replaced;
};

void PrintTo(const CompletedNameCase& c, std::ostream* os) { *os << c.name; }

class SaveAsCompletedNameTest : public DocumentTest, public ::testing::WithParamInterface<CompletedNameCase> {};

TEST_P(SaveAsCompletedNameTest, AsksBeforeReplacingTheCompletedName) {
    REQUIRE_CANVAS();
    const CompletedNameCase& c = GetParam();
    paintStroke(-50, 50, 0);
    drawView()->setNeedSave(true);
    const std::string folder = scratchDir() + "/completed-" + c.name;
    fs::create_directories(folder);
    const std::string typed = folder + "/report";
    const std::string completed = typed + ".lkdb";
    if (c.exists) std::ofstream(completed) << "the user's report";
    const QString title = controller().window()->windowTitle();
    scriptDialogs({QString::fromStdString(typed)});
    QString question;
    if (c.answer) answerNextMessageBox(QString::fromLatin1(c.answer), &question);

    menuItem("Save As...")->trigger();

    if (c.answer) {
        EXPECT_TRUE(question.contains("report.lkdb")) << question.toStdString();
    }
    EXPECT_FALSE(fs::exists(typed));
    if (c.replaced) {
        EXPECT_EQ(0u, readAll(completed).rfind("SQLite format 3", 0));
        EXPECT_EQ("report", controller().window()->windowTitle().toStdString());
        EXPECT_EQ(completed, drawView()->getSaveFilePath());
        EXPECT_FALSE(drawView()->doesNeedSave());
    } else {
        EXPECT_EQ("the user's report", readAll(completed));
        EXPECT_EQ(title, controller().window()->windowTitle());
        EXPECT_EQ("", std::string(drawView()->getSaveFilePath()));
        EXPECT_TRUE(drawView()->doesNeedSave());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, SaveAsCompletedNameTest,
                         ::testing::Values(CompletedNameCase{"New", false, nullptr, true},
                                           CompletedNameCase{"KeptOnCancel", true, "Cancel", false},
                                           CompletedNameCase{"Replaced", true, "Replace", true}),
                         [](const ::testing::TestParamInfo<CompletedNameCase>& info) { return info.param.name; });

// Working documents are emptied when an instance starts: a save onto one
// would be lost. Names come as typed, with or without the extension, and
// through a link to the caches folder.
TEST_F(DocumentTest, SaveAsRefusesTheWorkingDocumentsOfEveryInstance) {
    REQUIRE_CANVAS();
    paintStroke(-50, 50, 0);
    drawView()->setNeedSave(true);
    const std::string own = drawView()->getTempFilePath();
    const fs::path caches = fs::path(own).parent_path();
    const std::string link = scratchDir() + "/caches-link";
    fs::create_symlink(caches, link);
    const std::string others[] = {(caches / "1374142160.064110-2.lkdb").string(),
                                  (caches / "1374142160.000000.lkdb").string()};
    for (const std::string& other : others) std::ofstream(other) << "another instance's work";
    const auto ownSize = fs::file_size(own);
    const QString title = controller().window()->windowTitle();

    const std::string typed[] = {own, own.substr(0, own.size() - 5), others[0], others[1],
                                 link + "/1374142160.064110-2"};
    for (const std::string& name : typed) {
        SCOPED_TRACE(name);
        scriptDialogs({QString::fromStdString(name)});
        menuItem("Save As...")->trigger();
        QMessageBox* refusal = nullptr;
        EXPECT_TRUE(waitFor([&] { return (refusal = visibleMessageBox("Cannot save there")) != nullptr; }));
        if (refusal) {
            const QString why = refusal->informativeText();
            EXPECT_TRUE(why.contains("working document")) << why.toStdString();
            refusal->close();
            waitFor([] { return !visibleMessageBox("Cannot save there"); });
        }
    }
    for (const std::string& other : others) EXPECT_EQ("another instance's work", readAll(other));
    EXPECT_EQ(ownSize, fs::file_size(own));
    EXPECT_EQ(own, drawView()->getTempFilePath());
    EXPECT_EQ("", std::string(drawView()->getSaveFilePath()));
    EXPECT_TRUE(drawView()->doesNeedSave());
    EXPECT_EQ(title, controller().window()->windowTitle());
    for (const std::string& other : others) fs::remove(other);
}

// A save writes a hidden temporary beside the target and renames it; one
// left by a crashed save is removed by the next save into that folder, one
// of a live save or of another machine is not.
TEST_F(DocumentTest, ASaveRemovesTheTemporariesOfCrashedSavesInItsFolder) {
    REQUIRE_CANVAS();
    paintStroke(-50, 50, 0);
    const std::string folder = scratchDir() + "/stale";
    fs::create_directories(folder);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string here = std::string("@") + host + "-";
    const std::string crashed = folder + "/.velmora-save-" + std::to_string(gone) + here + "Ab3dE6";
    const std::string kept[] = {
        folder + "/.velmora-save-" + std::to_string(getpid()) + here + "Xy7wV8",     // a save running now
        folder + "/.velmora-save-" + std::to_string(gone) + "@elsewhere-Qq1Rr2",       // another machine's
        folder + "/.velmora-save-notes",                                              // not ours
    };
    std::ofstream(crashed) << "half a document";
    for (const std::string& k : kept) std::ofstream(k) << "keep";
    scriptDialogs({QString::fromStdString(folder + "/saved.lkdb")});

    menuItem("Save As...")->trigger();

    EXPECT_TRUE(controller().lastSaveError().isEmpty()) << controller().lastSaveError().toStdString();
    EXPECT_EQ(0u, readAll(folder + "/saved.lkdb").rfind("SQLite format 3", 0));
    EXPECT_FALSE(fs::exists(crashed));
    for (const std::string& k : kept) EXPECT_TRUE(fs::exists(k)) << k;
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) entries += entry.is_regular_file();
    EXPECT_EQ(4, entries);
}

TEST_F(DocumentTest, SaveReplacesTheFileAtTheSavePathWithoutAsking) {
    REQUIRE_CANVAS();
    paintStroke(-50, 50, 0);
    const std::string target = scratchDir() + "/existing.lkdb";
    std::ofstream(target) << "an older file";
    drawView()->setSaveFilePath(target.c_str());
    drawView()->setNeedSave(true);
    ScriptedDialogProvider* dialogs = scriptDialogs({});

    controller().saveButtonPressed();
    EXPECT_TRUE(dialogs->titles.isEmpty());
    EXPECT_FALSE(drawView()->doesNeedSave());
    EXPECT_EQ(0u, readAll(target).rfind("SQLite format 3", 0));
}

TEST_F(DocumentTest, ASaveThatFailsSaysSoAndChangesNothing) {
    const std::string folder = scratchDir() + "/locked";
    fs::create_directories(folder);
    const std::string target = folder + "/old.lkdb";
    std::ofstream(target) << "the user's older document";
    const QString title = controller().window()->windowTitle();
    drawView()->setNeedSave(true);
    scriptDialogs({QString::fromStdString(target)});
    {
        ReadOnlyFolder locked(folder);
        if (!locked.ok()) GTEST_SKIP() << "this file system cannot make a folder read-only";
        controller().saveAsButtonPressed();
    }
    EXPECT_FALSE(controller().lastSaveError().isEmpty());
    EXPECT_TRUE(waitFor([] { return visibleMessageBox("Save failed") != nullptr; }));
    EXPECT_EQ("the user's older document", readAll(target));
    EXPECT_TRUE(drawView()->doesNeedSave());
    EXPECT_EQ(title, controller().window()->windowTitle());
    EXPECT_EQ("", std::string(drawView()->getSaveFilePath()));
    // Nothing half-written is left beside it.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) entries += entry.is_regular_file();
    EXPECT_EQ(1, entries);
}

// A save panel during which the user quits.
class QuitDuringSave : public DialogProvider {
public:
    QuitDuringSave(AppController& controller, QString path) : m_controller(controller), m_path(std::move(path)) {}
    QString openFile(QWidget*, const QString&, const QStringList&) override { return QString(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QStringList&) override {
        answerNextMessageBox("Quit");
        m_controller.Quit();
        windowStayedDuringSave = m_controller.window()->isVisible();
        return m_path;
    }
    bool windowStayedDuringSave = false;

private:
    AppController& m_controller;
    QString m_path;
};

TEST_F(DocumentTest, QuittingWaitsForThePendingSave) {
    REQUIRE_CANVAS();
    paintStroke(-50, 50, 0);
    const QString target = QString::fromStdString(scratchDir() + "/before-quit.lkdb");
    auto provider = std::make_unique<QuitDuringSave>(controller(), target);
    QuitDuringSave* dialogs = provider.get();
    DialogProvider::install(std::move(provider));

    controller().saveAsButtonPressed();
    EXPECT_TRUE(dialogs->windowStayedDuringSave);
    EXPECT_EQ(0u, readAll(target.toStdString()).rfind("SQLite format 3", 0));
    EXPECT_FALSE(controller().window()->isVisible());
    EXPECT_EQ(1, m_terminations);
}

// A caches folder that cannot be made or written: the working document
// goes to this run's private folder and the user is told where and why.
struct UnusableCachesCase {
    std::string name;
    bool readOnly;  // the folder exists but takes no files; else a file is in its way
};

void PrintTo(const UnusableCachesCase& c, std::ostream* os) { *os << c.name; }

class UnusableCachesTest : public ShellTest, public ::testing::WithParamInterface<UnusableCachesCase> {
protected:
    void SetUp() override {
        const std::string cacheHome = scratchDir() + "/unusable-cache-" + GetParam().name;
        m_caches = cacheHome + "/Velmora/Velmora";
        if (GetParam().readOnly) {
            fs::create_directories(m_caches);
            m_locked = std::make_unique<ReadOnlyFolder>(m_caches);
            if (!m_locked->ok()) GTEST_SKIP() << "this file system cannot make a folder read-only";
        } else {
            std::ofstream(cacheHome) << "not a folder";
        }
        m_oldCacheHome = std::getenv("XDG_CACHE_HOME");
        setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
        ShellTest::SetUp();
    }
    void TearDown() override {
        ShellTest::TearDown();
        if (!m_oldCacheHome.empty()) setenv("XDG_CACHE_HOME", m_oldCacheHome.c_str(), 1);
        m_locked.reset();
    }

    std::string m_caches;
    std::string m_oldCacheHome;
    std::unique_ptr<ReadOnlyFolder> m_locked;
};

TEST_P(UnusableCachesTest, TheUserIsToldAndTheWorkingDocumentGoesToAPrivateFolder) {
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor([&] { return (box = visibleMessageBox("Velmora cannot use its caches folder")) != nullptr; }));
    const QString fallback = temporaryDirectory();
    ASSERT_FALSE(fallback.isEmpty());
    const QString why = box->informativeText();
    EXPECT_TRUE(why.contains(QString::fromStdString(m_caches))) << why.toStdString();
    EXPECT_TRUE(why.contains(fallback)) << why.toStdString();
    keepArtefact(box->grab().toImage(), "shell-caches-unusable-" + GetParam().name);
    box->close();

    EXPECT_EQ(0u, std::string(drawView()->getTempFilePath()).find(fallback.toStdString()))
        << drawView()->getTempFilePath();
    EXPECT_TRUE(waitFor([this] { return drawView()->isDocumentOpen(); }));
}

INSTANTIATE_TEST_SUITE_P(Folders, UnusableCachesTest,
                         ::testing::Values(UnusableCachesCase{"FileInTheWay", false},
                                           UnusableCachesCase{"ReadOnly", true}),
                         [](const ::testing::TestParamInfo<UnusableCachesCase>& info) { return info.param.name; });

TEST_F(DocumentTest, ImportAddsACentredImageLayerFromACopyInDocuments) {
    REQUIRE_CANVAS("STVD_GetPos", "STVD_Layer_Add_ImageData", "STVD_GetBoundRect");
    const std::string photo = scratchDir() + "/import.png";
    QImage image(100, 50, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(photo)));
    const int layers = STVD_Layer_GetCount(context());
    scriptDialogs({QString::fromStdString(photo)});

    controller().importImage();
    ASSERT_EQ(layers + 1, STVD_Layer_GetCount(context()));
    const int active = STVD_Layer_GetActive(context());
    EXPECT_EQ(2, STVD_Layer_GetType(context(), active));
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetBoundRect(context(), active, &x, &y, &w, &h);
    EXPECT_EQ(-50, x);
    EXPECT_EQ(-25, y);
    EXPECT_EQ(100, w);
    EXPECT_EQ(50, h);
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(scratchDir() + "/Documents"))
        copies += entry.path().extension() == ".png";
    EXPECT_EQ(1, copies);
}

// A picture wider than a layer keeps is refused before anything is made of
// it, and the alert says why; the document keeps no trace of it.
TEST_F(DocumentTest, ImportOfAPictureWiderThanALayerKeepsIsRefusedWithTheReason) {
    REQUIRE_CANVAS("STVD_Layer_Add_ImageData");
    const std::string photo = scratchDir() + "/wide.png";
    QImage image(40000, 2, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(photo)));
    const int layers = STVD_Layer_GetCount(context());
    scriptDialogs({QString::fromStdString(photo)});

    controller().importImage();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor([&] { return (box = visibleMessageBox("The image is too large to import.")) != nullptr; }));
    const QString why = box->informativeText();
    EXPECT_TRUE(why.contains("32768") && why.contains("40000 x 2")) << why.toStdString();
    keepArtefact(box->grab().toImage(), "shell-import-too-wide");
    box->close();
    EXPECT_EQ(layers, STVD_Layer_GetCount(context()));
    int copies = 0;
    if (fs::exists(scratchDir() + "/Documents"))
        for (const auto& entry : fs::directory_iterator(scratchDir() + "/Documents"))
            copies += entry.path().extension() == ".png";
    EXPECT_EQ(0, copies);
}

TEST_F(DocumentTest, UndoAndRedoFromTheMenuWalkTheHistory) {
    REQUIRE_CANVAS("STVD_UndoStroke", "STVD_RedoStroke");
    paintStroke(-100, 100, 0);
    ASSERT_TRUE(anyInk(layerPixels(context(), m_strokeRect)));
    controller().undo();
    EXPECT_FALSE(anyInk(layerPixels(context(), m_strokeRect)));
    controller().redo();
    EXPECT_TRUE(anyInk(layerPixels(context(), m_strokeRect)));
}

TEST_F(DocumentTest, ZoomValuesCentreTheNewViewOnTheOldOne) {
    REQUIRE_CANVAS("STVD_GetPos", "STVD_MoivingToPos");
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationZoomValue,
                                                                       CCInteger::create(200));
    int x = 0, y = 0, w = 0, h = 0;
    drawView()->getPos(&x, &y, &w, &h);
    EXPECT_EQ(1024, w);
    EXPECT_EQ(1024, h);
    EXPECT_EQ(-512, x);
    EXPECT_EQ(-512, y);
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationZoomValue, CCInteger::create(0));
    drawView()->getPos(&x, &y, &w, &h);
    EXPECT_EQ(1024, w);
}

}  // namespace
}  // namespace velmora::test
