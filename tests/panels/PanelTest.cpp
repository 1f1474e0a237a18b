// Panels and their title bars: the layout of each style, dragging within
// the visible area, showing and hiding in the parent layer, close and done
// reaching the delegate, body touches swallowed; the tooltip list.

#include "PanelsTestSupport.h"

#include "CIPanel.h"
#include "CIPanelBar.h"
#include "CIToolTip.h"
#include "actions/CCActionInterval.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::ShellRecorder;

namespace {

// Exercises panels, their title bars and the tooltip list by calling their handlers directly, and
// for body touches through the touch dispatcher. What a panel tells the shell, its tracking area
// and its tooltips, lands in a recorder whose exact contents are compared, so tests clear it
// before the step they look at. Panels come from a helper that sets the style before the size, as
// the layout depends on both. The fixture keeps one reference to each panel and layer it hands out
// and gives them back in TearDown.
class PanelTest : public velmora::test::ControlsTest
{
protected:
    // A laid-out panel, not autoreleased.
    CIPanel* panel(tagPanelStyle style, CCSize size, const char* name = "Panel")
    {
        CIPanel* p = new CIPanel();
        p->setClassName(name);
        p->setStyle(style);
        p->setContentSize(size);
        m_panels.push_back(p);
        return p;
    }

    // create() returns an autoreleased layer; the extra reference keeps it until TearDown even if
    // a test drains the pool.
    CCLayer* parentLayer()
    {
        CCLayer* layer = CCLayer::create();
        layer->retain();
        m_layers.push_back(layer);
        return layer;
    }

    void TearDown() override
    {
        // Layers let go of their children first, while the fixture's own references still keep the
        // panels alive.
        for (CCLayer* layer : m_layers)
        {
            layer->removeAllChildren();
            layer->release();
        }
        for (CIPanel* p : m_panels)
        {
            p->release();
        }
        velmora::test::ControlsTest::TearDown();
    }

