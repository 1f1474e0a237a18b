// Start-up, the quit confirmation, the rate prompt, files from outside, the
// window services and a second running instance.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>

#include <csignal>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AppDelegate.h"
#include "CCDirector.h"
#include "CIEAGLView.h"
#include "DrawView.h"
#include "MainView.h"
#include "MainWindow.h"
#include "NotificationCenter.h"
#include "ScratchHome.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "WindowServices.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCEGLView.h"

using namespace cocos2d;

namespace velmora::test {
namespace {

// Counts the posts of a platform notification.
struct PlatformPosts {
    explicit PlatformPosts(const char* name) {
        NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(name), nullptr,
                                                        [this](const Notification& n) {
                                                            ++count;
                                                            userInfo = n.userInfo;
                                                        });
    }
    ~PlatformPosts() { NotificationCenter::defaultCenter().removeObserver(this); }
    int count = 0;
    QVariantMap userInfo;
};

// Starts another process of the application, its output merged.
void startApplication(QProcess& process,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromLatin1(VELMORA_APP_BINARY), {});
}

// Gathers the process's output until done() holds; false after the timeout.
bool readUntil(QProcess& process, QString& output, const std::function<bool()>& done, int timeoutMs) {
    return waitFor(
        [&] {
            output += QString::fromLocal8Bit(process.readAll());
            return done();
        },
        timeoutMs);
}

QStringList menuTexts(QMenuBar* bar) {
    QStringList texts;
    for (QAction* top : bar->actions())
        if (top->menu())
            for (QAction* item : top->menu()->actions()) texts << item->text();
    return texts;
}

TEST_F(ShellTest, LaunchBuildsTheWindowTheEngineAndTheRootLayer) {
    MainWindow* window = controller().window();
    const QRect area = window->screen()->availableGeometry();
    // Four fifths of the (capped) screen, never above it, never below 800 x 600.
    EXPECT_EQ(int(std::min(area.width(), 2048) * 4 / 5.0), window->width());
    EXPECT_EQ(int(std::min(area.height(), 2048) * 4 / 5.0), window->height());
    EXPECT_EQ(QSize(std::min(area.width(), 2048), std::min(area.height(), 2048)), window->maximumSize());
    EXPECT_EQ(QSize(800, 600), window->minimumSize());
    EXPECT_EQ("Velmora", window->windowTitle().toStdString());
    EXPECT_EQ(controller().glView(), window->centralWidget());

    // The engine's frame is the content of the whole capped screen, not of
    // the smaller window.
    const CCSize frame = CCEGLView::sharedOpenGLView()->getFrameSize();
    EXPECT_EQ(std::min(area.width(), 2048), int(frame.width));
    EXPECT_EQ(std::min(area.height(), 2048) - window->menuBar()->sizeHint().height(), int(frame.height));
    EXPECT_TRUE(CCDirector::sharedDirector()->getWinSize().equals(frame));

    // The scene runs from the first frame on.
    ASSERT_TRUE(waitFor([] { return CCDirector::sharedDirector()->getRunningScene() != nullptr; }));
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    EXPECT_EQ(mainView(), scene->getChildren()->objectAtIndex(0));
    EXPECT_EQ(drawView(), mainView()->getChildren()->objectAtIndex(0));
    EXPECT_TRUE(drawView()->getContentSize().equals(CCDirector::sharedDirector()->getVisibleSize()));
    EXPECT_EQ(kLumikotStateDraw, drawView()->getLumikotState());

    const QStringList items = menuTexts(window->menuBar());
    for (const char* title : {"About Velmora", "Hide Velmora", "Quit Velmora", "Velmora Help", "Undo", "Redo", "Save",
                              "Save As...", "Import Image..."})
        EXPECT_TRUE(items.contains(QString::fromLatin1(title))) << title;

    // The working document belongs to this instance and lives in its caches.
    const std::string document = drawView()->getTempFilePath();
    EXPECT_EQ(0u, document.find(scratchDir())) << document;
    EXPECT_NE(std::string::npos, document.find("/1374142160.064110.lkdb"));
    EXPECT_EQ(std::string::npos, std::string(drawView()->getSecondFilePath()).find("/tmp/1374"));

    ASSERT_TRUE(waitFor([this] { return !this->screen().isNull(); }));
    keepArtefact(window->grab().toImage(), "shell-launch-window");
}

