#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include "CutOutScenario.h"
#include "LaunchedApplication.h"

using namespace workspace_test;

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
