// The working document in the running application: strokes on screen,
// panning, saving and importing.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <optional>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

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
#include "SmallDisk.h"
#include "cocoa/CCInteger.h"
#include "platform/linux/CCGLContextGuard.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;
namespace fs = std::filesystem;

namespace velmora::test {
namespace {

// An environment variable as a fixture found it before setting it (the inner
// value empty when it was unset); nothing when the fixture never set it, as
// in a case skipped early, so TearDown leaves the variable alone.
using SavedVariable = std::optional<std::optional<std::string>>;
SavedVariable saveVariable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::optional<std::string>();
}
void restoreVariable(const char* name, const SavedVariable& saved) {
    if (!saved) return;
    if (*saved)
        setenv(name, (*saved)->c_str(), 1);
    else
        unsetenv(name);
}

// Answers Cancel to every question whether to replace a file, keeping the
// last one asked, for saves that must say why before asking anything.
class ReplaceQuestionsCancelled {
public:
    ReplaceQuestionsCancelled() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || !box->text().contains("already exists")) continue;
                m_asked = box->text();
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == "Cancel") button->click();
            }
        });
        m_timer.start();
    }
    const QString& asked() const { return m_asked; }

private:
    QString m_asked;
    QTimer m_timer;
};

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

// An exclusive flock on a file, held by a child process as a save running in
// another process holds its temporary; let go when the child ends.
class LockedByAnotherProcess {
public:
    explicit LockedByAnotherProcess(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0) return;
        m_child = fork();
        if (m_child == 0) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const char locked = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &locked, 1);
            for (;;) pause();
        }
        char locked = 0;
        m_ok = m_child > 0 && ::read(ready[0], &locked, 1) == 1 && locked;
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~LockedByAnotherProcess() {
        if (m_child <= 0) return;
        ::kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }
    bool ok() const { return m_ok; }

