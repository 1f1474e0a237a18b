#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include <QToolButton>

#include "CutOutScenario.h"
#include "LaunchedApplication.h"
#include "STVD.h"
#include "ShowImageView.h"
#include "VXToolBarBaseView.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace workspace_test;
using namespace workspace_notifications;

namespace {

// The brightest grey of a tool's picture: its label and icon are light while
// it can be pressed and greyed while it cannot.
int brightest(QWidget* tool) {
    const QImage picture = tool->grab().toImage();
    int best = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) best = std::max(best, qGray(picture.pixel(x, y)));
    return best;
}

// A mode tool that can be pressed looks like the other tools that can.
void expectLooksPressable(CorvaneView* view, int tag) {
    QWidget* tool = view->viewWithTag(tag);
    QWidget* clear = nullptr;
    for (QToolButton* b : view->toolBar()->findChildren<QToolButton*>())
        if (b->property("command").toString() == "clear") clear = b;
    ASSERT_TRUE(tool && clear);
    EXPECT_TRUE(tool->isEnabled()) << tag;
    EXPECT_GT(brightest(tool), brightest(clear) - 30) << tag << " looks disabled";
}

}  // namespace

// The running application: the launch registers and runs the workspace over
// the canvas; a photo handed over from outside is opened, framed, scribbled
// on and cut out.
TEST(ApplicationCutOut, TheRunningApplicationCutsOutAPhotoHandedToIt) {
    LaunchedApplication app;
    ASSERT_NO_FATAL_FAILURE(app.launch());
    NotificationLog log;
    runCutOutScenario(app.view, log, [&](const QString& photo) { EXPECT_TRUE(app.controller.applicationOpenFile(photo)); },
                      QStringLiteral("application"));
    app.controller.window()->grab().save(artefactPath("application-window.png"));
}

// On a first start (nothing stored yet) the launch offers the samples.
TEST(ApplicationCutOut, TheFirstStartShowsTheSampleWindow) {
    LaunchedApplication app;
    ASSERT_NO_FATAL_FAILURE(app.launch(true));
    QWidget* samples = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("sampleWindow") && w->isVisible()) samples = w;
            return samples != nullptr;
        },
        10000));
    samples->grab().save(artefactPath("first-start-samples.png"));
    samples->close();
}

// Fine-tune after pressing the (already current) rectangle tool again: the
// second mode starts from the trimap of the cut, and its result keeps the
// subject and drops the ground; the status line shows no work once the work
// is done, and the mode tools look as pressable as they are.
TEST(ApplicationCutOut, FineTuneAfterTheRectangleToolAgainStartsFromTheCut) {
    LaunchedApplication app;
    ASSERT_NO_FATAL_FAILURE(app.launch());
    CorvaneView* view = app.view;
    ScribbleView* surface = view->scribbleView();
    const SubjectPhoto subject{480, 320};
    NotificationLog log;
    ASSERT_NO_FATAL_FAILURE(openAndFrameSubject(
        view, log, [&](const QString& photo) { return app.controller.applicationOpenFile(photo); }, subject,
        QStringLiteral("framed subject.png")));
    const QRectF frame = subject.frame(25);
    ASSERT_TRUE(surface->hasTrimapMask());
    expectLooksPressable(view, 204);

    clickInWindow(view->viewWithTag(200));
    EXPECT_EQ(surface->getVelmoraMode(), 1);
    log.clear();
    clickInWindow(view->viewWithTag(204));
    ASSERT_EQ(surface->getVelmoraMode(), 2);
    ASSERT_TRUE(pumpUntil([&] { return log.mattingDone("Fine-tuning is in processing. ") && surface->isEndThreadStatus(); },
                          180000));
    surface->waitUntilWorkerDrained();
    ASSERT_TRUE(pumpUntil([&] { return view->infoText().isEmpty(); }, 5000));
    app.controller.window()->grab().save(artefactPath("fine-tune-after-rectangle.png"));

    // The trimap layer holds the cut's trimap, the right way up.
    void* canvas = app.draw->context();
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<unsigned char> trimap;
    {
        cocos2d::CCGLContextGuard guard;
        ASSERT_EQ(STVD_GetBoundRect(canvas, surface->imageLayerID(), &x0, &y0, &w, &h), 0);
        ASSERT_EQ(QSize(w, h), QSize(subject.w, subject.h));
        trimap.assign(static_cast<size_t>(w) * h * 4, 0);
        STVD_PaintLayer_CopyToContinuousMemory(canvas, surface->trimapLayerID(), STV_RECT{x0, y0, w, h}, trimap.data());
    }
    const SubjectPhoto::Agreement layer = subject.trimapAgreement(trimap, frame);
    EXPECT_GT(layer.subject, 0.95);
    EXPECT_GT(layer.ground, 0.95);

    // The fine-tuned result: the subject opaque, the ground clear.
    const QImage result = view->showImageView()->showImage();
    ASSERT_EQ(result.size(), QSize(subject.w, subject.h));
    result.save(artefactPath("fine-tune-after-rectangle-result.png"));
    const SubjectPhoto::Agreement agreement = subject.agreement(result);
    EXPECT_GT(agreement.subject, 0.95);
    EXPECT_GT(agreement.ground, 0.95);

    // No job message outlives its job, and the hint does not read like one.
    for (const char* message : {"The object is being cut out.", "Fine-tuning is in processing", "being imported"}) {
        EXPECT_FALSE(view->infoText().contains(message)) << message;
        EXPECT_FALSE(view->modeHint().contains(message)) << message;
    }
    expectLooksPressable(view, 200);
}
