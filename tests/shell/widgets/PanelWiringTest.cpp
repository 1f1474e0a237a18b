// The editor's palette, bars and panels in the running application: made on
// their notifications with the canvas view as their delegate, and the
// brush and stroke colour they give the canvas view.

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

#include "AddBrushPanel.h"
#include "BrushConfig.h"
#include "BrushesBar.h"
#include "CCDirector.h"
#include "CIEAGLView.h"
#include "ColorPanel.h"
#include "DrawView.h"
#include "EngineNotifications.h"
#include "EraserBar.h"
#include "MainView.h"
#include "MainWindow.h"
#include "STVD.h"
#include "LaterScreen.h"
#include "ShellFixture.h"
#include "ToolPanel.h"
#include "TransformBar.h"
#include "ZoomBar.h"
#include "platform/linux/CCGLContextGuard.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace velmora::test {
namespace {

// The centre calls its observers before postNotification returns, so the tests check the effect on
// the next line without waiting.
void post(const char* name) { CCNotificationCenter::sharedNotificationCenter()->postNotification(name); }

// One row of the bar table: name becomes the suffix of the generated test's name, and tag is the
// one under which the main view holds the bar that notification brings up.
struct BarCase {
    const char* name;
    const char* notification;
    int tag;
};

// googletest finds this by argument-dependent lookup, so it has to stay in BarCase's namespace.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class BarTest : public ShellTest, public ::testing::WithParamInterface<BarCase> {};

// Posts the case's notification first with the property bar hidden, when it must add nothing, then
// with it shown. The lookup by tag tells whether the bar is a child of the main view, which is how
// the test sees it come and go.
TEST_P(BarTest, AppearsOnItsNotificationAsTheOnlyBarWhileThePropertyBarIsShown) {
    const BarCase& c = GetParam();
    post(c.notification);
    EXPECT_EQ(nullptr, mainView()->getChildByTag(c.tag)) << "the property bar is hidden";

    mainView()->showPropertyPanel(true);
    // Puts the brushes bar up first, so that the next notification has a bar to replace. In the
    // Brushes case the same notification simply arrives twice and must still leave one bar.
    post(kNotificationBarBrushAppear);
    post(c.notification);
    CCNode* bar = mainView()->getChildByTag(c.tag);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->isVisible());
    for (int other : {MainView::kTagBrushesBar, MainView::kTagZoomBar, MainView::kTagEraserBar,
                      MainView::kTagTransformBar})
        if (other != c.tag) {
            EXPECT_EQ(nullptr, mainView()->getChildByTag(other)) << other;
        }
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    // The engine's y grows upwards, so this is 50 below the top: a visible height of 768 puts the
    // bar at 718.
    EXPECT_EQ(visible.height - 50, bar->getPositionY());
    EXPECT_EQ(visible.width, bar->getContentSize().width);

    // The same bar comes back the next time.
    mainView()->showPropertyPanel(false);
    EXPECT_EQ(nullptr, mainView()->getChildByTag(c.tag));
    mainView()->showPropertyPanel(true);
    post(c.notification);
    // Compares addresses: the bar that was taken out when the property bar was hidden is put back,
    // not a new one made in its place.
    EXPECT_EQ(bar, mainView()->getChildByTag(c.tag));
}