private:
    pid_t m_child = -1;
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

    // Save As with this name typed is refused, with the reason.
    void expectRefusedAsWorkingDocument(const std::string& name) {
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

TEST_F(DocumentTest, SaveAsKeepsTheExtensionTypedInAnyCase) {
    REQUIRE_CANVAS();
    paintStroke(-50, 50, 0);
    const std::string folder = scratchDir() + "/upper";
    fs::create_directories(folder);
    scriptDialogs({QString::fromStdString(folder + "/Doc.LKDB")});

    menuItem("Save As...")->trigger();

    EXPECT_EQ(0u, readAll(folder + "/Doc.LKDB").rfind("SQLite format 3", 0));
    EXPECT_FALSE(fs::exists(folder + "/Doc.LKDB.lkdb"));
    EXPECT_EQ(folder + "/Doc.LKDB", drawView()->getSaveFilePath());
    EXPECT_EQ("Doc", controller().window()->windowTitle().toStdString());
}

// The mode of a saved document: what the umask gives a new file, the mode
// and group of the file it replaces otherwise. A name that is a symbolic link stays one;
// the file it names is written.
struct SavedFileCase {
    std::string name;
    mode_t umask;
    int existingMode;  // of the file replaced; -1 for none
    bool throughLink;  // the name typed is a link to a file in another folder
    mode_t expected;
};

void PrintTo(const SavedFileCase& c, std::ostream* os) { *os << c.name; }

// A group the user may give a file other than the one new files get; -1
// when there is none.
gid_t otherGroup() {
    if (geteuid() == 0) return getegid() == 65534 ? 65533 : 65534;
    std::vector<gid_t> groups(size_t(std::max(getgroups(0, nullptr), 0)));
    groups.resize(size_t(std::max(getgroups(int(groups.size()), groups.data()), 0)));
    for (gid_t group : groups)
        if (group != getegid()) return group;
    return gid_t(-1);
}

class SavedFileTest : public DocumentTest, public ::testing::WithParamInterface<SavedFileCase> {};

TEST_P(SavedFileTest, TakesTheModeAndGroupDueAndWritesThroughLinks) {
    REQUIRE_CANVAS();
    const SavedFileCase& c = GetParam();
    paintStroke(-50, 50, 0);
    const std::string folder = scratchDir() + "/modes-" + c.name;
    const std::string elsewhere = folder + "/elsewhere";
    fs::create_directories(elsewhere);
    const std::string typed = folder + "/doc.lkdb";
    const std::string written = c.throughLink ? elsewhere + "/real.lkdb" : typed;
    if (c.throughLink) fs::create_symlink("elsewhere/real.lkdb", typed);
    gid_t replacedGroup = gid_t(-1);
    if (c.existingMode >= 0) {
        std::ofstream(written) << "the user's older document";
        ASSERT_EQ(0, chmod(written.c_str(), mode_t(c.existingMode)));
        replacedGroup = otherGroup();
        if (replacedGroup != gid_t(-1)) {
            ASSERT_EQ(0, chown(written.c_str(), uid_t(-1), replacedGroup));
        }
    }
    scriptDialogs({QString::fromStdString(typed)});

    const mode_t old = umask(c.umask);
    menuItem("Save As...")->trigger();
    umask(old);

    EXPECT_TRUE(controller().lastSaveError().isEmpty()) << controller().lastSaveError().toStdString();
    EXPECT_EQ(0u, readAll(written).rfind("SQLite format 3", 0));
    struct stat info {};
    ASSERT_EQ(0, lstat(written.c_str(), &info));
    EXPECT_EQ(c.expected, info.st_mode & 07777) << std::oct << (info.st_mode & 07777);
    if (replacedGroup != gid_t(-1)) {
        EXPECT_EQ(replacedGroup, info.st_gid);
    }
    ASSERT_EQ(0, lstat(typed.c_str(), &info));
    EXPECT_EQ(c.throughLink, S_ISLNK(info.st_mode));
    // No temporary is left in either folder.
    for (const std::string& f : {folder, elsewhere})
        for (const auto& entry : fs::directory_iterator(f))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".velmora-save")) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Files, SavedFileTest,
    ::testing::Values(SavedFileCase{"NewUnderUmask077", 077, -1, false, 0600},
                      SavedFileCase{"NewUnderUmask002", 002, -1, false, 0664},
                      SavedFileCase{"ReplacedKeepsItsMode", 077, 0604, false, 0604},
                      SavedFileCase{"ThroughALink", 022, 0640, true, 0640},
                      SavedFileCase{"ThroughALinkToNoFileYet", 077, -1, true, 0600}),
    [](const ::testing::TestParamInfo<SavedFileCase>& info) { return info.param.name; });

