// A new user's first cut-out, on the launched application: open the first
// sample through the open panel, frame the cup, mark it and the table,
// fine-tune with one stroke and take it back, and save a PNG through the save
// panel. The saved cut-out must match a mask drawn by hand from the photo.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "CutOutScenario.h"
#include "DialogProvider.h"
#include "LaunchedApplication.h"
#include "ResourceRoot.h"
#include "STVD.h"
#include "ScratchHome.h"

using namespace workspace_test;
using namespace workspace_notifications;

namespace {

// Waits until a matting has shown its result and the worker is idle.
bool waitForShownMatte(ScribbleView* surface, NotificationLog& log) {
    const bool shown = pumpUntil(
        [&] { return log.count(kDisplayMattImage) > 0 && surface->isEndThreadStatus(); }, 180000);
    surface->waitUntilWorkerDrained();
    QCoreApplication::processEvents();
    return shown;
}

}  // namespace

TEST(EndToEnd, ANewUserCutsOutTheCupOfTheFirstSampleAndSavesIt) {
    ScriptedPanels scripted;
    LaunchedApplication app;
    ASSERT_NO_FATAL_FAILURE(app.launch());
    QWidget* window = app.controller.window();
    CorvaneView* view = app.view;
    ScribbleView* surface = view->scribbleView();
    window->grab().save(artefactPath("first-cut-1-started.png"));

    // File > Open... with the first sample chosen in the panel.
    const QString sample = QString::fromStdString(velmora::resourcePath("sample1.jpg"));
    const QSize photoSize = QImageReader(sample).size();
    ASSERT_EQ(photoSize, QSize(600, 400));
    scripted.panels->answers.push_back(sample);
    NotificationLog log;
    view->menuAction(QStringLiteral("Open..."))->trigger();
    ASSERT_TRUE(pumpUntil([&] { return surface->getVelmoraMode() == 1; }, 20000));
    EXPECT_EQ(QFileInfo(surface->getImageFilePath()).fileName(), QFileInfo(sample).fileName());
    window->grab().save(artefactPath("first-cut-2-opened.png"));

    // The target rectangle framed around the cup and saucer.
    ASSERT_NO_FATAL_FAILURE(dragTargetRectangle(surface, view->rectangleMarkerView(), 68, 8, 488, 394));
    window->grab().save(artefactPath("first-cut-3-rectangle.png"));

    // Foreground over saucer and cup, background over the table inside the
    // rectangle; the working-size matte follows the cut.
    log.clear();
    clickInWindow(view->viewWithTag(201));
    dragInWindow(surface, {windowPointOfPhotoPixel(surface, 130, 250), windowPointOfPhotoPixel(surface, 200, 150),
                           windowPointOfPhotoPixel(surface, 290, 140), windowPointOfPhotoPixel(surface, 380, 160),
                           windowPointOfPhotoPixel(surface, 430, 260), windowPointOfPhotoPixel(surface, 300, 340),
                           windowPointOfPhotoPixel(surface, 180, 320)});
    clickInWindow(view->viewWithTag(202));
    dragInWindow(surface, {windowPointOfPhotoPixel(surface, 80, 90), windowPointOfPhotoPixel(surface, 110, 40),
                           windowPointOfPhotoPixel(surface, 160, 20), windowPointOfPhotoPixel(surface, 150, 14)});
    const bool cut = pumpUntil([&] { return log.cutMaskMattingDone() && surface->isEndThreadStatus(); }, 180000);
    if (!cut)
        for (const std::string& word : log.words()) std::printf("  posted: %s\n", word.c_str());
    ASSERT_TRUE(cut);
    surface->waitUntilWorkerDrained();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->menuAction(QStringLiteral("Save..."))->isEnabled());
    window->grab().save(artefactPath("first-cut-4-scribbled.png"));

    // Fine-tuning: one foreground stroke on the trimap, then Edit > Undo.
    clickInWindow(view->viewWithTag(204));
    ASSERT_EQ(surface->getVelmoraMode(), 2);
    surface->waitUntilWorkerDrained();
    QCoreApplication::processEvents();
    clickInWindow(view->viewWithTag(201));
    log.clear();
    dragInWindow(surface, {windowPointOfPhotoPixel(surface, 20, 380), windowPointOfPhotoPixel(surface, 60, 370)});
    ASSERT_TRUE(waitForShownMatte(surface, log));
    window->grab().save(artefactPath("first-cut-5-fine-tuned.png"));
    QAction* undo = view->menuAction(QStringLiteral("Undo"));
    ASSERT_TRUE(undo->isEnabled());
    log.clear();
    undo->trigger();
    ASSERT_TRUE(waitForShownMatte(surface, log));
    EXPECT_TRUE(view->menuAction(QStringLiteral("Redo"))->isEnabled());
    window->grab().save(artefactPath("first-cut-6-undone.png"));

    // File > Save... as a PNG chosen in the panel.
    const QString target = QString::fromStdString(velmora::test::scratchDir()) + "/coffee cut-out.png";
    scripted.panels->answers.push_back(target);
    view->menuAction(QStringLiteral("Save..."))->trigger();
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(target); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->lastAlertText().isEmpty()) << view->lastAlertText().toStdString();
    window->grab().save(artefactPath("first-cut-7-saved.png"));

    const QImage saved(target);
    ASSERT_FALSE(saved.isNull());
    EXPECT_TRUE(saved.hasAlphaChannel());
    ASSERT_EQ(saved.size(), photoSize);
    saved.save(artefactPath("first-cut-saved.png"));
    const QImage reference(QStringLiteral(VELMORA_SOURCE_DIR "/tests/workspace/fixtures/sample1-reference-mask.png"));
    ASSERT_EQ(reference.size(), photoSize);
    long agree = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            agree += (qAlpha(saved.pixel(x, y)) > 127) == (qGray(reference.pixel(x, y)) > 127);
    const double agreement = double(agree) / (saved.width() * saved.height());
    std::printf("alpha agrees with the reference mask at %.1f %% of pixels\n", agreement * 100);
    EXPECT_GT(agreement, 0.90);
}
