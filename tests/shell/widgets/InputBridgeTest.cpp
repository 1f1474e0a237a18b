// The GL view bridge: mouse, pen, wheel, keys and drops, and the root
// layer's table of engine notifications.

#include <QMimeData>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include "CIEAGLView.h"
#include "DrawView.h"
#include "EngineNotifications.h"
#include "MainView.h"
#include "MainWindow.h"
#include "NotificationCenter.h"
#include "ShellFixture.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "support/CCNotificationCenter.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;

namespace velmora::test {
namespace {

// Returns -1 when the key is missing or its value is not a CCFloat. The tests expect 10, 690, 0
// and 2, so -1 can't be mistaken for a correct value. The object must really be a dictionary,
// since that cast is unchecked.
float floatValue(CCObject* dictionary, const char* key) {
    auto* number = dynamic_cast<CCFloat*>(static_cast<CCDictionary*>(dictionary)->objectForKey(std::string(key)));
    return number ? number->getValue() : -1;
}

// Builds a pen event in which only the type and pressure carry meaning; position, tilt and buttons
// stay empty. sendEvent delivers it before returning, so the order of calls in a test is the order
// the view sees.
void sendTablet(QObject* receiver, QEvent::Type type, qreal pressure) {
    QTabletEvent event(type, QPointingDevice::primaryPointingDevice(), QPointF(), QPointF(), pressure, 0, 0, 0, 0,
                       0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
    QCoreApplication::sendEvent(receiver, &event);
}

// Drags with the right button and checks both the number of notifications and what they carry. The
// recorder also listens for the pop-up and pressure notifications, which a left press can post, to
// show that a right drag posts neither.
TEST_F(ShellTest, RightDragPostsAFreshOneTouchSetForEveryEvent) {
    NotificationRecorder recorder({kNotificationRightMouseDown, kNotificationRightMouseMove,
                                   kNotificationRightMouseUp, kNotificationPopUpPanelDisappear,
                                   kNotificationTabletPressure});
    CIEAGLView* view = controller().glView();
    // Through the window, where the workspace lies over the GL view.
    const QPoint start = view->mapTo(controller().window(), QPoint(200, 300));
    QWindow* window = controller().window()->windowHandle();
    QTest::mousePress(window, Qt::RightButton, {}, start);
    // Three moves, to 10, 20 and 30 pixels right of the start; the release happens at the last of
    // these points.
    for (int i = 1; i <= 3; ++i) QTest::mouseMove(window, start + QPoint(10 * i, 0));
    QTest::mouseRelease(window, Qt::RightButton, {}, start + QPoint(30, 0));

    EXPECT_EQ(1, recorder.count(kNotificationRightMouseDown));
    EXPECT_EQ(3, recorder.count(kNotificationRightMouseMove));
    EXPECT_EQ(1, recorder.count(kNotificationRightMouseUp));
    // No touch and no pen pressure.
    EXPECT_EQ(0, recorder.count(kNotificationPopUpPanelDisappear));
    EXPECT_EQ(0, recorder.count(kNotificationTabletPressure));

    // Collects the addresses of the posted sets. If two events shared one set, this would end up
    // smaller than the list of entries. Addresses tell sets apart only while all of them are still
    // alive.
    std::set<CCObject*> sets;
    for (const auto& e : recorder.entries()) {
        auto* set = dynamic_cast<CCSet*>(e.object);
        ASSERT_TRUE(set);
        EXPECT_EQ(1, set->count());
        sets.insert(set);
        EXPECT_TRUE(e.onMainThread);
    }
    EXPECT_EQ(recorder.entries().size(), sets.size());
    // The touch holds the scene point under the pointer: y counts up from
    // the bottom of the view.
    auto* first = static_cast<CCTouch*>(static_cast<CCSet*>(recorder.entries().front().object)->anyObject());
    EXPECT_FLOAT_EQ(200, first->getLocation().x);
    EXPECT_FLOAT_EQ(float(view->height() - 300), first->getLocation().y);
}

// Sends one wheel event straight to the view and checks the posted dictionary, then that the
// canvas's visible rectangle is unchanged.
TEST_F(ShellTest, WheelPostsThePointerInViewCoordinatesAndChangesNothingWithoutPanels) {
    NotificationRecorder recorder({kNotificationScrollWheel});
    CIEAGLView* view = controller().glView();
    const CCRect before = drawView()->viewRect();
    // View point (10, 690): y counts up from the bottom of the view.
    const QPointF at(10, view->height() - 690);
    // Qt reports 120 units of angle for one notch of a common wheel, so 240 has to arrive as a
    // delta of 2. The pixel delta is left empty.
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);

    ASSERT_EQ(1, recorder.count(kNotificationScrollWheel));
    CCObject* info = recorder.entries().front().object;
    EXPECT_FLOAT_EQ(10, floatValue(info, "MousePositionX"));
    EXPECT_FLOAT_EQ(690, floatValue(info, "MousePositionY"));
    EXPECT_FLOAT_EQ(0, floatValue(info, "WheelDeltaX"));
    EXPECT_FLOAT_EQ(2, floatValue(info, "WheelDeltaY"));
    EXPECT_TRUE(before.equals(drawView()->viewRect()));
}

// Goes through three phases: a plain click, a pen press followed by the mouse press that goes with
// it, and a click after the pen has left. Only the middle one may post a pressure.
TEST_F(ShellTest, PenPressureIsPostedBeforeTheTouchOnlyWhileThePenIsNear) {
    NotificationRecorder recorder({kNotificationTabletPressure, kNotificationPopUpPanelDisappear});
    CIEAGLView* view = controller().glView();

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(0, recorder.count(kNotificationTabletPressure));
    EXPECT_EQ(1, recorder.count(kNotificationPopUpPanelDisappear));
    recorder.clear();

    // Qt sends proximity events to the application and pen presses to the widget, so the receivers
    // differ. The pen press itself posts nothing recorded here; the pressure goes out with the
    // mouse press that follows.
    sendTablet(qApp, QEvent::TabletEnterProximity, 0);
    sendTablet(view, QEvent::TabletPress, 0.6);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    // Exactly two entries are required before they are read by index. Their order matters: the
    // pressure has to be known by the time the touch is handled.
    ASSERT_EQ(2u, recorder.entries().size());
    EXPECT_EQ(kNotificationTabletPressure, recorder.entries()[0].name);
    EXPECT_EQ(kNotificationPopUpPanelDisappear, recorder.entries()[1].name);
    EXPECT_FLOAT_EQ(0.6f, static_cast<CCFloat*>(recorder.entries()[0].object)->getValue());
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100, 100));
    // The canvas view keeps every sample.
    ASSERT_FALSE(drawView()->pressureSamples().empty());
    EXPECT_FLOAT_EQ(0.6f, drawView()->pressureSamples().back());

