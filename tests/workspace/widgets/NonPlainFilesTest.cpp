// A file that is not a plain one (a named pipe without a writer, an endless
// device) never holds the window: on every road by which the user names a
// file it is told for what it is, nothing of the photo, the background or
// the layers changes, nothing is written beside it or copied without end,
// and the window then works and closes at once. A read stuck in the system
// holds neither the window nor its close.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <optional>

#include "DragDropImageView.h"
#include "FramedSubject.h"
#include "Paths.h"
#include "ShowImageView.h"
#include "TestArtefacts.h"
#include "UnwrittenPipe.h"
#include "UserFile.h"
#include "UserFileReader.h"
#include "WindowParts.h"

using namespace workspace_test;

namespace {

// How long a close may take, the workspace's own end included.
constexpr qint64 kCloseBoundMs = 5000;

QString scratch() { return QString::fromStdString(velmora::test::scratchDir()); }

qint64 bytesUnder(const QString& folder) {
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) total += QFileInfo(files.next()).size();
    return total;
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

struct Road {
    const char* name;
    std::function<void(const QString&)> open;
};

// Every road by which the user names a file to the launched window.
std::vector<Road> roadsOf(FramedSubject& framed, ScriptedPanels& scripted) {
    CorvaneView* view = framed.view;
    AppController& controller = framed.app.controller;
    return {
        {"File > Open",
         [&scripted, view](const QString& path) {
             scripted.panels->answers.push_back(path);
             view->menuAction(QStringLiteral("Open..."))->trigger();
         }},
        {"a name given at launch", [&controller](const QString& path) { controller.openFileNamedAtLaunch(path); }},
        {"a drop on the photo view",
         [view](const QString& path) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(path)});
             photoDropView(view)->performDragOperation(&data, nullptr);
         }},
        {"a drop on the canvas",
         [&controller](const QString& path) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(path)});
             controller.glView()->performDragOperation(&data);
         }},
        {"a paste of the file, copied in a file manager",
         [view](const QString& path) {
             auto* data = new QMimeData;
             data->setUrls({QUrl::fromLocalFile(path)});
             QApplication::clipboard()->setMimeData(data);
             view->menuAction(QStringLiteral("Paste"))->trigger();
         }},
        {"Document > Import Image...",
         [&scripted, &controller](const QString& path) {
             scripted.panels->answers.push_back(path);
             controller.importImage();
         }},
        {"the background's Image...",
         [&scripted, view](const QString& path) {
             scripted.panels->answers.push_back(path);
             pushButtonWithText(view, QStringLiteral("Image..."))->click();
         }},
        {"a drop on the result view",
         [view](const QString& path) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(path)});
             view->dragDropBgView()->performDragOperation(&data, nullptr);
         }},
    };
}

// The window's close, with everything the workspace ends on the way, in ms.
qint64 closeAndTime(std::optional<FramedSubject>& framed) {
    QElapsedTimer clock;
    clock.start();
    framed->app.controller.quitWithoutAsking();
    QCoreApplication::processEvents();
    framed.reset();
    return clock.elapsed();
}

struct NonPlainFile {
    const char* label;
    const char* path;  // under the test's folder when relative
    const char* fileName;
    const char* kind;
};

void PrintTo(const NonPlainFile& file, std::ostream* os) { *os << file.label; }

class NonPlainFiles : public ::testing::TestWithParam<NonPlainFile> {};

}  // namespace

