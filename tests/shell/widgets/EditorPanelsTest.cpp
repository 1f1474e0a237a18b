// The editor's layer, background, text, filter and playback panels in the
// running application: each opens on its notification with the canvas view
// behind it, mirrors the document and hands its edits to the canvas view.


#include "BackgroundPanel.h"
#include "CCDirector.h"
#include "CIEAGLView.h"
#include "DrawView.h"
#include "EngineNotifications.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "ImageFiltersBar.h"
#include "ImageFiltersNamePanel.h"
#include "LaterScreen.h"
#include "LayerPanel.h"
#include "LayerPosBar.h"
#include "MainView.h"
#include "MainWindow.h"
#include "NotificationCenter.h"
#include "PlayBar.h"
#include "PlayView.h"
#include "PointBezierPathPanel.h"
#include "STVD.h"
#include "ShellFixture.h"
#include "TextAdvancedFeaturesPanel.h"
#include "TextBar.h"
#include "ZoomBar.h"
#include "CIScrollView.h"
#include "CITableView.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCString.h"
#include "platform/linux/CCGLContextGuard.h"
#include "support/CCNotificationCenter.h"
#include "support/CCPointExtension.h"

using namespace cocos2d;

namespace velmora::test {
namespace {

// Delivery is synchronous: the handlers have run by the time this returns, so the tests check the
// result on the very next line. Notifications that carry no data leave the object null.
void post(const char* name, CCObject* object = nullptr) {
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

// Asks the canvas view for its context at each call instead of keeping a copy, so a test reads
// whichever context the view holds at that moment.
class EditorPanelsTest : public ShellTest {
protected:
    STVD_CONTEXT context() { return drawView()->context(); }
};

// One row of the table below: the name ends up in the test's name, the notification opens the
// panel, and the tag finds it among the main view's children.
struct OpenCase {
    const char* name;
    const char* notification;
    int tag;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OpenCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class PanelOpensTest : public EditorPanelsTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(PanelOpensTest, OnItsNotificationOnceAndTheSameNextTime) {
    const OpenCase& c = GetParam();
    // Bars are not added while the property bar is hidden, so it is shown before the first post.
    // The pop-up panels share the step.
    mainView()->showPropertyPanel(true);
    post(c.notification);
    CCNode* panel = mainView()->getChildByTag(c.tag);
    ASSERT_NE(nullptr, panel) << c.name;
    const unsigned children = mainView()->getChildrenCount();
    // The child count was taken with the panel already open, so a second copy added by this post
    // would raise it by one.
    post(c.notification);
    EXPECT_EQ(children, mainView()->getChildrenCount());

    // Hidden by the pop-up rule or the next bar, then the same object again.
    post(kNotificationPopUpPanelDisappear);
    // Tags from kTagBrushesBar upwards are treated as bars, which leave when another bar, here the
    // zoom bar, takes their place. For lower tags the pop-up notification is simply repeated,
    // which must be harmless.
    post(c.tag >= MainView::kTagBrushesBar ? kNotificationBarZoomAppear : kNotificationPopUpPanelDisappear);
    EXPECT_EQ(nullptr, mainView()->getChildByTag(c.tag));
    post(c.notification);
    // Comparing with the first pointer requires the main view to keep the panel alive while it has
    // no parent, and to add that object again instead of building a new one.
    EXPECT_EQ(panel, mainView()->getChildByTag(c.tag));
}

// The lambda turns each row's name into the suffix of the test's name, so names must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Panels, PanelOpensTest,
    ::testing::Values(
        OpenCase{"TextBar", kNotificationBarTextAppear, MainView::kTagTextBar},
        OpenCase{"ImageFiltersBar", kNotificationBarImageAppear, MainView::kTagImageFiltersBar},
        OpenCase{"LayerPosBar", kNotificationBarLayerPosAppear, MainView::kTagLayerPosBar},
        OpenCase{"PlayBar", kNotificationBarPlayAppear, MainView::kTagPlayBar},
        OpenCase{"BackgroundPanel", kNotificationBackgroundPanelOpen, MainView::kTagBackgroundPanel},
        OpenCase{"PointBezierPathPanel", kNotificationTextOpenPointBezierPathPanel,
                 MainView::kTagPointBezierPathPanel},
        OpenCase{"AdvancedFeaturesPanel", kNotificationTextOpenAdvancedFeaturesPanel,
                 MainView::kTagTextAdvancedFeaturesPanel},
        OpenCase{"ImageFiltersNamePanel", kNotificationOpenImageFiltersPanel, MainView::kTagImageFiltersNamePanel}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// Follows one panel through its life: shown, a layer added through it, the wheel turned over it,
// closed and shown again. Layer counts are compared with the starting count, so the test doesn't
// depend on how many layers a new document has.
TEST_F(EditorPanelsTest, TheLayerPanelMirrorsAndEditsTheDocument) {
    REQUIRE_CANVAS();
    mainView()->showLayerPanel(true);
    LayerPanel* panel = mainView()->layerPanel();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(mainView(), panel->getParent());
    EXPECT_TRUE(mainView()->isLayerPanelShow());
    const int count = STVD_Layer_GetCount(context());
    // The canvas view itself supplies the table's rows, so its answer can be compared directly
    // with the engine's layer count.
    EXPECT_EQ(unsigned(count), drawView()->numberOfCellsInTableView(panel->getTableView()));

    {
        // The layer is added outside the frame tick, so the GL view's guard is held for the call
        // and released at the closing brace, before the checks.
        CCGLContextGuard guard(controller().glView());
        panel->onAddLayer(nullptr, 0);
    }
    EXPECT_EQ(count + 1, STVD_Layer_GetCount(context()));
    EXPECT_EQ(unsigned(count + 1), drawView()->numberOfCellsInTableView(panel->getTableView()));

    // The wheel over the panel scrolls it; it does not zoom the canvas.
    mainView()->showPropertyPanel(true);
    // The zoom bar is opened only because it gives a zoom ratio to compare before and after the
    // wheel.
    post(kNotificationBarZoomAppear);
    ASSERT_NE(nullptr, mainView()->zoomBar());
    const float zoom = mainView()->zoomBar()->getZoomRatio();
    CCDictionary* wheel = CCDictionary::create();
    const CCPoint at = ccpAdd(panel->getPosition(), CCPoint(20, 20));
    wheel->setObject(CCFloat::create(at.x), std::string("MousePositionX"));
    wheel->setObject(CCFloat::create(at.y), std::string("MousePositionY"));
    wheel->setObject(CCFloat::create(0), std::string("WheelDeltaX"));
    // The vertical delta must not be zero: only then does an unchanged ratio show that the panel
    // took the wheel. The four keys and their CCFloat values match what the GL view posts.
    wheel->setObject(CCFloat::create(3), std::string("WheelDeltaY"));
    post(kNotificationScrollWheel, wheel);
    EXPECT_EQ(zoom, mainView()->zoomBar()->getZoomRatio());

    // Its own close button takes it away and tells the window.
    int closed = 0;
    // The address of the counter identifies the observer. The lambda holds the counter by
    // reference, so the observer has to be removed before this test returns.
    velmora::NotificationCenter::defaultCenter().addObserver(&closed, QStringLiteral("closeLayerPanel"), nullptr,
                                                             [&closed](const velmora::Notification&) { ++closed; });
    mainView()->closePanel(panel);
    velmora::NotificationCenter::defaultCenter().removeObserver(&closed);
    EXPECT_EQ(nullptr, panel->getParent());
    EXPECT_FALSE(mainView()->isLayerPanelShow());
    EXPECT_EQ(1, closed);
    mainView()->showLayerPanel(true);
    // The closed panel must come back as the same object, so code that holds a pointer to it may
    // go on using it after a close.
    EXPECT_EQ(panel, mainView()->layerPanel());
    EXPECT_EQ(mainView(), panel->getParent());
}

TEST_F(EditorPanelsTest, TheTextBarShowsTheTextLayerAndItsFontChangesReachTheLayer) {
    REQUIRE_CANVAS();
    // Zero means success. The new layer is expected to be a text layer and the active one, which
    // the next two lines confirm before any text is set.
    ASSERT_EQ(0, drawView()->addLayer2());
    const int layer = STVD_Layer_GetActive(context());
    ASSERT_EQ(TEXT_LAYER, STVD_Layer_GetType(context(), layer));
    ASSERT_EQ(0, drawView()->setLayerText(CCString::create("Velmora")));

    mainView()->showPropertyPanel(true);
    post(kNotificationBarTextAppear);
    TextBar* bar = mainView()->textBar();
    ASSERT_NE(nullptr, bar);
    auto* box = dynamic_cast<extension::CCEditBox*>(bar->getChildByTag(TextBar::kEditBoxTag));
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ("Velmora", box->getText());

    // The font panel gives the size as a float.
    char font[256] = {};
    int size = 0, style = 0;
    ASSERT_GE(STVD_LayerText_GetFont(context(), layer, font, size, style), 0);
    CCDictionary* change = CCDictionary::create();
    change->setObject(CCString::create(font), std::string("fontName"));
    // Adding 11 gives a size that differs from the current one whatever that is, so a change that
    // never arrives can't pass. The engine keeps an int, so 24 would be sent as 35.0 and read back
    // as 35.
    change->setObject(CCFloat::create(float(size + 11)), std::string("fontSize"));
    post(kNotificationTextFontChanged, change);
    int newSize = 0;
    ASSERT_GE(STVD_LayerText_GetFont(context(), layer, font, newSize, style), 0);
    EXPECT_EQ(size + 11, newSize);

    // The Bezier panel opens on the layer's path and closes.
    post(kNotificationTextOpenPointBezierPathPanel);
    ASSERT_NE(nullptr, mainView()->pointBezierPathPanel());
    mainView()->closePanel(mainView()->pointBezierPathPanel());
    // Closing only detaches the panel: the main view still returns it, and only its parent is
    // gone.
    EXPECT_EQ(nullptr, mainView()->pointBezierPathPanel()->getParent());

    mainView()->showLayerPanel(true);
    // The engine's scene is as large as the window at its largest; the
    // smaller window shows its lower part.
    controller().window()->resize(controller().window()->maximumSize());
    // The resize reaches the GL view through the event loop, so the test waits until the view is
    // at least as high as the scene; an earlier picture could cut off the upper part.
    ASSERT_TRUE(waitFor([&] {
        return controller().glView()->height() >= int(CCDirector::sharedDirector()->getVisibleSize().height);
    }));
    keepArtefact(screenAfterFrames(controller().glView()), "shell-layer-panel-text-bar");
}

TEST_F(EditorPanelsTest, ABackgroundChosenInItsPanelReachesTheCanvas) {
    REQUIRE_CANVAS();
    post(kNotificationBackgroundPanelOpen);
    BackgroundPanel* panel = mainView()->backgroundPanel();
    ASSERT_NE(nullptr, panel);
    // Index 1 is read below, so at least two names are required here.
    ASSERT_GE(panel->getBackgroundNames().size(), 2u);
    // The second thumbnail (the first is "none").
    auto* thumb = dynamic_cast<extension::CCControlButton*>(panel->getScrollView()->getContainer()->getChildByTag(2));
    ASSERT_NE(nullptr, thumb);
    // Fires the button's touch-up action directly, with no pointer events and no dependence on
    // where the thumbnail is scrolled to.
    thumb->sendActionsForControlEvents(extension::CCControlEventTouchUpInside);
    EXPECT_EQ(panel->getBackgroundNames()[1] + ".png", drawView()->backgroundName());
    // Done closes it like its close button.
    post(kNotificationBackgroundPanelDone, panel);
    EXPECT_EQ(nullptr, panel->getParent());
}

TEST_F(EditorPanelsTest, PlaybackOpensOverTheCanvasAndHandsOverForEditing) {
    REQUIRE_CANVAS();
    {
        CCGLContextGuard guard(controller().glView());
        STVD_BeginOneStroke(context());
        // Sends 51 points, from -100 to 100 in steps of 4, so the document has something to play.
        // The stroke must be ended before playback is opened.
        for (int x = -100; x <= 100; x += 4) STVD_StrokeTo(context(), drawView()->brush(), 0, x, 0, 1.0f, 0.01f);
        STVD_EndOneStroke(context());
    }
    post(kNotificationPlay);
    PlayView* view = mainView()->playView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(mainView(), view->getParent());
    // The view plays a copy that holds the stroke just made.
    ASSERT_NE(nullptr, view->getContext());
    EXPECT_GT(view->getMaxEvent(), 0);
    // A second play request while the view is open must keep the running view and not start
    // another.
    post(kNotificationPlay);
    EXPECT_EQ(view, mainView()->playView());

    post(kNotificationPlayEdit);
    EXPECT_EQ(nullptr, mainView()->playView());
    // The play view is gone as soon as the notification returns, but the document may open later,
    // so this is waited for.
    ASSERT_TRUE(waitFor([&] { return drawView()->isDocumentOpen(); }));
    EXPECT_EQ(QStringLiteral("Untitled"), controller().window()->windowTitle());

    post(kNotificationPlay);
    ASSERT_NE(nullptr, mainView()->playView());
    // Leaving playback removes the view without handing anything over, which sets up the next
    // step: an edit request with no play view must leave the open document alone.
    post(kNotificationPlayExit);
    EXPECT_EQ(nullptr, mainView()->playView());
    post(kNotificationPlayEdit);  // nothing to edit from: nothing happens
    EXPECT_TRUE(drawView()->isDocumentOpen());
}

}  // namespace
}  // namespace velmora::test