// A named pipe at the name is never replaced: Save As says why, at once for
// a name it completes (no question whether to replace it), leaves the pipe,
// and the work stays to be saved.
TEST_F(DocumentTest, SaveAsOntoANamedPipeSaysWhyAndLeavesIt) {
    REQUIRE_CANVAS();
    paintStroke(-50, 50, 0);
    drawView()->setNeedSave(true);
    const std::string folder = scratchDir() + "/pipes";
    fs::create_directories(folder);
    const std::string pipe = folder + "/doc.lkdb";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    ReplaceQuestionsCancelled cancelQuestions;
    for (const std::string& typed : {pipe, folder + "/doc"}) {
        SCOPED_TRACE(typed);
        scriptDialogs({QString::fromStdString(typed)});
        menuItem("Save As...")->trigger();
        EXPECT_TRUE(controller().lastSaveError().contains("it is a named pipe, not a file"))
            << controller().lastSaveError().toStdString();
        QMessageBox* failed = nullptr;
        EXPECT_TRUE(waitFor([&] { return (failed = visibleMessageBox("Save failed")) != nullptr; }));
        if (failed) failed->close();
    }
    EXPECT_EQ("", cancelQuestions.asked().toStdString());
    struct stat info {};
    EXPECT_TRUE(lstat(pipe.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_TRUE(drawView()->doesNeedSave());
    EXPECT_EQ("", std::string(drawView()->getSaveFilePath()));
}

// A document its owner made read-only is never replaced: Save, which asks
// nothing, and Save As, by the name the panel asked about or the one it
// completes, say why at once (no question whether to replace it); the file
// stays as it was and the work stays to be saved.
TEST_F(DocumentTest, AReadOnlyDocumentIsRefusedWithTheReason) {
    REQUIRE_CANVAS();
    paintStroke(-50, 50, 0);
    const std::string folder = scratchDir() + "/read-only";
    fs::create_directories(folder);
    const std::string file = folder + "/kept.lkdb";
    std::ofstream(file) << "the owner's document";
    ASSERT_EQ(0, chmod(file.c_str(), 0444));
    ReplaceQuestionsCancelled cancelQuestions;
    for (const char* way : {"Save", "Save As", "Save As completed"}) {
        SCOPED_TRACE(way);
        drawView()->setNeedSave(true);
        if (std::string(way) == "Save") {
            drawView()->setSaveFilePath(file.c_str());
            scriptDialogs({});
            controller().saveButtonPressed();
        } else {
            drawView()->setSaveFilePath("");
            scriptDialogs({QString::fromStdString(std::string(way) == "Save As" ? file : folder + "/kept")});
            menuItem("Save As...")->trigger();
        }
        EXPECT_TRUE(controller().lastSaveError().contains("it is read-only"))
            << controller().lastSaveError().toStdString();
        QMessageBox* failed = nullptr;
        EXPECT_TRUE(waitFor([&] { return (failed = visibleMessageBox("Save failed")) != nullptr; }));
        if (failed) failed->close();
        waitFor([] { return !visibleMessageBox("Save failed"); });
        EXPECT_TRUE(drawView()->doesNeedSave());
    }
    EXPECT_EQ("", cancelQuestions.asked().toStdString());
    EXPECT_TRUE(readAll(file) == "the owner's document");
    struct stat info {};
    ASSERT_EQ(0, stat(file.c_str(), &info));
    EXPECT_EQ(0444u, info.st_mode & 07777);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".velmora-save")) << entry.path();
}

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
    for (const std::string& name : typed) expectRefusedAsWorkingDocument(name);
    for (const std::string& other : others) EXPECT_EQ("another instance's work", readAll(other));
    EXPECT_EQ(ownSize, fs::file_size(own));
    EXPECT_EQ(own, drawView()->getTempFilePath());
    EXPECT_EQ("", std::string(drawView()->getSaveFilePath()));
    EXPECT_TRUE(drawView()->doesNeedSave());
    EXPECT_EQ(title, controller().window()->windowTitle());
    for (const std::string& other : others) fs::remove(other);
}