TEST_F(ShellTest, FullScreenCoversTheScreenAndComesBack) {
    MainWindow* window = controller().window();
    const QRect normal = window->geometry();
    const QSize cap = window->maximumSize();
    controller().toggleFullScreen();
    EXPECT_TRUE(controller().glView()->isFullScreen());
    EXPECT_TRUE(waitFor([&] { return window->geometry() == window->screen()->geometry(); }));
    controller().exitFullScreen();
    EXPECT_FALSE(controller().glView()->isFullScreen());
    EXPECT_TRUE(waitFor([&] { return window->geometry() == normal; }));
    EXPECT_EQ(cap, window->maximumSize());
}

struct QuitCase {
    std::string name;
    bool fromMenu;
    const char* answer;
    bool quits;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class QuitTest : public ShellTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitTest, AsksBeforeQuitting) {
    const QuitCase& c = GetParam();
    PlatformPosts willTerminate("NSAppWillTerminate");
    answerNextMessageBox(QString::fromLatin1(c.answer));
    if (c.fromMenu) controller().Quit();
    else controller().window()->close();

    EXPECT_EQ(c.quits ? 1 : 0, willTerminate.count);
    EXPECT_EQ(c.quits ? 1 : 0, m_terminations);
    EXPECT_EQ(!c.quits, controller().window()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitTest,
                         ::testing::Values(QuitCase{"CloseCancelled", false, "Cancel", false},
                                           QuitCase{"CloseConfirmed", false, "Quit", true},
                                           QuitCase{"MenuCancelled", true, "Cancel", false},
                                           QuitCase{"MenuConfirmed", true, "Quit", true}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

struct RateCase {
    std::string name;
    bool noRateBefore;
    const char* answer;
    bool noRateAfter;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class RateTest : public ShellTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateTest, RatePromptRemembersTheAnswer) {
    const RateCase& c = GetParam();
    setSettingBool("NoRate", c.noRateBefore);
    controller().rateApp();
    if (c.noRateBefore) {
        EXPECT_FALSE(controller().rateAlert());
        EXPECT_FALSE(visibleMessageBox("Rate the app please"));
    } else {
        QMessageBox* box = visibleMessageBox("Rate the app please");
        ASSERT_TRUE(box);
        EXPECT_EQ("If you enjoy using Velmora,would you mind taking a moment to rate it?Thanks for your support!",
                  box->informativeText().toStdString());
        answerNextMessageBox(QString::fromLatin1(c.answer));
        ASSERT_TRUE(waitFor([] { return !visibleMessageBox("Rate the app please"); }));
    }
    EXPECT_EQ(c.noRateAfter, settingBool("NoRate"));
}

INSTANTIATE_TEST_SUITE_P(Answers, RateTest,
                         ::testing::Values(RateCase{"AlreadyDeclined", true, "", true},
                                           RateCase{"RateItNow", false, "Rate it now", true},
                                           RateCase{"NoThanks", false, "No,thanks", true},
                                           RateCase{"RemindMeLater", false, "Remind me later", false}),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return info.param.name; });

TEST_F(ShellTest, PhotosFromOutsideReachTheWorkspaceASecondLater) {
    const std::string photo = scratchDir() + "/HOLIDAY.JPG";
    const std::string text = scratchDir() + "/notes.txt";
    std::ofstream(photo) << "jpeg";
    std::ofstream(text) << "text";
    PlatformPosts openImage("openImage");

    EXPECT_FALSE(controller().applicationOpenFile(QString::fromStdString(text)));
    // Taken by its name alone: the window never looks at the file itself.
    // What it is (here, not a picture) the photo's read tells.
    ASSERT_TRUE(controller().applicationOpenFile(QString::fromStdString(photo)));
    EXPECT_EQ(0, openImage.count);  // not at once
    ASSERT_TRUE(waitFor([&] { return openImage.count > 0; }));
    EXPECT_EQ(1, openImage.count);
    EXPECT_EQ(QStringList{QString::fromStdString(photo)}, openImage.userInfo["fileNames"].toStringList());
}

// A file named on the command line that Velmora cannot open is not passed
// over in silence: the user is told which and why; a photo opens as before.
TEST_F(ShellTest, AFileNamedAtLaunchThatCannotBeOpenedIsTold) {
    const std::string photo = scratchDir() + "/beach.png";
    const std::string text = scratchDir() + "/README.md";
    std::ofstream(photo) << "png";
    std::ofstream(text) << "text";
    PlatformPosts openImage("openImage");
    struct Case {
        std::string path;
        const char* why;
    };
    for (const Case& c : {Case{text, "is not a photo Velmora can open"},
                          Case{scratchDir() + "/missing.jpg", "No such file"}}) {
        SCOPED_TRACE(c.path);
        controller().openFileNamedAtLaunch(QString::fromStdString(c.path));
        const QString title = QStringLiteral("The file “%1” could not be opened.")
                                  .arg(QString::fromStdString(c.path.substr(c.path.rfind('/') + 1)));
        QMessageBox* box = nullptr;
        ASSERT_TRUE(waitFor([&] { return (box = visibleMessageBox(title)) != nullptr; }));
        EXPECT_TRUE(box->informativeText().contains(QString::fromLatin1(c.why))) << box->informativeText().toStdString();
        answerNextMessageBox(QStringLiteral("OK"));
        ASSERT_TRUE(waitFor([&] { return !visibleMessageBox(title); }));
    }
    controller().openFileNamedAtLaunch(QString::fromStdString(photo));
    ASSERT_TRUE(waitFor([&] { return openImage.count > 0; }));
    EXPECT_EQ(QStringList{QString::fromStdString(photo)}, openImage.userInfo["fileNames"].toStringList());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible());
}

TEST_F(ShellTest, WindowServicesReachTheWindowAndTheGLView) {
    CIEAGLView* view = controller().glView();
    // The root layer registers the property bar's area at start.
    EXPECT_TRUE(view->hasTrackingArea("PropertyBar"));
    removeMouseTrackingArea("PropertyBar");
    EXPECT_FALSE(view->hasTrackingArea("PropertyBar"));
    addMouseTrackingArea("Panel", 10, 20, 30, 40);
    EXPECT_TRUE(view->hasTrackingArea("Panel"));

    setWindowTitle("Drawing");
    EXPECT_EQ("Drawing", controller().window()->windowTitle().toStdString());

    refreshToolTipArea(7, 1, 0, 0, 50, 50, "Brush");
    const int tag = view->toolTipTag(7);
    EXPECT_NE(0, tag);
    EXPECT_EQ("Brush", view->stringForToolTip(tag).toStdString());
    refreshToolTipArea(8, 0, 0, 0, 10, 10, "never shown");  // only removes: nothing
    EXPECT_EQ(0, view->toolTipTag(8));
    refreshToolTipArea(7, 0, 0, 0, 50, 50, "");
    EXPECT_EQ(0, view->toolTipTag(7));
    EXPECT_EQ("", view->stringForToolTip(tag).toStdString());

    PlatformPosts closed("closeColorPanel");
    closePanel(1);
    closePanel(5);
    EXPECT_EQ(1, closed.count);
}

TEST_F(ShellTest, ASecondInstanceLeavesTheFirstsDocumentAlone) {
    const std::string first = drawView()->getTempFilePath();
    if (!std::filesystem::exists(first)) std::ofstream(first) << "the first instance's work";
    const auto before = std::filesystem::file_size(first);

    QProcess second;
    startApplication(second);
    ASSERT_TRUE(second.waitForStarted(30000));
    QString output;
    const bool announced = readUntil(
        second, output,
        [&] {
            // With the canvas built the second's own document appears once it
            // is past the step that empties its working document.
            const std::string own = std::string(drawView()->getTempFilePath()).replace(first.size() - 5, 5,
                                                                                      "-2.lkdb");
            return output.contains(".lkdb") && (!drawView()->context() || std::filesystem::exists(own));
        },
        60000);
    second.kill();
    second.waitForFinished(30000);
    ASSERT_TRUE(announced) << output.toStdString();

    // The second instance announced its own documents, beside the first's.
    EXPECT_TRUE(output.contains("1374142160.000000-2.lkdb")) << output.toStdString();
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(before, std::filesystem::file_size(first));
}

// Two instances sharing a temporary folder from different process-id spaces,
// as in two containers: the first's process id means nothing to the second,
// whose start must still leave the first's folder alone.
TEST_F(ShellTest, AStartLeavesTheFolderOfAnInstanceInAnotherProcessIdSpace) {
    if (geteuid() != 0) GTEST_SKIP() << "a separate process-id space (unshare) needs root";
    const QString tmp = QString::fromStdString(scratchDir() + "/shared-tmp/");
    QDir().mkpath(tmp);
    // The first takes a process id there that no process has here.
    int spaced = 300;
    while (spaced < 30000 && !(::kill(spaced, 0) == -1 && errno == ESRCH)) ++spaced;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp);
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start("unshare", {"--pid", "--fork", "--kill-child", "sh", "-c",
                            QStringLiteral("i=2; while [ $i -lt %1 ]; do /bin/true; i=$((i+1)); done; "
                                           "\"$0\" & wait")
                                .arg(spaced),
                            QString::fromLatin1(VELMORA_APP_BINARY)});
    ASSERT_TRUE(first.waitForStarted(30000));
    const QString firstFolder = QStringLiteral("velmora-%1-*").arg(spaced);
    QString output;
    const bool firstStarted = readUntil(
        first, output, [&] { return !QDir(tmp).entryList({firstFolder}, QDir::Dirs).isEmpty() && output.contains(".lkdb"); },
        60000);
    if (!firstStarted) {
        first.kill();
        first.waitForFinished(30000);
        GTEST_SKIP() << "no instance could be started in a process-id space of its own: " << output.toStdString();
    }
    const QString folder = tmp + QDir(tmp).entryList({firstFolder}, QDir::Dirs).first();

    QProcess second;
    startApplication(second, env);
    ASSERT_TRUE(second.waitForStarted(30000));
    const QString secondFolder = QStringLiteral("velmora-%1-*").arg(second.processId());
    QString secondOutput;
    const bool secondStarted = readUntil(
        second, secondOutput, [&] { return !QDir(tmp).entryList({secondFolder}, QDir::Dirs).isEmpty(); }, 60000);
    const bool kept = QFileInfo::exists(folder);
    second.kill();
    second.waitForFinished(30000);
    first.kill();
    first.waitForFinished(30000);
    ASSERT_TRUE(secondStarted) << secondOutput.toStdString();
    EXPECT_TRUE(kept) << folder.toStdString();
}