// The lambda turns the row's name into the last part of the test name, as in
// Bars/BarTest.<test>/Eraser. googletest needs these names unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Bars, BarTest,
                         ::testing::Values(BarCase{"Brushes", kNotificationBarBrushAppear, MainView::kTagBrushesBar},
                                           BarCase{"Eraser", kNotificationBarEraserAppear, MainView::kTagEraserBar},
                                           BarCase{"Zoom", kNotificationBarZoomAppear, MainView::kTagZoomBar},
                                           BarCase{"Transform", kNotificationBarTransformAppear,
                                                   MainView::kTagTransformBar}),
                         [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, TheBarsDriveTheCanvasViewAndThePropertyBarShowsTheToolsBar) {
    // Showing the property bar shows the bar of the tool state: draw, the
    // state after start-up, has the brushes bar.
    mainView()->showPropertyPanel(true);
    ASSERT_NE(nullptr, mainView()->brushesBar());
    EXPECT_EQ(mainView()->brushesBar(), mainView()->getChildByTag(MainView::kTagBrushesBar));
    // The cast yields the address of the view's BrushDelegate part, which is the pointer type the
    // bar holds.
    EXPECT_EQ(static_cast<BrushDelegate*>(drawView()), mainView()->brushesBar()->getBrushDelegate());

    post(kNotificationBarEraserAppear);
    ASSERT_NE(nullptr, mainView()->eraserBar());
    EXPECT_EQ(static_cast<BrushDelegate*>(drawView()), mainView()->eraserBar()->getBrushDelegate());

    post(kNotificationBarTransformAppear);
    ASSERT_NE(nullptr, mainView()->transformBar());
    // The transform bar's buttons reach the canvas view: hiding the
    // controller through them posts the bar's reset.
    NotificationRecorder resets({kNotificationSetTransformBar});
    // The recorder was made after the bar appeared, so a reset posted while the bar was being
    // shown does not count here.
    mainView()->transformBar()->cancelTransform(nullptr, 0);
    EXPECT_GE(resets.count(kNotificationSetTransformBar), 1);

    // The zoom bar takes the wheel.
    post(kNotificationBarZoomAppear);
    ASSERT_NE(nullptr, mainView()->zoomBar());
    // Sent without an object, this sets the bar to 100 and gives the wheel step below a known
    // start.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationSetZoomBar);
    EXPECT_EQ(100, mainView()->zoomBar()->getRatio());
    // An angle delta of 120 is one notch of an ordinary wheel in Qt; the empty pixel delta marks
    // it as no touchpad scroll.
    QWheelEvent wheel(QPointF(400, 300), QPointF(400, 300), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    const float before = mainView()->zoomBar()->getZoomRatio();
    // sendEvent delivers at once and leaves ownership here, which suits an event on the stack;
    // postEvent would take it over and delete it.
    QCoreApplication::sendEvent(controller().glView(), &wheel);
    // Checks that the ratio moved, not which way.
    EXPECT_NE(before, mainView()->zoomBar()->getZoomRatio());
    keepArtefact(screenAfterFrames(controller().glView()), "shell-zoom-bar");
}

TEST_F(ShellTest, TheFavouriteBrushSelectorSlidesInOnceAndOutAtATouchOnTheCanvas) {
    post(kNotificationActiveAddBrushPanel);
    AddBrushPanel* panel = mainView()->addBrushPanel();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(panel, mainView()->getChildByTag(MainView::kTagAddBrushPanel));
    EXPECT_EQ(300, panel->getContentSize().width);
    EXPECT_EQ(480, panel->getContentSize().height);
    // Counted while the panel is up, so that a second panel added by the repeated notification
    // would show as one child more.
    const int children = mainView()->getChildrenCount();
    post(kNotificationActiveAddBrushPanel);
    EXPECT_EQ(children, int(mainView()->getChildrenCount()));

    const float vh = CCDirector::sharedDirector()->getVisibleSize().height;
    // The panel slides, so its final place has to be waited for. With a visible height of 768 it
    // rests at 768 - 480 - 50 = 238.
    ASSERT_TRUE(waitFor([&] { return panel->getPositionY() == vh - 480 - 50; }));
    keepArtefact(screenAfterFrames(controller().glView()), "shell-favourite-brushes");

    // A left touch in the draw state closes the pop-up and nothing else.
    const int layers = STVD_Layer_GetCount(drawView()->context());
    QTest::mouseClick(controller().glView(), Qt::LeftButton, {}, QPoint(100, 100));
    // The panel is read after it has left the node tree, so the test relies on the main view still
    // holding it. At y equal to the visible height it has slid out over the top.
    ASSERT_TRUE(waitFor([&] { return panel->getParent() == nullptr; }));
    EXPECT_EQ(vh, panel->getPositionY());
    EXPECT_EQ(layers, STVD_Layer_GetCount(drawView()->context()));

    // Opened again, it is the same panel.
    post(kNotificationActiveAddBrushPanel);
    EXPECT_EQ(panel, mainView()->addBrushPanel());
    EXPECT_EQ(panel, mainView()->getChildByTag(MainView::kTagAddBrushPanel));
}

// Components run from 0 to 255. The expected value packs red in the lowest byte, then green, then
// blue: 10, 20, 30 are 0x0A, 0x14, 0x1E and give 0x1E140A.
struct ColorCase {
    const char* name;
    int r, g, b;
    int packed;
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class StrokeColorTest : public ShellTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(StrokeColorTest, TheColourPanelSetsThePackedStrokeColour) {
    const ColorCase& c = GetParam();
    mainView()->showColorPanel(true);
    ASSERT_NE(nullptr, mainView()->colorPanel());
    EXPECT_TRUE(mainView()->isColorPanelShow());
    mainView()->setColor(c.r, c.g, c.b);
    EXPECT_EQ(c.packed, drawView()->currentColor());
    mainView()->showColorPanel(false);
    // Hiding detaches the panel but keeps it: colorPanel() still returns it, now without a parent.
    EXPECT_EQ(nullptr, mainView()->colorPanel()->getParent());
}

INSTANTIATE_TEST_SUITE_P(Colours, StrokeColorTest,
                         ::testing::Values(ColorCase{"Red", 255, 0, 0, 0x0000FF}, ColorCase{"Green", 0, 255, 0, 0x00FF00},
                                           ColorCase{"Blue", 0, 0, 255, 0xFF0000},
                                           ColorCase{"Mixed", 10, 20, 30, 0x1E140A}),
                         [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

// The tool calls act through the palette, so the first one, made before the palette exists, must
// leave the state at draw. Afterwards each call is checked on the canvas view itself.
TEST_F(ShellTest, ThePalettesButtonsSetTheCanvasViewsToolState) {
    mainView()->toolEraser();  // no palette yet: nothing
    EXPECT_EQ(kLumikotStateDraw, drawView()->getLumikotState());
    mainView()->showToolPanel(true);
    ASSERT_NE(nullptr, mainView()->toolPanel());
    EXPECT_EQ(mainView(), mainView()->toolPanel()->getParent());
    mainView()->toolEraser();
    EXPECT_EQ(kLumikotStateEraser, drawView()->getLumikotState());
    mainView()->toolCanvasZoom();
    EXPECT_EQ(kLumikotStateCanvasZoom, drawView()->getLumikotState());
    mainView()->toolPickColor();
    EXPECT_EQ(kLumikotStatePickColor, drawView()->getLumikotState());
    mainView()->toolBrush();
    // Draw is also the state after start-up; coming from the colour picker, the check proves that
    // the brush call changed it.
    EXPECT_EQ(kLumikotStateDraw, drawView()->getLumikotState());
    keepArtefact(screenAfterFrames(controller().glView()), "shell-tool-palette");
    mainView()->showToolPanel(false);
    EXPECT_EQ(nullptr, mainView()->toolPanel()->getParent());
    EXPECT_FALSE(controller().glView()->hasTrackingArea("ToolPanel"));
}

// ---- brushes ---------------------------------------------------------------------

class BrushTest : public ShellTest {
protected:
    STVD_CONTEXT context() { return drawView()->context(); }

    // A horizontal stroke through canvas row y with the canvas view's brush;
    // the highest alpha it left around that row.
    int strokeAlpha(int y) {
        // Held until the return, so that the stroke and the read-back of its pixels both happen
        // under the guard.
        CCGLContextGuard guard(controller().glView());
        STVD_BeginOneStroke(context());
        for (int x = -60; x <= 60; x += 3) STVD_StrokeTo(context(), drawView()->brush(), 0x0000FF, x, y, 1.0f, 0.01f);
        STVD_EndOneStroke(context());
        // Covers x from -128 to 127 and 16 rows to either side of y, wider than the stroke's -60
        // to 60. For y = -200 these are rows -216 to -185.
        const STV_RECT rect{-128, y - 16, 256, 32};
        std::vector<unsigned char> pixels(size_t(rect.width) * rect.height * 4);
        EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(context(), STVD_Layer_GetActive(context()), rect,
                                                            pixels.data()));
        int alpha = 0;
        // Four bytes a pixel with alpha last, so the walk starts at byte 3. The maximum is taken
        // because the stroke covers a small part of the rectangle.
        for (size_t i = 3; i < pixels.size(); i += 4) alpha = std::max(alpha, int(pixels[i]));
        return alpha;
    }
};

TEST_F(BrushTest, SetBrushChangesTheBrushThatStrokesUse) {
    REQUIRE_CANVAS();
    // strokeAlpha reads the active layer back, so there has to be one.
    ASSERT_GE(STVD_Layer_GetActive(context()), 0);
    // The pen lays opaque ink, the airbrush only a faint veil.
    drawView()->setBrush("pen_1");
    ASSERT_NE(nullptr, drawView()->brush());
    EXPECT_EQ(255, strokeAlpha(-200));
    drawView()->setBrush("brush_air");
    EXPECT_TRUE(BrushConfig::sharedBrushConfig()->doesHaveRecord("brush_air"));
    // Row 200 is far from the pen's row -200, and the two rectangles read do not overlap, so the
    // pen's opaque ink cannot raise this value.
    const int faint = strokeAlpha(200);
    EXPECT_GT(faint, 0);
    EXPECT_LT(faint, 128);

    // A brush the package lacks keeps the current one.
    void* air = drawView()->brush();
    drawView()->setBrush("no_such_brush");
    // The pointer is unchanged, so an unknown name neither clears nor replaces the brush in use.
    EXPECT_EQ(air, drawView()->brush());
    EXPECT_FALSE(BrushConfig::sharedBrushConfig()->doesHaveRecord("no_such_brush"));
}

TEST_F(BrushTest, BrushPropertiesGoToThePaintEngineExceptTheSize) {
    REQUIRE_CANVAS();
    drawView()->setBrush("brush_1");
    void* brush = drawView()->brush();
    ASSERT_NE(nullptr, brush);
    float settings[38];
    // A snapshot of the engine's settings 0 to 37, taken before any change, to compare with after
    // the size is set.
    for (int i = 0; i < 38; ++i) settings[i] = STVD_GetBrushParam(context(), brush, i);

    drawView()->setBrushProperty(5, 0.25f);
    EXPECT_EQ(0.25f, drawView()->brushSize());
    // Property 5 is the size and stays in the canvas view. The loop includes index 5, so a size
    // passed on to the engine would fail here.
    for (int i = 0; i < 38; ++i) EXPECT_EQ(settings[i], STVD_GetBrushParam(context(), brush, i)) << i;

    drawView()->setBrushProperty(0, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, STVD_GetBrushParam(context(), brush, 0));
}

}  // namespace
}  // namespace velmora::test