    ShellRecorder shell;
    std::vector<CIPanel*> m_panels;
    std::vector<CCLayer*> m_layers;
};

// Compares each coordinate to within 0.001, because positions made from halves and quarters of the
// bar height are floats.
bool near(const CCPoint& a, const CCPoint& b)
{
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

bool near(const CCSize& a, const CCSize& b)
{
    return std::abs(a.width - b.width) < 1e-3f && std::abs(a.height - b.height) < 1e-3f;
}

// Looks no further than the first child with this z: if that child is no CCScale9Sprite the result
// is null. A parent without children also gives null.
CCScale9Sprite* childAtZ(CCNode* parent, int z)
{
    CCObject* child = nullptr;
    CCARRAY_FOREACH(parent->getChildren(), child)
    {
        CCNode* node = static_cast<CCNode*>(child);
        if (node->getZOrder() == z)
        {
            return dynamic_cast<CCScale9Sprite*>(node);
        }
    }
    return nullptr;
}

TEST_F(PanelTest, EachStyleLaysOutBarFrameBackgroundAndButtons)
{
    struct Case
    {
        tagPanelStyle style;
        float bar;
        bool tinted;
    } cases[] = {{kPanelStyleNormal, 23, true}, {kPanelStyleSmall, 20, false}};
    for (const Case& c : cases)
    {
        // Adds the style number to a failure message, since both cases run through the same lines.
        SCOPED_TRACE("style " + std::to_string(c.style));
        CIPanel* p = panel(c.style, CCSize(200, 150));
        EXPECT_FLOAT_EQ(c.bar, p->getPanelBarHeight());
        CIPanelBar* bar = p->getPanelBar();
        // The bar hangs from the top edge: for the normal style it starts at 150 - 23 = 127.
        EXPECT_TRUE(near(CCPoint(0, 150 - c.bar), bar->getPosition()));
        EXPECT_TRUE(near(CCSize(200, c.bar), bar->getContentSize()));
        EXPECT_EQ(1, bar->getZOrder());

        // The frame reaches 77 points beyond every side.
        CCScale9Sprite* frame = childAtZ(p, -10);
        ASSERT_NE(nullptr, frame);
        EXPECT_TRUE(near(CCPoint(100, 75), frame->getPosition()));
        // 200 + 2 x 77 = 354 and 150 + 2 x 77 = 304.
        EXPECT_TRUE(near(CCSize(354, 304), frame->getPreferredSize()));
        CCScale9Sprite* content = p->getContentSprite();
        ASSERT_NE(nullptr, content);
        // Above the frame at -10 and below the bar at 1. Children with a negative z are drawn
        // before the panel itself.
        EXPECT_EQ(-1, content->getZOrder());
        EXPECT_TRUE(near(CCSize(200, 150), content->getPreferredSize()));
        EXPECT_EQ(c.tinted ? 199 : 255, content->getColor().r);

        // Close at the left, done at the right, each half the bar high.
        const float h = c.bar;
        ASSERT_NE(nullptr, bar->getCloseButton());
        ASSERT_NE(nullptr, bar->getDoneButton());
        // For a bar of 23 the centre is at (10.75, 11.5) and the button is 11.5 wide, so its left
        // edge is 5 from the panel's.
        EXPECT_TRUE(near(CCPoint(5 + h / 4, h / 2), bar->getCloseButton()->getPosition()));
        EXPECT_TRUE(near(CCSize(h / 2, h / 2), bar->getCloseButton()->getPreferredSize()));
        // For a bar of 23 this is (194.25, 5.75): a button 11.5 wide and high ends at the right
        // edge and rests on the bar's bottom.
        EXPECT_TRUE(near(CCPoint(200 - h / 4, h / 4), bar->getDoneButton()->getPosition()));
        EXPECT_EQ(-10, bar->getCloseButton()->getTouchPriority());

        // The title stays where the first call put it.
        p->setTitle("Layers");
        ASSERT_NE(nullptr, bar->getTitleLabel());
        EXPECT_TRUE(near(CCPoint(100, h / 2), bar->getTitleLabel()->getPosition()));
        EXPECT_EQ(0, bar->getTitleLabel()->getColor().r);
        // The middle of 300 would be 150, but the label is expected at 100 still: the second
        // setTitle changes the text alone.
        p->setContentSize(CCSize(300, 150));
        p->setTitle("Brushes");
        EXPECT_STREQ("Brushes", bar->getTitleLabel()->getString());
        EXPECT_TRUE(near(CCPoint(100, h / 2), bar->getTitleLabel()->getPosition()));

        p->setActive(true);
        EXPECT_EQ(192, bar->getBackground()->getColor().r);
        p->setActive(false);
        EXPECT_EQ(211, bar->getBackground()->getColor().r);
        p->removeButtonDone();
        EXPECT_EQ(nullptr, bar->getDoneButton());
    }

    // Any other style: no bar height, frame, background or title.
    CIPanel* bare = panel(kPanelStyleNone, CCSize(200, 150));
    // The bar object exists in this style too and can be asked for its label; it just takes no
    // height.
    EXPECT_FLOAT_EQ(0, bare->getPanelBarHeight());
    EXPECT_EQ(nullptr, bare->getContentSprite());
    EXPECT_EQ(nullptr, childAtZ(bare, -10));
    bare->setTitle("Nothing");
    EXPECT_EQ(nullptr, bare->getPanelBar()->getTitleLabel());
}

TEST_F(PanelTest, DraggingTheBarKeepsThePanelInsideTheVisibleArea)
{
    velmora::test::VisibleArea area(400, 300);
    CCLayer* parent = parentLayer();
    CIPanel* p = panel(kPanelStyleNormal, CCSize(100, 80));
    p->setTag(101);
    p->setParentLayer(parent);
    p->setPosition(CCPoint(10, 10));
    // Added after the panel has a parent, because a tooltip on a panel without one is not pushed,
    // and the key is needed below.
    p->addToolTip(p, "Body");
    ASSERT_FALSE(shell.tooltips.empty());
    const int key = shell.tooltips.back().key;
    CIPanelBar* bar = p->getPanelBar();

    // The bar spans y 67 .. 90 in the world.
    CCTouch* t = area.touchAt(50, 80);
    ASSERT_TRUE(bar->ccTouchBegan(t, nullptr));
    // The bar follows one touch at a time, so the second is refused although it is on the bar.
    EXPECT_FALSE(bar->ccTouchBegan(area.touchAt(60, 80), nullptr)); // a second touch while dragging
    shell.calls.clear();

    area.move(t, 80, 100);
    bar->ccTouchMoved(t, nullptr);
    // The touch went from (50, 80) to (80, 100), a step of (30, 20), which is added to the start
    // at (10, 10).
    EXPECT_TRUE(near(CCPoint(40, 30), p->getPosition()));
    // The exact list is compared, so a change in how often a step reports the area shows here.
    EXPECT_EQ((std::vector<std::string>{"track Panel 40,30 100,80", "track Panel 40,30 100,80"}), shell.calls);
    // The tooltip follows under the same identifier.
    EXPECT_EQ(key, shell.tooltips.back().key);
    EXPECT_NEAR(40, shell.tooltips.back().x, 1e-3);

    // x 300 + 1 would put the right edge outside: the step is dropped.
    area.move(t, 80 + 261, 100);
    bar->ccTouchMoved(t, nullptr);
    // The whole step is dropped and not cut short at the edge, so the panel does not come to rest
    // at x 300.
    EXPECT_TRUE(near(CCPoint(40, 30), p->getPosition()));
    // The next step moves by its own delta only.
    area.move(t, 80 + 266, 105);
    bar->ccTouchMoved(t, nullptr);
    // Measured from the dropped point: 341 to 346 and 100 to 105 give (5, 5).
    EXPECT_TRUE(near(CCPoint(45, 35), p->getPosition()));
    // The top stays 50 points below the top: y at most 300 - 80 - 50 = 170.
    area.move(t, 80 + 266, 105 + 136);
    bar->ccTouchMoved(t, nullptr);
    // 35 + 136 = 171 is one more than allowed.
    EXPECT_TRUE(near(CCPoint(45, 35), p->getPosition()));
    // A dropped step still moves the reference point: 135 from there.
    area.move(t, 80 + 266, 105 + 136 + 135);
    bar->ccTouchMoved(t, nullptr);
    // 35 + 135 = 170 lies exactly on the limit, which is still allowed.
    EXPECT_TRUE(near(CCPoint(45, 170), p->getPosition()));

    bar->ccTouchEnded(t, nullptr);
    // With the panel at (45, 170) the bar spans y 227 to 250, so this point is on it.
    CCTouch* again = area.touchAt(60, 240);
    ASSERT_TRUE(bar->ccTouchBegan(again, nullptr));
    // A cancelled drag leaves the bar ready for the next one.
    bar->ccTouchCancelled(again, nullptr);
    // Would be refused if the cancelled touch still counted as a drag.
    EXPECT_TRUE(bar->ccTouchBegan(area.touchAt(60, 240), nullptr));
}

TEST_F(PanelTest, EnableShowsThePanelOnceAndDisableKeepsItForLater)
{
    CCLayer* parent = parentLayer();
    CIPanel* p = panel(kPanelStyleNormal, CCSize(100, 80));
    p->setTag(101);
    CCLayer* control = CCLayer::create();
    control->setContentSize(CCSize(10, 10));
    control->setPosition(CCPoint(5, 5));
    p->addChild(control);
    p->addToolTip(control, "Tip");
    // Not in a scene: no tooltip pushed.
    EXPECT_TRUE(shell.tooltips.empty());

    p->setParentLayer(parent);
    // setParentLayer has already put the panel in the layer, so this second showing must not add
    // it again. It does report again, hence two tracking calls and two tooltip pushes below.
    p->enable(true);
    ASSERT_EQ(1u, parent->getChildrenCount());
    EXPECT_EQ(1, p->getZOrder());
    EXPECT_EQ((std::vector<std::string>{"track Panel 0,0 100,80", "track Panel 0,0 100,80"}), shell.calls);
    ASSERT_EQ(2u, shell.tooltips.size());
    EXPECT_TRUE(shell.tooltips.back().show);
    EXPECT_EQ("Tip", shell.tooltips.back().text);
    // The tooltip sits where the control is: 5 within a panel that stands at 0.
    EXPECT_FLOAT_EQ(5, shell.tooltips.back().x);

    shell.calls.clear();
    shell.tooltips.clear();
    // Runs for 10 s and no frame is stepped, so the action cannot have ended by the time it is
    // counted.
    p->runAction(CCMoveBy::create(10, CCPoint(1, 1)));
    p->enable(false);
    EXPECT_EQ(0u, parent->getChildrenCount());
    EXPECT_EQ((std::vector<std::string>{"untrack Panel"}), shell.calls);
    ASSERT_EQ(1u, shell.tooltips.size());
    EXPECT_FALSE(shell.tooltips[0].show);
    // Taken out without cleanup: its action is still there.
    EXPECT_EQ(1u, p->numberOfRunningActions());

    // Out of the layer already: only the tracking area goes.
    shell.calls.clear();
    shell.tooltips.clear();
    // Hiding twice is allowed, and the panel survives it because the fixture holds a reference.
    p->enable(false);
    EXPECT_EQ((std::vector<std::string>{"untrack Panel"}), shell.calls);
    EXPECT_TRUE(shell.tooltips.empty());

    // A new parent takes it over.
    CCLayer* other = parentLayer();
    // Also shows that a new parent layer brings a hidden panel back without a call to enable.
    p->setParentLayer(parent);
    p->setParentLayer(other);
    EXPECT_EQ(0u, parent->getChildrenCount());
    EXPECT_EQ(other, p->getParent());

    // Without a class name there is no tracking area.
    CIPanel* anonymous = panel(kPanelStyleNormal, CCSize(50, 50), "");
    shell.calls.clear();
    anonymous->setParentLayer(parent);
    anonymous->enable(false);
    EXPECT_TRUE(shell.calls.empty());
    // The action manager holds a reference to a node with running actions, so the panel could
    // outlive the test if this one went on.
    p->stopAllActions();
}

// Notes the calls in the order they come. With dropOnClose set it also gives up the panel's
// reference from inside the callback, while the panel is still busy closing.
class DelegateLog : public CIPanelDelegate
{
public:
    void closePanel(CCNode* panel) override
    {
        calls.push_back("close");
        if (dropOnClose)
        {
            panel->release();
        }
    }
    void minimizePanel(CCNode*) override { calls.push_back("minimize"); }
    void resizePanel(CCNode*) override { calls.push_back("resize"); }
    void donePanel(CCNode*) override { calls.push_back("done"); }
    std::vector<std::string> calls;
    bool dropOnClose = false;
};

// Reports its own destruction through a flag, which must outlive the panel. The flag can be read
// when the panel itself can no longer be touched.
class CountedPanel : public CIPanel
{
public:
    explicit CountedPanel(bool* destroyed) : m_destroyed(destroyed) {}
    ~CountedPanel() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST_F(PanelTest, CloseAndDoneButtonsReachTheDelegate)
{
    CCLayer* parent = parentLayer();
    CIPanel* p = panel(kPanelStyleNormal, CCSize(100, 80));
    p->setParentLayer(parent);
    p->addToolTip(p, "Body");
    CIPanelBar* bar = p->getPanelBar();

    // Without a delegate closing only hides the tooltips.
    shell.tooltips.clear();
    bar->getCloseButton()->sendActionsForControlEvents(CCControlEventTouchUpInside);
    ASSERT_EQ(1u, shell.tooltips.size());
    EXPECT_FALSE(shell.tooltips[0].show);

    DelegateLog delegate;
    p->setPanelDelegate(&delegate);
    bar->getCloseButton()->sendActionsForControlEvents(CCControlEventTouchUpInside);
    bar->getDoneButton()->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // These two are called as handlers without a sender; what counts is that the bar passes them
    // on to the delegate.
    bar->onMinimizePanel(nullptr, 0);
    bar->onResizePanel(nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"close", "done", "minimize", "resize"}), delegate.calls);

    // A delegate that drops the last reference while the close button is
    // still handling its touch: the panel lives until the frame ends.
    bool destroyed = false;
    // Made without the fixture's helper, because the delegate gives up the one reference from new
    // and TearDown would release it again.
    CountedPanel* doomed = new CountedPanel(&destroyed);
    doomed->setContentSize(CCSize(100, 80));
    DelegateLog dropping;
    dropping.dropOnClose = true;
    doomed->setPanelDelegate(&dropping);
    // The button's position is relative to the bar, which starts at 80 - 23 = 57, so the touch
    // lands at (10.75, 68.5).
    CCTouch* t = touchAt(doomed->getPanelBar()->getCloseButton()->getPosition().x,
                         80 - 23 + doomed->getPanelBar()->getCloseButton()->getPosition().y);
    CCControlButton* close = doomed->getPanelBar()->getCloseButton();
    ASSERT_TRUE(close->ccTouchBegan(t, nullptr));
    // A real touch is used so that the button's own code is still running when the delegate
    // releases the panel. Destroying the panel there would destroy the button under it.
    close->ccTouchEnded(t, nullptr);
    EXPECT_EQ((std::vector<std::string>{"close"}), dropping.calls);
    EXPECT_FALSE(destroyed);
    // Drains the autorelease pool, as the end of a frame does, and with it the reference that kept
    // the panel alive.
    CCPoolManager::purgePoolManager();
    EXPECT_TRUE(destroyed);
}

TEST_F(PanelTest, TouchesOnTheBodyAreSwallowed)
{
    // Takes touches as a standard delegate. cocos2d serves targeted delegates first and keeps
    // swallowed touches from the standard ones, so began stays at 0 when the panel swallows,
    // although this layer lies on top.
    struct Catcher : CCLayer
    {
        void ccTouchesBegan(CCSet*, CCEvent*) override { began++; }
        int began = 0;
    };
    CCScene* scene = CCScene::create();
    CIPanel* p = panel(kPanelStyleNormal, CCSize(60, 60));
    p->setPosition(CCPoint(10, 10));
    scene->addChild(p);
    Catcher* catcher = new Catcher();
    catcher->init();
    catcher->autorelease();
    catcher->setTouchEnabled(true);
    scene->addChild(catcher);
    // Layers register with the touch dispatcher on entering, so no tap arrives before this.
    scene->onEnter();

    velmora::test::dispatchTap(touchAt(30, 30)); // body, below the bar
    EXPECT_EQ(0, catcher->began);
    velmora::test::dispatchTap(touchAt(100, 100));
    EXPECT_EQ(1, catcher->began);
    // Leaving takes both layers off the dispatcher again, so they get no touches from later tests.
    scene->onExit();
    scene->cleanup();
    scene->removeAllChildren();
}

TEST(ToolTipList, FindsAndRemovesItemsAndRefusesBadIndices)
{
    CIToolTip list(nullptr);
    CCLayer a;
    CCLayer b;
    CCRect fixed(1, 2, 3, 4);
    // 0 means success and is not the new index, as the three adds show.
    EXPECT_EQ(0, list.AddToolTip(&a, "Same"));
    EXPECT_EQ(0, list.AddToolTipRect(&fixed, "Fixed"));
    EXPECT_EQ(0, list.AddToolTip(&b, "Same"));
    EXPECT_EQ(-1, list.AddToolTip(nullptr, "None"));
    EXPECT_EQ(-1, list.AddToolTipRect(nullptr, "None"));
    EXPECT_EQ(3, list.GetCount());

    // The second argument says which match is wanted, counted from 0. "Same" is at indices 0 and
    // 2, so asking for a third match gives -1.
    EXPECT_EQ(0, list.GetItemFromString("Same", 0));
    EXPECT_EQ(2, list.GetItemFromString("Same", 1));
    EXPECT_EQ(-1, list.GetItemFromString("Same", 2));
    EXPECT_EQ(2, list.GetItemFromContrle(&b));
    CCLayer stranger;
    EXPECT_EQ(-1, list.GetItemFromContrle(&stranger));

    TOOLTIP_ITEM item;
    ASSERT_EQ(0, list.GetItemInfo(1, item));
    // An item made from a rectangle has no control; the rectangle is what places it.
    EXPECT_EQ(nullptr, item.pControl);
    EXPECT_TRUE(item.rect.equals(fixed));
    // -1 and 3 lie just outside the three items, so both ends of the range are checked.
    for (int bad : {-1, 3})
    {
        EXPECT_EQ(-1, list.GetItemInfo(bad, item));
        EXPECT_EQ(-1, list.RemoveToolTip(bad));
    }
    EXPECT_EQ(3, list.GetCount());
    EXPECT_EQ(0, list.RemoveToolTip(0));
    // Removing index 0 moves the others down: "Fixed" is now 0 and the second "Same" 1.
    EXPECT_EQ(1, list.GetItemFromString("Same", 0));
    // No owner in a scene: nothing pushed.
    EXPECT_EQ(0, list.Refresh(true));
}

TEST(ToolTipList, IdentifiersRunTo16777216AndStartAgain)
{
    // The counter is shared by the whole process, so the start depends on the tooltips made
    // before. The test goes on from there and does not expect a certain number.
    int id = CIToolTip::getGUID();
    int previous = id;
    while (id != 0x1000000)
    {
        previous = id;
        id = CIToolTip::getGUID();
        // Stops at the first gap. If the counter jumped over the limit, the loop would otherwise
        // have no end.
        ASSERT_EQ(previous + 1, id);
    }
    // 16777216 itself is still handed out; the number after it is 0, so identifiers are unique
    // only within one round.
    EXPECT_EQ(0, CIToolTip::getGUID());
    EXPECT_EQ(1, CIToolTip::getGUID());
}

}  // namespace