// The same folder mounted a second time is another spelling of it that no
// path comparison sees through.
TEST_F(DocumentTest, SaveAsRefusesTheWorkingDocumentsThroughAnotherMountOfTheirFolder) {
    REQUIRE_CANVAS();
    if (geteuid() != 0) GTEST_SKIP() << "mounting a folder a second time needs root";
    paintStroke(-50, 50, 0);
    drawView()->setNeedSave(true);
    const std::string own = drawView()->getTempFilePath();
    const std::string bound = scratchDir() + "/caches-bound";
    fs::create_directories(bound);
    if (mount(fs::path(own).parent_path().c_str(), bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount: " << std::strerror(errno);
    struct stat before {}, after {};
    ASSERT_EQ(0, stat(own.c_str(), &before));

    for (const std::string& name : {bound + "/" + fs::path(own).filename().string(), bound + "/1374142160.000000-3"})
        expectRefusedAsWorkingDocument(name);
    umount2(bound.c_str(), MNT_DETACH);

    ASSERT_EQ(0, stat(own.c_str(), &after));
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_FALSE(fs::exists(fs::path(own).parent_path() / "1374142160.000000-3.lkdb"));
    EXPECT_EQ("", std::string(drawView()->getSaveFilePath()));
}

// A save writes a hidden temporary beside the target and renames it, holding
// a lock on it meanwhile. The next save into that folder removes what saves
// of ended processes left, with SQLite's companions, and nothing of a save
// still running, wherever its process runs; of older versions' temporaries,
// named by process and host and never locked, only those from before the
// machine started.
TEST_F(DocumentTest, ASaveRemovesWhatSavesOfEndedProcessesLeftInItsFolder) {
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
    const std::string older = ".velmora-save-" + std::to_string(gone) + "@" + host + "-";
    struct Leftover {
        std::string name;
        bool removed;
        bool beforeBoot = false;
    };
    std::vector<Leftover> leftovers = {
        {".velmora-save-Ab3dE6", true},              // a crashed save's
        {".velmora-save-Ab3dE6-wal", true},
        {".velmora-save-Ab3dE6-shm", true},
        {".velmora-save-Mm4Nn5-journal", true},      // one whose temporary went before
        {".velmora-save-Xy7wV8", false},             // a save running in another process
        {".velmora-save-Xy7wV8-wal", false},
        {older + "Qq1Rr2", true, true},              // an older version's, from before the start
        {older + "Qq1Rr2-journal", true, true},
        {older + "Zz9Yy8", false},                   // perhaps running in another container
        {".velmora-save-" + std::to_string(gone) + "@elsewhere-Pp3Oo4", false, true},
        {".velmora-save-notes", false},
    };
    for (const Leftover& l : leftovers) {
        std::ofstream(folder + "/" + l.name) << "left behind";
        if (l.beforeBoot) {
            timespec now{}, sinceBoot{};
            clock_gettime(CLOCK_REALTIME, &now);
            clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
            const timespec times[2] = {{now.tv_sec - sinceBoot.tv_sec - 86400, 0},
                                       {now.tv_sec - sinceBoot.tv_sec - 86400, 0}};
            ASSERT_EQ(0, utimensat(AT_FDCWD, (folder + "/" + l.name).c_str(), times, 0));
        }
    }
    if (geteuid() == 0) {
        // Another user's, whose save ended: not ours to remove.
        leftovers.push_back({".velmora-save-Oo5Ss6", false});
        std::ofstream(folder + "/.velmora-save-Oo5Ss6") << "another user's";
        ASSERT_EQ(0, chown((folder + "/.velmora-save-Oo5Ss6").c_str(), 65534, 65534));
    }
    LockedByAnotherProcess running(folder + "/.velmora-save-Xy7wV8");
    ASSERT_TRUE(running.ok());
    scriptDialogs({QString::fromStdString(folder + "/saved.lkdb")});

    menuItem("Save As...")->trigger();

    EXPECT_TRUE(controller().lastSaveError().isEmpty()) << controller().lastSaveError().toStdString();
    EXPECT_EQ(0u, readAll(folder + "/saved.lkdb").rfind("SQLite format 3", 0));
    size_t kept = 0;
    for (const Leftover& l : leftovers) {
        EXPECT_EQ(!l.removed, fs::exists(folder + "/" + l.name)) << l.name;
        kept += !l.removed;
    }
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) entries += entry.is_regular_file();
    EXPECT_EQ(kept + 1, entries);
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

// The disk of the working document fills while the user works: the user is
// told at once and why, Save As to a folder with room keeps everything
// (what the full disk refused too), and a save onto the full disk says why.
class FullDiskTest : public DocumentTest {
protected:
    void SetUp() override {
        const std::string cacheHome = scratchDir() + "/filling-cache";
        m_disk = std::make_unique<SmallDisk>(cacheHome, 16 << 20);
        if (!m_disk->ok()) GTEST_SKIP() << m_disk->why();
        m_oldCacheHome = saveVariable("XDG_CACHE_HOME");
        setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
        DocumentTest::SetUp();
    }
    void TearDown() override {
        DocumentTest::TearDown();
        restoreVariable("XDG_CACHE_HOME", m_oldCacheHome);
        m_disk.reset();
    }

    std::unique_ptr<SmallDisk> m_disk;
    SavedVariable m_oldCacheHome;
};

TEST_F(FullDiskTest, TheUserIsToldAtOnceAndSaveAsElsewhereKeepsEverything) {
    REQUIRE_CANVAS();
    ASSERT_EQ(0u, std::string(drawView()->getTempFilePath()).find(m_disk->path())) << drawView()->getTempFilePath();
    paintStroke(-200, 200, -40);
    m_disk->fillTo(0);
    paintStroke(-200, 150, 40);

    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor(
        [&] { return (box = visibleMessageBox("Velmora cannot write its working document")) != nullptr; }));
    EXPECT_TRUE(box->informativeText().contains("No space left on device")) << box->informativeText().toStdString();
    keepArtefact(box->grab().toImage(), "shell-working-document-disk-full");
    box->close();

    const std::string roomy = scratchDir() + "/roomy/saved.lkdb";
    fs::create_directories(fs::path(roomy).parent_path());
    scriptDialogs({QString::fromStdString(roomy)});
    menuItem("Save As...")->trigger();
    EXPECT_TRUE(controller().lastSaveError().isEmpty()) << controller().lastSaveError().toStdString();
    const STV_RECT both{-256, -64, 512, 128};
    const std::vector<unsigned char> live = layerPixels(context(), both);
    {
        CCGLContextGuard guard(controller().glView());
        STVD_CONTEXT reopened = STVD_OpenDatabaseAndTable2(roomy.c_str(), &DrawView::NotifyRefreshCallback, -1024,
                                                           -1024, 2048, 2048, 2048, 2048);
        ASSERT_TRUE(reopened);
        EXPECT_TRUE(live == layerPixels(reopened, both));
        STVD_CloseDatabase(reopened);
    }

    const std::string full = m_disk->path() + "/here.lkdb";
    scriptDialogs({QString::fromStdString(full)});
    menuItem("Save As...")->trigger();
    EXPECT_TRUE(controller().lastSaveError().contains("No space left on device"))
        << controller().lastSaveError().toStdString();
    EXPECT_FALSE(fs::exists(full));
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

// A caches folder that cannot be made or written, or has no room for a
// working document: the working document goes to this run's private folder
// and the user is told where and why. Run in a process of its own (as ctest
// runs it) the first GL context is made with the full disk holding the
// driver's cache, which faults unless it is turned off.
struct UnusableCachesCase {
    std::string name;
    enum { FileInTheWay, ReadOnly, OnADisk } kind;
    size_t bytesLeft;    // on its disk
    const char* reason;  // said to the user; null for any
    bool temporaryOnTheDisk = false;  // TMPDIR on the same disk
};

void PrintTo(const UnusableCachesCase& c, std::ostream* os) { *os << c.name; }

class UnusableCachesTest : public DocumentTest, public ::testing::WithParamInterface<UnusableCachesCase> {
protected:
    void SetUp() override {
        const UnusableCachesCase& c = GetParam();
        const std::string cacheHome = scratchDir() + "/unusable-cache-" + c.name;
        m_caches = cacheHome + "/Velmora/Velmora";
        if (c.kind == UnusableCachesCase::ReadOnly) {
            fs::create_directories(m_caches);
            m_locked = std::make_unique<ReadOnlyFolder>(m_caches);
            if (!m_locked->ok()) GTEST_SKIP() << "this file system cannot make a folder read-only";
        } else if (c.kind == UnusableCachesCase::OnADisk) {
            m_disk = std::make_unique<SmallDisk>(cacheHome);
            if (!m_disk->ok()) GTEST_SKIP() << m_disk->why();
            fs::create_directories(m_caches);
            if (c.temporaryOnTheDisk) {
                fs::create_directories(cacheHome + "/tmp");
                m_oldTmpdir = saveVariable("TMPDIR");
                setenv("TMPDIR", (cacheHome + "/tmp").c_str(), 1);
            }
            m_disk->fillTo(c.bytesLeft);
        } else {
            std::ofstream(cacheHome) << "not a folder";
        }
        m_oldCacheHome = saveVariable("XDG_CACHE_HOME");
        setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
        ShellTest::SetUp();
    }
    void TearDown() override {
        ShellTest::TearDown();
        // Only what SetUp changed goes back: a case skipped before it set a
        // variable leaves that variable as it found it.
        restoreVariable("XDG_CACHE_HOME", m_oldCacheHome);
        restoreVariable("TMPDIR", m_oldTmpdir);
        m_locked.reset();
        m_disk.reset();
    }

    std::string m_caches;
    SavedVariable m_oldCacheHome;
    SavedVariable m_oldTmpdir;
    std::unique_ptr<ReadOnlyFolder> m_locked;
    std::unique_ptr<SmallDisk> m_disk;
};

TEST_P(UnusableCachesTest, TheUserIsToldAndTheWorkingDocumentGoesToAPrivateFolder) {
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor([&] { return (box = visibleMessageBox("Velmora cannot use its caches folder")) != nullptr; }));
    const QString fallback = temporaryDirectory();
    ASSERT_FALSE(fallback.isEmpty());
    const QString why = box->informativeText();
    EXPECT_TRUE(why.contains(QString::fromStdString(m_caches))) << why.toStdString();
    EXPECT_TRUE(why.contains(fallback)) << why.toStdString();
    if (GetParam().reason) {
        EXPECT_TRUE(why.contains(GetParam().reason)) << why.toStdString();
    }
    keepArtefact(box->grab().toImage(), "shell-caches-unusable-" + GetParam().name);
    box->close();

    EXPECT_EQ(0u, std::string(drawView()->getTempFilePath()).find(fallback.toStdString()))
        << drawView()->getTempFilePath();
    EXPECT_TRUE(waitFor([this] { return drawView()->isDocumentOpen(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableCachesTest,
    ::testing::Values(UnusableCachesCase{"FileInTheWay", UnusableCachesCase::FileInTheWay, 0, nullptr},
                      UnusableCachesCase{"ReadOnly", UnusableCachesCase::ReadOnly, 0, nullptr},
                      UnusableCachesCase{"NearlyFull", UnusableCachesCase::OnADisk, 96 << 10,
                                         "No space left on device"},
                      UnusableCachesCase{"AlmostFull", UnusableCachesCase::OnADisk, 24 << 10,
                                         "No space left on device"},
                      UnusableCachesCase{"Full", UnusableCachesCase::OnADisk, 0, "No space left on device"}),
    [](const ::testing::TestParamInfo<UnusableCachesCase>& info) { return info.param.name; });

// The private folder on the same full disk has no room either: the user is
// told so at once, not that the document is kept there, and the check of the
// document's writes adds no second message. The temporary folder is made
// once a process: the case runs in a process of its own, as ctest runs it.
class NoRoomForTheWorkingDocumentTest : public UnusableCachesTest {};

TEST_P(NoRoomForTheWorkingDocumentTest, TheUserIsToldAtOnceThatNeitherFolderHasRoom) {
    const QString fallback = temporaryDirectory();
    if (!fallback.startsWith(QString::fromStdString(m_disk->path())))
        GTEST_SKIP() << "the temporary folder was made before the test, in " << fallback.toStdString();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitFor([&] { return (box = visibleMessageBox("Velmora has no room for its working document")); }));
    EXPECT_FALSE(visibleMessageBox("Velmora cannot use its caches folder"));
    const QString why = box->informativeText();
    EXPECT_TRUE(why.contains(QString::fromStdString(m_caches))) << why.toStdString();
    EXPECT_TRUE(why.contains(fallback)) << why.toStdString();
    EXPECT_EQ(why.count("No space left on device"), 2) << why.toStdString();
    EXPECT_TRUE(why.contains("File > Save As")) << why.toStdString();
    keepArtefact(box->grab().toImage(), "shell-caches-no-room-" + GetParam().name);
    EXPECT_FALSE(waitFor([] { return visibleMessageBox("Velmora cannot write its working document") != nullptr; }, 2000));
    box->close();
    // The writes fail later, once the check has seen them work: the user was
    // told already. (With less room the document does not open at all.)
    if (!waitFor([this] { return drawView()->isDocumentOpen(); }, 2000)) return;
    m_disk->fillTo(0);
    paintStroke(-200, 200, -40);
    paintStroke(-200, 150, 40);
    ASSERT_TRUE(waitFor([&] { return !drawView()->workingDocumentProblem().empty(); }));
    EXPECT_FALSE(waitFor([] { return visibleMessageBox("Velmora cannot write its working document") != nullptr; }, 2000));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NoRoomForTheWorkingDocumentTest,
    ::testing::Values(UnusableCachesCase{"NearlyFull", UnusableCachesCase::OnADisk, 96 << 10, nullptr, true},
                      UnusableCachesCase{"AlmostFull", UnusableCachesCase::OnADisk, 48 << 10, nullptr, true}),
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
    // The file is read off the main thread; the layer comes when it is in.
    ASSERT_TRUE(waitFor([&] { return STVD_Layer_GetCount(context()) == layers + 1; }));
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

// A tiny damaged picture (another format whatever its name, or a header
// declaring far more than its data could fill) is refused before it is
// copied or decoded, and the alert says which: another format is told the
// formats read, never that it is damaged.
TEST_F(DocumentTest, ImportOfADamagedPictureIsRefusedAndToldWhich) {
    REQUIRE_CANVAS("STVD_Layer_Add_ImageData");
    std::ifstream in(VELMORA_SOURCE_DIR "/tests/workspace/fixtures/tiny-damaged-mng-8233x31564.png", std::ios::binary);
    const std::string mng((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(110u, mng.size());
    // A PNG of 8233 x 31564 RGBA whose data is seven bytes.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x20\x29\0\0\x7b\x4c\x08\x06\0\0\0\0\0\0\0", 33) +
                            std::string("\0\0\0\x07IDATgarbage\0\0\0\0", 19) + std::string("\0\0\0\0IEND\0\0\0\0", 12);
    const int layers = STVD_Layer_GetCount(context());
    const auto copies = [] {
        const std::string documents = scratchDir() + "/Documents";
        return fs::exists(documents) ? std::distance(fs::directory_iterator(documents), fs::directory_iterator()) : 0;
    };
    const auto copiesBefore = copies();
    const QString damaged = QStringLiteral("The picture is likely to be damaged, please import the correct picture.");
    const QString otherFormat = QStringLiteral(
        "Velmora does not read this file\u2019s format: it reads PNG, JPEG, GIF, BMP, WebP and TIFF pictures. Please "
        "save the picture in one of these formats, or import another picture.");
    for (const auto& [name, bytes, told] : {std::tuple<std::string, std::string, QString>{"damaged.png", mng, otherFormat},
                                            {"damaged.jpg", mng, otherFormat},
                                            {"tiny-data.png", png, damaged}}) {
        SCOPED_TRACE(name);
        const std::string photo = scratchDir() + "/" + name;
        std::ofstream(photo, std::ios::binary) << bytes;
        scriptDialogs({QString::fromStdString(photo)});
        controller().importImage();
        QMessageBox* box = nullptr;
        ASSERT_TRUE(waitFor([&] { return (box = visibleMessageBox(told)) != nullptr; }));
        box->close();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(layers, STVD_Layer_GetCount(context()));
    EXPECT_EQ(copiesBefore, copies());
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
