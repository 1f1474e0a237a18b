#pragma once
// The application as its launch leaves it: main window, GL view, canvas
// document with the brush package, and the workspace registered and run over
// it by the canvas's plug-in host.

#include <gtest/gtest.h>

#include "AppController.h"
#include "DialogProvider.h"
#include "AppDelegate.h"
#include "CCDirector.h"
#include "CIEAGLView.h"
#include "CorvaneView.h"
#include "DrawView.h"
#include "MainView.h"
#include "MainWindow.h"
#include "OverLayerWindow.h"
#include "Settings.h"
#include "WidgetFixture.h"
#include "../WorkspaceFixture.h"

namespace workspace_test {

// Open and save panels answer from a script while it lives.
struct ScriptedPanels {
    ScriptedPanels() {
        auto provider = std::make_unique<velmora::ScriptedDialogProvider>();
        panels = provider.get();
        velmora::DialogProvider::install(std::move(provider));
    }
    ~ScriptedPanels() { velmora::DialogProvider::install(nullptr); }
    velmora::ScriptedDialogProvider* panels = nullptr;
};

class LaunchedApplication {
public:
    // Fails the calling test (fatally) when the launch does not reach the
    // workspace over an open canvas document.
    void launch(bool firstStart = false) {
        velmora::test::widgetApplication();
        velmora::setSettingBool(QStringLiteral("hideSampleWindow"), !firstStart);
        controller.terminate = [] {};
        ASSERT_TRUE(controller.applicationDidFinishLaunching());
        ASSERT_TRUE(pumpUntil([] { return cocos2d::CCDirector::sharedDirector()->getRunningScene() != nullptr; }, 10000));
        draw = AppController::sharedApplication().mainView()->drawView();
        ASSERT_TRUE(draw);
        ASSERT_NE(draw->context(), nullptr);
        ASSERT_TRUE(pumpUntil([&] { return draw->isDocumentOpen(); }, 10000));
        overlay = controller.glView()->findChild<OverLayerWindow*>();
        ASSERT_TRUE(overlay) << "the launch did not run the workspace";
        EXPECT_EQ(overlay->size(), controller.glView()->size());
        view = overlay->findChild<CorvaneView*>();
        ASSERT_TRUE(view);
    }

    AppController controller;
    DrawView* draw = nullptr;
    OverLayerWindow* overlay = nullptr;
    CorvaneView* view = nullptr;
};

}  // namespace workspace_test