// The application, started in the folder current, in a mount namespace of
// its own in which /tmp, where the system keeps temporary files, is
// read-only but for the folder writable. Root only; false (with the reason)
// when no such namespace can be made.
bool startWithReadOnlyTmp(QProcess& process, const QProcessEnvironment& environment, const QString& writable,
                          const QString& current, const QStringList& arguments, QString* why) {
    if (geteuid() != 0) {
        *why = QStringLiteral("a mount namespace of its own needs root");
        return false;
    }
    QProcess probe;
    probe.start("unshare", {"--mount", "sh", "-c", "mount --rbind /tmp /tmp && mount -o remount,bind,ro /tmp"});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        *why = QStringLiteral("no mount namespace could be made: ") + QString::fromLocal8Bit(probe.readAllStandardError());
        return false;
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(current);
    process.start("unshare", QStringList{"--mount", "sh", "-c",
                                         "mount --bind \"$1\" \"$1\" && mount --rbind /tmp /tmp && "
                                         "mount -o remount,bind,ro /tmp && shift && exec \"$@\"",
                                         "sh", writable, QString::fromLatin1(VELMORA_APP_BINARY)} +
                                 arguments);
    return true;
}

// How the started application took the photo it was given: whether it said
// the photo could not be imported, and was still running then. Ends it.
struct ImportOutcome {
    bool refused = false;
    bool running = false;
    QString output;
};