TEST_P(NonPlainFiles, AreToldForWhatTheyAreOnEveryRoadAndChangeNothing) {
    const QString folder = scratch() + "/files";
    ASSERT_TRUE(QDir().mkpath(folder));
    velmora::test::UnwrittenPipe pipe(QFile::encodeName(folder + "/pipe.png").toStdString());
    ASSERT_TRUE(pipe.made());
    // A copy that ran on would stop here, not at a full disk.
    const velmora::test::FileSizeCap cap(64 << 20);
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    picture.setPixelColor(0, 0, QColor(250, 10, 10));
    ASSERT_TRUE(picture.save(folder + "/meadow.png"));
    const QStringList besideThePipe = entriesOf(folder);

    ScriptedPanels scripted;
    std::optional<FramedSubject> framed(std::in_place);
    ASSERT_NO_FATAL_FAILURE(framed->launch(QStringLiteral("plain subject.png")));
    CorvaneView* view = framed->view;
    ScribbleView* surface = framed->surface;
    ShowImageView* result = view->showImageView();
    const QString photo = surface->getImageFilePath();
    const int background = result->getBackgroundMode();
    const QString backgroundPath = result->backgroundPath();
    const int layers = STVD_Layer_GetCount(framed->canvas);
    const QString temporary = velmora::temporaryDirectory();
    const qint64 temporaryBytes = bytesUnder(temporary);

    const NonPlainFile& given = GetParam();
    const struct {
        QString path, fileName, kind;
    } file{given.path[0] == '/' ? QString::fromLatin1(given.path) : folder + "/" + given.path,
           QString::fromLatin1(given.fileName), QString::fromLatin1(given.kind)};
    for (const Road& road : roadsOf(*framed, scripted)) {
        SCOPED_TRACE(road.name);
        ASSERT_FALSE(visibleAlert());
        road.open(file.path);
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (alert = visibleAlert()) != nullptr; }, 20000));
        const QString said = alert->text() + QLatin1Char(' ') + alert->informativeText();
        EXPECT_TRUE(said.contains(QStringLiteral("\u201c%1\u201d is a %2").arg(file.fileName, file.kind)))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("damaged"), Qt::CaseInsensitive)) << said.toStdString();
        if (road.name == std::string("File > Open") || road.name == std::string("a name given at launch"))
            velmora::test::saveArtefact(alert->grab().toImage(),
                                        QStringLiteral("non-plain-%1-%2.png")
                                            .arg(file.fileName.section(QLatin1Char('.'), 0, 0),
                                                 road.name == std::string("File > Open") ? "open" : "launch"));
        alert->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(pumpUntil([&] { return !result->isReadingBackground(); }, 20000));
        EXPECT_EQ(surface->getImageFilePath(), photo);
        EXPECT_EQ(surface->getVelmoraMode(), 1);
        EXPECT_EQ(result->getBackgroundMode(), background);
        EXPECT_EQ(result->backgroundPath(), backgroundPath);
        EXPECT_EQ(STVD_Layer_GetCount(framed->canvas), layers);
        EXPECT_LT(bytesUnder(temporary), temporaryBytes + (1 << 20)) << "copied into the temporary folder";
    }
    EXPECT_FALSE(pipe.opened()) << "the pipe was opened: a read of it would have held its thread";
    EXPECT_EQ(entriesOf(folder), besideThePipe);

    // The window works as before: the next background is shown, Save saves,
    // the next photo opens.
    scripted.panels->answers.push_back(folder + "/meadow.png");
    pushButtonWithText(view, QStringLiteral("Image..."))->click();
    ASSERT_TRUE(pumpUntil([&] { return !result->isReadingBackground(); }, 20000));
    EXPECT_EQ(result->getBackgroundMode(), ShowImageView::BackgroundImageFile);
    EXPECT_EQ(result->backgroundPath(), folder + "/meadow.png");
    ASSERT_TRUE(pumpUntil([&] { return surface->isEndThreadStatus(); }, 20000));
    const QString saved = scratch() + "/after the refusals_cut.png";
    scripted.panels->answers.push_back(saved);
    view->onSave();
    // Over an image background the cut-out is saved at the background's size.
    ASSERT_TRUE(pumpUntil([&] { return QImage(saved).size() == picture.size(); }, 60000))
        << view->lastAlertText().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return surface->isEndThreadStatus(); }, 60000));
    for (QMessageBox* box : view->findChildren<QMessageBox*>()) box->close();
    scripted.panels->answers.push_back(folder + "/meadow.png");
    view->menuAction(QStringLiteral("Open..."))->trigger();
    ASSERT_TRUE(pumpUntil([&] { return surface->getImageFilePath().endsWith(QStringLiteral("meadow.png")); }, 20000));
    EXPECT_FALSE(visibleAlert());

    EXPECT_LT(closeAndTime(framed), kCloseBoundMs);
}