    // Once the pen has left, the earlier 0.6 must not be attached to an ordinary mouse click.
    sendTablet(qApp, QEvent::TabletLeaveProximity, 0);
    recorder.clear();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(0, recorder.count(kNotificationTabletPressure));
}

// Notes each key and then ignores it, so Qt offers the key to the parent widgets. That sends it
// back up to the GL view, the case in which a forwarding loop could start.
class KeyRecorder : public QWidget {
public:
    using QWidget::QWidget;
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        keys << e->key();
        e->ignore();
    }
};

// Records the keys a widget is sent, leaving them to it.
class KeySpy : public QObject {
public:
    QList<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(e)->key();
        return false;
    }
};

// Checks that a key typed with the focus on the GL view is handed to the last view of the last
// overlay, and exactly once. Whole lists are compared, so a repeated key fails as well as a
// missing one.
TEST_F(ShellTest, KeysGoToTheWorkspaceViewOverTheCanvas) {
    REQUIRE_CANVAS("STVD_RegisterPlugin", "STVD_RunPlugin");
    CIEAGLView* view = controller().glView();
    QWidget* overlay = view->findChild<QWidget*>("OverLayerWindow");
    ASSERT_TRUE(overlay);
    QWidget* workspaceView = nullptr;
    // There is no break on purpose: the last child widget wins, the same choice the GL view is
    // expected to make.
    for (QObject* child : overlay->children())
        if (child->isWidgetType()) workspaceView = static_cast<QWidget*>(child);
    ASSERT_TRUE(workspaceView);
    KeySpy workspaceKeys;
    workspaceView->installEventFilter(&workspaceKeys);
    // Typed while the GL view has the keyboard, through the window.
    view->setFocus();
    QWindow* window = controller().window()->windowHandle();
    QTest::keyClick(window, Qt::Key_A);
    EXPECT_EQ(QList<int>{Qt::Key_A}, workspaceKeys.keys);

    // The last overlay's last view takes them; keys it leaves come back up
    // to the GL view, which must not send them again.
    auto* second = new QWidget(view);
    // The overlay is recognised by this object name, and as a later child of the view it comes
    // after the existing one.
    second->setObjectName("OverLayerWindow");
    // A plain first child, so that sending keys to the first view instead of the last would leave
    // the recorder empty.
    new QWidget(second);
    auto* recorder = new KeyRecorder(second);
    view->setFocus();
    QTest::keyClick(window, Qt::Key_B);
    EXPECT_EQ(QList<int>{Qt::Key_B}, recorder->keys);
    EXPECT_EQ(QList<int>{Qt::Key_A}, workspaceKeys.keys);
    // Also deletes the two child widgets, and leaves the view with its own overlay again.
    delete second;
}