ImportOutcome awaitImport(QProcess& app) {
    ImportOutcome outcome;
    if (!app.waitForStarted(30000)) return outcome;
    outcome.refused = readUntil(
        app, outcome.output,
        [&] { return outcome.output.contains("could not be imported") || app.state() == QProcess::NotRunning; },
        60000);
    outcome.running = app.state() == QProcess::Running;
    app.kill();
    app.waitForFinished(30000);
    return outcome;
}

// With neither the caches folder nor a temporary folder to write to there
// is nowhere to keep the work: the application says so and goes no further.
// A TMPDIR that names no folder leaves /tmp, read-only here.
TEST_F(ShellTest, WithNowhereToKeepTheWorkingDocumentTheApplicationStopsAndSaysWhy) {
    const std::string blocked = scratchDir() + "/not-a-folder";
    std::ofstream(blocked) << "a file where folders should be";
    const QString current = QString::fromStdString(scratchDir() + "/nowhere-current");
    QDir().mkpath(current);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CACHE_HOME", QString::fromStdString(blocked));
    env.insert("TMPDIR", QString::fromStdString(blocked));
    QProcess app;
    QString why;
    if (!startWithReadOnlyTmp(app, env, current, current, {}, &why)) GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(app.waitForStarted(30000));
    QString output;
    const bool said = readUntil(
        app, output,
        [&] { return output.contains("cannot keep its working document") || app.state() == QProcess::NotRunning; },
        60000);
    const bool waiting = app.state() == QProcess::Running;
    app.kill();
    app.waitForFinished(30000);
    ASSERT_TRUE(said) << output.toStdString();
    EXPECT_TRUE(output.contains(QString::fromStdString(blocked + "/Velmora/Velmora"))) << output.toStdString();
    // The message stays until the user has read it.
    EXPECT_TRUE(waiting) << output.toStdString();
    EXPECT_TRUE(QDir(current).isEmpty());
}

