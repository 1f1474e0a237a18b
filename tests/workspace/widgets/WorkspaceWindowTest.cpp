#include <gtest/gtest.h>

#include "CutOutScenario.h"
#include "LaunchedApplication.h"
#include "NotificationCenter.h"
#include "OverLayerWindow.h"

using namespace workspace_test;
using namespace workspace_notifications;

// The launched application's window: a photo announced by the shell's
// "openImage" notification is opened over the canvas, framed by dragging the
// marker's handles, scribbled on with the brushes and cut out.
TEST(WorkspaceWindow, OpensAPhotoCutsItAndShowsTheMatte) {
    LaunchedApplication app;
    ASSERT_NO_FATAL_FAILURE(app.launch());
    NotificationLog log;
    runCutOutScenario(app.view, log, [](const QString& photo) {
        velmora::NotificationCenter::defaultCenter().post(kOpenImage, nullptr, {{"fileNames", QStringList{photo}}});
    });
    EXPECT_TRUE(app.overlay->isVisible());
    app.controller.window()->grab().save(artefactPath("workspace-window.png"));
}
