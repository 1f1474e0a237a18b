/*
 * Drives the plugin as a host would, through the function table from getPlugin, then works on the
 * controller behind it directly. An instance goes through create, run, stop and destroy, and the
 * handle from create is what the other entries take. The later tests check who keeps the view and
 * its layer alive, with and without a host window, and how posts to the default notification
 * center reach a controller. The table, the settings and that center outlive a single test, so
 * state left in them can be seen by the next one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QWidget>

#include <cstring>

#include "CorvaneController.h"
#include "CorvanePlugin.h"
#include "CorvaneView.h"
#include "NotificationCenter.h"
#include "OverLayerWindow.h"
#include "ScribbleView.h"
#include "ScratchHome.h"
#include "Settings.h"
#include "WidgetFixture.h"
#include "WorkspaceNotifications.h"

TEST(PluginModule, GetPluginReturnsOneTableAndLeavesTheHostsField) {
    LK_PLUGIN_MODULE* first = getPlugin();
    int marker = 0;
    first->instance = &marker;
    LK_PLUGIN_MODULE* second = getPlugin();
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->instance, &marker);
    EXPECT_EQ(second->create, &createPluginCorvane);
    EXPECT_EQ(second->getPluginName, &getPluginNameCorvane);
    // The table outlives this test while marker does not, so the field must not keep pointing at
    // it.
    first->instance = nullptr;
}

TEST(PluginModule, EveryEntryAnswersANullInstanceWithoutTouchingAnything) {
    LK_PLUGIN_MODULE* m = getPlugin();
    EXPECT_EQ(m->destroy(nullptr), -1);
    EXPECT_EQ(m->run(nullptr), -1);
    EXPECT_EQ(m->stop(nullptr), -1);
    EXPECT_EQ(m->undo(nullptr, nullptr), -1);
    EXPECT_EQ(m->redo(nullptr, nullptr), -1);
    EXPECT_EQ(m->play(nullptr, nullptr), -1);
    // The odd one out: without an instance isActive answers true, so a true here does not prove
    // that a live instance exists.
    EXPECT_TRUE(m->isActive(nullptr));
    EXPECT_EQ(m->getPluginID(nullptr), 0);
    EXPECT_EQ(m->getVersion(nullptr), nullptr);
    EXPECT_EQ(m->getPluginName(nullptr), nullptr);
}

TEST(PluginModule, ALiveInstanceRunsStopsAndNamesItself) {
    velmora::test::guiApplication();
    LK_PLUGIN_MODULE* m = getPlugin();
    const void* instance = m->create(nullptr, nullptr);  // no host window: nothing is shown
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(m->getPluginID(instance), LK_PLUGIN_CORVANE);
    EXPECT_STREQ(m->getVersion(instance), "1.0");
    EXPECT_STREQ(m->getPluginName(instance), "Corvane");
    EXPECT_FALSE(m->isActive(instance));
    EXPECT_EQ(m->run(instance), 0);
    EXPECT_TRUE(m->isActive(instance));
    // A second run on an active instance succeeds and changes nothing; runs are not counted, as
    // the single stop below is enough to end it.
    EXPECT_EQ(m->run(instance), 0);
    EXPECT_TRUE(m->isActive(instance));
    EXPECT_EQ(m->stop(instance), 0);
    EXPECT_FALSE(m->isActive(instance));
    EXPECT_EQ(m->undo(instance, nullptr), 0);
    EXPECT_EQ(m->destroy(instance), 0);
}

namespace {

// Counts hidden and parentless views too, since allWidgets lists every widget. Callers compare
// with an earlier count, so views that already existed do not matter.
int liveWorkspaceViews() {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (dynamic_cast<CorvaneView*>(w)) ++n;
    return n;
}

}  // namespace

// Without a host window the workspace view is the controller's alone:
// releasing the controller, stopped or still running, takes the view with it,
// and the sample window the view would show a second after start-up never
// comes (it would be a modal window of nobody's, blocking every other one).
TEST(CorvaneControllerTest, ReleasedWithoutAHostWindowItLeavesNoViewAndNoWindowBehind) {
    velmora::test::guiApplication();
    const bool hidden = velmora::settingBool(QStringLiteral("hideSampleWindow"));
    // The sample window has to be allowed here, otherwise its absence at the end would prove
    // nothing.
    velmora::setSettingBool(QStringLiteral("hideSampleWindow"), false);
    LK_PLUGIN_MODULE* m = getPlugin();
    const int before = liveWorkspaceViews();
    for (const bool stopFirst : {true, false}) {
        const void* instance = m->create(nullptr, nullptr);
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(m->run(instance), 0);
        EXPECT_EQ(liveWorkspaceViews(), before + 1);
        if (stopFirst) {
            ASSERT_EQ(m->stop(instance), 0);
        }
        ASSERT_EQ(m->destroy(instance), 0);
        EXPECT_EQ(liveWorkspaceViews(), before) << (stopFirst ? "stopped" : "running");
    }
    // Timers fire only while events are processed, so the loop pumps them for 1500 ms, past the
    // one-second delay of both rounds.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    velmora::setSettingBool(QStringLiteral("hideSampleWindow"), hidden);
}

TEST(CorvaneControllerTest, RunStopRunShowsTheSameViewInTheSameLayerOverTheContent) {
    velmora::test::guiApplication();
    QMainWindow window;
    auto* content = new QWidget();
    window.setCentralWidget(content);
    window.resize(900, 640);
    // The test never shows the window, so the content gets its size by hand instead of relying on
    // the layout.
    content->resize(900, 640);
    auto* controller = static_cast<CorvaneController*>(const_cast<void*>(createPluginCorvane(nullptr, &window)));
    controller->run();
    CorvaneView* view = controller->corvaneView();
    OverLayerWindow* layer = controller->overLayerWindow();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->parentWidget(), content);
    EXPECT_EQ(layer->geometry(), content->rect());
    EXPECT_EQ(view->parentWidget(), layer);
    EXPECT_EQ(layer->focusPolicy(), Qt::NoFocus);

    controller->stop();
    EXPECT_TRUE(layer->isHidden());
    // While stopped, the view has no parent to delete it; the controller alone keeps it for the
    // next run.
    EXPECT_EQ(view->parentWidget(), nullptr);
    controller->run();
    EXPECT_EQ(controller->corvaneView(), view);
    EXPECT_EQ(controller->overLayerWindow(), layer);
    EXPECT_EQ(view->parentWidget(), layer);

    // The layer follows the content; a resize posted by the layer itself is ignored.
    content->resize(1000, 700);
    // The content is already 1000 x 700, yet the layer stays at 900 x 640: only a post from
    // another sender, or from none, makes it follow.
    velmora::NotificationCenter::defaultCenter().post(workspace_notifications::kVelmoraWindowResize, layer);
    EXPECT_EQ(layer->size(), QSize(900, 640));
    velmora::NotificationCenter::defaultCenter().post(workspace_notifications::kVelmoraWindowResize);
    EXPECT_EQ(layer->size(), QSize(1000, 700));
    EXPECT_EQ(view->size(), QSize(1000, 700));

    // Releasing the controller takes the workspace and its temporary folder with it.
    ASSERT_EQ(view->scribbleView()->importImage(QString::fromStdString(velmora::test::sourceResource("photos/coffee.png"))), 0);
    // The path is copied now because view must not be used once the controller is released.
    const QString folder = view->scribbleView()->temporaryFolder();
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(destoryPluginCorvane(controller), 0);
    EXPECT_FALSE(QDir(folder).exists());
    // A later resize reaches no released controller.
    velmora::NotificationCenter::defaultCenter().post(workspace_notifications::kVelmoraWindowResize);
}

TEST(CorvaneControllerTest, HideHelpWindowIsStoredInTheUserDefaults) {
    velmora::test::guiApplication();
    CorvaneController controller;
    velmora::NotificationCenter::defaultCenter().post(workspace_notifications::kHideHelpWindow, nullptr,
                                                      {{workspace_notifications::kNotificationObjectKey, true}});
    EXPECT_TRUE(controller.hideHelpWindow());
    EXPECT_TRUE(velmora::settingBool("hideHelpWindow"));
    // Built after the post, so it can know the value only from the stored setting.
    CorvaneController second;
    EXPECT_TRUE(second.hideHelpWindow());
}