// Separates the two steps of a drop: whether the data is accepted on entering, and what performing
// it returns. The handler is called only for a single file.
TEST_F(ShellTest, OneDroppedFileIsOfferedAndSeveralAreIgnored) {
    CIEAGLView* view = controller().glView();
    QStringList offered;
    view->setOpenFileHandler([&](const QString& path) {
        offered << path;
        // The refusal shows up as the result of the single-file drop, which tells it apart from
        // the ignored drops: those return true without asking the handler.
        return false;
    });
    auto drop = [view](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        // Several files are still accepted on entering; they are ignored only when the drop is
        // performed.
        EXPECT_TRUE(view->draggingEntered(&data));
        return view->performDragOperation(&data);
    };
    QMimeData text;
    text.setText("not a file");
    EXPECT_FALSE(view->draggingEntered(&text));
    // Text is turned away on entering, yet performing it anyway must return true and offer
    // nothing.
    EXPECT_TRUE(view->performDragOperation(&text));
    EXPECT_TRUE(drop({QUrl::fromLocalFile("/a.png"), QUrl::fromLocalFile("/b.png")}));
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_FALSE(drop({QUrl::fromLocalFile("/photo.png")}));
    EXPECT_EQ(QStringList{"/photo.png"}, offered);
}

// ---- the root layer's notifications -----------------------------------------------

struct StateCase {
    const char* notification;
    tagLumikotState state;
    const char* name;
};

// Each notification has two effects to check: the canvas view's state changes, and the state's
// name is posted to the application's own notification center on the main thread.
TEST_F(ShellTest, ToolStateNotificationsSetTheCanvasViewsStateOnTheMainThread) {
    // All ten states differ, so each step has to change the state left by the step before; a
    // notification without effect can't pass by chance.
    const StateCase cases[] = {
        {kNotificationStateSelection, kLumikotStateSelection, "kLumikotStateSelection"},
        {kNotificationStateLayerPos, kLumikotStateLayerPos, "kLumikotStateLayerPos"},
        {kNotificationStateTransformLayer, kLumikotStateTransform, "kLumikotStateTransform"},
        {kNotificationStateEraser, kLumikotStateEraser, "kLumikotStateEraser"},
        {kNotificationStateText, kLumikotStateText, "kLumikotStateText"},
        {kNotificationStateCanvasZoom, kLumikotStateCanvasZoom, "kLumikotStateCanvasZoom"},
        {kNotificationStateLayerZoom, kLumikotStateLayerZoom, "kLumikotStateLayerZoom"},
        {kNotificationStatePickColor, kLumikotStatePickColor, "kLumikotStatePickColor"},
        {kNotificationStateImage, kLumikotStateImage, "kLumikotStateImage"},
        {kNotificationStateDraw, kLumikotStateDraw, "kLumikotStateDraw"},
    };
    QStringList names;
    bool allOnMain = true;
    // The object arrives as an untyped pointer and is read as a QVariant inside the callback,
    // where its text is copied into the list. The lambda refers to local variables, so the
    // observer is removed before the test ends.
    NotificationCenter::defaultCenter().addObserver(this, "setLumikotState", nullptr, [&](const Notification& n) {
        names << static_cast<const QVariant*>(n.object)->toString();
        allOnMain = allOnMain && QThread::currentThread() == qApp->thread();
    });
    for (const StateCase& c : cases) {
        CCNotificationCenter::sharedNotificationCenter()->postNotification(c.notification);
        EXPECT_EQ(c.state, drawView()->getLumikotState()) << c.notification;
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(c.name, names.last().toStdString());
    }
    NotificationCenter::defaultCenter().removeObserver(this);
    // One name for each of the ten cases. A name posted twice would go unnoticed in the loop,
    // which looks only at the last one, but is caught here.
    EXPECT_EQ(10, names.size());
    EXPECT_TRUE(allOnMain);
}

// Posts notifications whose target is not on screen and expects the main view's children and the
// canvas's visible rectangle to stay as they were.
TEST_F(ShellTest, NotificationsForPanelsNotShownChangeNothing) {
    const CCRect before = drawView()->viewRect();
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    const int children = mainView()->getChildrenCount();
    // A bar while the property bar is hidden, playback commands without a
    // play view, a colour without a colour panel.
    for (const char* name : {kNotificationBarBrushAppear, kNotificationBarTextAppear, kNotificationPlayEdit,
                             kNotificationPlayExit, kNotificationColorPickerValueChanged})
        center->postNotification(name);
    EXPECT_EQ(children, mainView()->getChildrenCount());
    EXPECT_FALSE(mainView()->isPropertyPanelShow());
    EXPECT_TRUE(before.equals(drawView()->viewRect()));

    // Hiding the property bar also drops its tracking area.
    mainView()->showPropertyPanel(true);
    // The area is looked up by name and must come and go with the bar; left behind, it would go on
    // tracking the pointer for a bar that is no longer shown.
    EXPECT_TRUE(controller().glView()->hasTrackingArea("PropertyBar"));
    mainView()->showPropertyPanel(false);
    EXPECT_FALSE(controller().glView()->hasTrackingArea("PropertyBar"));
}

}  // namespace
}  // namespace velmora::test
