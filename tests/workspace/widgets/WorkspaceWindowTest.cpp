#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include "CorvaneController.h"
#include "CorvanePlugin.h"
#include "CorvaneView.h"
#include "NotificationCenter.h"
#include "OverLayerWindow.h"
#include "RectangleMarkerView.h"
#include "ResourceRoot.h"
#include "STVD.h"
#include "Settings.h"
#include "STVPaint.h"
#include "ScratchHome.h"
#include "ScribbleView.h"
#include "WidgetFixture.h"
#include "CutOutScenario.h"

using namespace workspace_test;
using namespace workspace_notifications;

namespace {

int noNotify(int, int) { return 0; }

// A window like the application's: a GL view as the content, the canvas
// document opened over it, the workspace plug-in created and run on it.
class WorkspaceWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { velmora::test::widgetApplication(); }
    void SetUp() override {
        velmora::setSettingBool(QStringLiteral("hideSampleWindow"), true);
        window.setCentralWidget(glView = new velmora::test::ClearColorWidget(QColor(60, 60, 60)));
        window.resize(1100, 700);
        ASSERT_TRUE(velmora::test::showAndWait(window));
        glView->makeCurrent();
        const std::string db = velmora::test::scratchDir() + "/workspace-window.lkdb";
        canvas = STVD_CreateContext();
        // The brushes come from the brush package, as the canvas view opens it.
        if (canvas) STV_Init(velmora::resourcePath("brush.dat").c_str());
        if (canvas && STVD_OpenDatabase(canvas, db.c_str(), noNotify, -1024, -1024, 2048, 2048, 2048, 2048) != 0) {
            STVD_CloseDatabase(canvas);
            canvas = nullptr;
        }
        instance = getPlugin()->create(canvasViewFunctionsBuilt(canvas) ? canvas : nullptr, &window);
        ASSERT_EQ(getPlugin()->run(instance), 0);
        controller = static_cast<CorvaneController*>(const_cast<void*>(instance));
        view = controller->corvaneView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        if (instance) getPlugin()->destroy(instance);
        if (canvas) {
            glView->makeCurrent();
            STVD_CloseDatabase(canvas);
            STV_Exit();
        }
    }

    QMainWindow window;
    velmora::test::ClearColorWidget* glView = nullptr;
    void* canvas = nullptr;
    const void* instance = nullptr;
    CorvaneController* controller = nullptr;
    CorvaneView* view = nullptr;
};

}  // namespace

TEST_F(WorkspaceWindow, OpensAPhotoCutsItAndShowsTheMatte) {
    NotificationLog log;
    runCutOutScenario(view, log, [](const QString& photo) {
        velmora::NotificationCenter::defaultCenter().post(kOpenImage, nullptr, {{"fileNames", QStringList{photo}}});
    });
    EXPECT_TRUE(controller->overLayerWindow()->isVisible());
    window.grab().save(artefactPath("workspace-window.png"));
    if (!canvasViewFunctionsBuilt(canvas))
        std::printf("the canvas's layer and view functions are not built yet: the scribbles were not painted\n");
}
