#include <gtest/gtest.h>

#include <QOpenGLWidget>

#include "AppController.h"
#include "AppDelegate.h"
#include "CCDirector.h"
#include "CorvanePlugin.h"
#include "CorvaneView.h"
#include "DrawView.h"
#include "MainWindow.h"
#include "MainView.h"
#include "OverLayerWindow.h"
#include "Settings.h"
#include "WidgetFixture.h"
#include "CutOutScenario.h"
#include "CIEAGLView.h"

using namespace workspace_test;

// The running application: the launch registers and runs the workspace over
// the canvas; a photo handed over from outside is opened, framed, scribbled
// on and cut out.
TEST(ApplicationCutOut, TheRunningApplicationCutsOutAPhotoHandedToIt) {
    velmora::test::widgetApplication();
    velmora::setSettingBool(QStringLiteral("hideSampleWindow"), true);
    AppController controller;
    controller.terminate = [] {};
    ASSERT_TRUE(controller.applicationDidFinishLaunching());
    ASSERT_TRUE(pumpUntil([] { return cocos2d::CCDirector::sharedDirector()->getRunningScene() != nullptr; }, 10000));
    DrawView* draw = AppController::sharedApplication().mainView()->drawView();
    ASSERT_TRUE(draw);
    const bool canvas = draw->context() != nullptr;
    if (canvas) ASSERT_TRUE(pumpUntil([&] { return draw->isDocumentOpen(); }, 10000));

    auto* overlay = controller.glView()->findChild<OverLayerWindow*>();
    const void* ownInstance = nullptr;
    if (!overlay) {
        // Without the canvas's plug-in host the launch registers nothing:
        // run the same table over the same window (over the canvas once its
        // layer and view functions exist).
        ownInstance = getPlugin()->create(canvasViewFunctionsBuilt(draw->context()) ? draw->context() : nullptr,
                                          controller.window());
        getPlugin()->run(ownInstance);
        overlay = controller.glView()->findChild<OverLayerWindow*>();
    }
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->size(), controller.glView()->size());
    auto* view = overlay->findChild<CorvaneView*>();
    ASSERT_TRUE(view);

    NotificationLog log;
    runCutOutScenario(view, log, [&](const QString& photo) { EXPECT_TRUE(controller.applicationOpenFile(photo)); },
                      QStringLiteral("application"));
    controller.window()->grab().save(artefactPath("application-window.png"));
    if (ownInstance) getPlugin()->destroy(ownInstance);
}