INSTANTIATE_TEST_SUITE_P(Files, NonPlainFiles,
                         ::testing::Values(NonPlainFile{"NamedPipeWithoutAWriter", "pipe.png", "pipe.png", "named pipe"},
                                           NonPlainFile{"EndlessDevice", "/dev/zero", "zero", "device"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A read that never comes back (a network mount gone away): the photo's and
// the background's reads are held in the system until released. The window
// goes on meanwhile: a sample opened replaces the photo held, which does not
// replace the sample when it comes, and a newer photo opens. The close does
// not wait for the background's read, and once it ends its copy goes.
TEST(NonPlainFileReads, AReadStuckInTheSystemHoldsNeitherTheWindowNorItsClose) {
    int photoRelease[2], backgroundRelease[2];
    ASSERT_EQ(pipe(photoRelease), 0);
    ASSERT_EQ(pipe(backgroundRelease), 0);
    std::atomic<int> held{0};
    velmora::setUserFileOpenHook([&](const std::string& path) {
        const auto endsWith = [&](const std::string& end) {
            return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
        };
        const int release = endsWith("photo stuck.png")        ? photoRelease[0]
                            : endsWith("background stuck.png") ? backgroundRelease[0]
                                                               : -1;
        if (release < 0) return;
        ++held;
        char byte = 0;
        static_cast<void>(::read(release, &byte, 1));  // held in the system
        --held;
    });
    const QString folder = scratch() + "/mount";
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 30));
    for (const char* name : {"photo stuck.png", "background stuck.png", "next.png", "Sample.png"})
        ASSERT_TRUE(picture.save(folder + "/" + name));
    QImage trimap(90, 60, QImage::Format_Grayscale8);
    trimap.fill(128);
    ASSERT_TRUE(trimap.save(folder + "/Sample_trimap.png"));

    ScriptedPanels scripted;
    std::optional<FramedSubject> framed(std::in_place);
    ASSERT_NO_FATAL_FAILURE(framed->launch(QStringLiteral("held subject.png")));
    CorvaneView* view = framed->view;
    ShowImageView* result = view->showImageView();
    const QString backgrounds = QDir(velmora::temporaryDirectory()).filePath(QStringLiteral("Backgrounds"));

    scripted.panels->answers.push_back(folder + "/background stuck.png");
    pushButtonWithText(view, QStringLiteral("Image..."))->click();
    scripted.panels->answers.push_back(folder + "/photo stuck.png");
    view->menuAction(QStringLiteral("Open..."))->trigger();
    ASSERT_TRUE(pumpUntil([&] { return held == 2; }, 20000));
    EXPECT_TRUE(result->isReadingBackground());
    EXPECT_FALSE(entriesOf(backgrounds).isEmpty()) << "the background's copy folder is made before the read";

    // A sample opened meanwhile stays when the held photo comes after all.
    view->openSmaples(folder + "/Sample.png");
    view->sampleAlertDidEnd(2);
    for (QMessageBox* box : view->findChildren<QMessageBox*>()) box->close();
    const auto showing = [&](const char* name) {
        return framed->surface->getImageFilePath().endsWith(QLatin1String(name));
    };
    ASSERT_TRUE(pumpUntil([&] { return showing("Sample.png"); }, 20000));
    ASSERT_EQ(::write(photoRelease[1], "x", 1), 1);
    ASSERT_TRUE(pumpUntil([&] { return held == 1 && UserFileReader::running() == 0; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(pumpUntil([&] { return !showing("Sample.png"); }, 1000)) << "the held photo replaced the sample";

    // A newer photo opens while the background's read is still held.
    scripted.panels->answers.push_back(folder + "/next.png");
    view->menuAction(QStringLiteral("Open..."))->trigger();
    ASSERT_TRUE(pumpUntil([&] { return showing("next.png"); }, 20000));
    EXPECT_EQ(held, 1);

    EXPECT_LT(closeAndTime(framed), kCloseBoundMs);
    EXPECT_EQ(held, 1) << "the read is still held: the close did not wait for it";

    // Released, the read left behind ends; its answer goes nowhere, and the
    // background's copy goes with its folder.
    ASSERT_EQ(::write(backgroundRelease[1], "x", 1), 1);
    EXPECT_TRUE(pumpUntil([&] { return held == 0; }, 20000));
    EXPECT_TRUE(pumpUntil([&] { return entriesOf(backgrounds).isEmpty(); }, 20000))
        << entriesOf(backgrounds).join(", ").toStdString();
    velmora::setUserFileOpenHook(nullptr);
    for (int fd : {photoRelease[0], photoRelease[1], backgroundRelease[0], backgroundRelease[1]}) ::close(fd);
}