// Without a temporary folder (a TMPDIR that names no folder, /tmp read-only)
// a photo is refused as one whose copies cannot be written, and nothing is
// made in the folder the application was started from.
TEST_F(ShellTest, WithoutATemporaryFolderAPhotoIsRefusedAndNothingIsMadeInTheCurrentFolder) {
    const QString writable = QString::fromStdString(scratchDir() + "/no-temporary");
    const QString current = writable + "/current";
    QDir().mkpath(current);
    QDir().mkpath(writable + "/cache");
    const QString photo = writable + "/photo.png";
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(photo));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CACHE_HOME", writable + "/cache");
    env.insert("TMPDIR", writable + "/no-such-folder");
    QProcess app;
    QString why;
    if (!startWithReadOnlyTmp(app, env, writable, current, {photo}, &why)) GTEST_SKIP() << why.toStdString();
    const ImportOutcome outcome = awaitImport(app);
    const QString& output = outcome.output;
    ASSERT_TRUE(outcome.refused) << output.toStdString();
    EXPECT_TRUE(outcome.running) << output.toStdString();
    EXPECT_TRUE(output.contains("No private temporary folder could be made")) << output.toStdString();
    EXPECT_FALSE(output.contains("damaged")) << output.toStdString();
    EXPECT_TRUE(QDir(current).isEmpty()) << QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

// Under a file size limit (ulimit -f) a photo whose copy would pass it is
// refused with the reason, and the application goes on.
TEST_F(ShellTest, UnderAFileSizeLimitAPhotoIsRefusedWithTheReasonAndTheApplicationGoesOn) {
    const QString photo = QString::fromStdString(scratchDir() + "/noise.bmp");
    QImage noise(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, 40));
    ASSERT_TRUE(noise.save(photo));
    QProcess app;
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start("prlimit", {"--fsize=2000000", QString::fromLatin1(VELMORA_APP_BINARY), photo});
    const ImportOutcome outcome = awaitImport(app);
    const QString& output = outcome.output;
    ASSERT_TRUE(outcome.refused) << output.toStdString();
    EXPECT_TRUE(outcome.running) << output.toStdString();
    EXPECT_TRUE(output.contains("File too large")) << output.toStdString();
}

}  // namespace
}  // namespace velmora::test
