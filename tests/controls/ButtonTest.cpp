// Button: sizing around the title or to a preferred size, the touch event
// sequence, the press zoom, refusal of touches, per-state titles, colours,
// labels and backgrounds.

#include "ControlsTestSupport.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCSpriteFrame.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::EventLog;

namespace {

// The nine lowest bits, 1 to 256, one for each control event, so a single registration hears them
// all.
const unsigned int kAllEvents = 0x1ff;

// Tests that need live touches or actions start from runningButton(), which puts the button on an
// entered scene. The others create a bare button and call it directly, leaving m_scene null.
class ButtonTest : public velmora::test::ControlsTest
{
protected:
    CCScale9Sprite* background(int side = 12)
    {
        return CCScale9Sprite::createWithSpriteFrame(
            CCSpriteFrame::createWithTexture(solid(side, side), CCRect(0, 0, side, side)));
    }

    // A button at (64, 64) on a running scene, its events logged.
    CCControlButton* runningButton(const char* title = "Press")
    {
        CCControlButton* button = CCControlButton::create(title, "Arial", 20);
        button->setBackgroundSpriteForState(background(), CCControlStateNormal);
        button->setPosition(CCPoint(64, 64));
        button->addTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on), kAllEvents);
        m_scene = CCScene::create();
        m_scene->addChild(button);
        // Entering the scene after the button was added makes the button a running node. Until
        // then the dispatcher would not offer it touches and its actions would stay paused.
        m_scene->onEnter();
        return button;
    }

    void TearDown() override
    {
        // Null for the tests that never called runningButton(). The scene is taken down before the
        // base class clears up what it stands on.
        if (m_scene)
        {
            // Running actions hold their targets; stop them so nothing
            // outlives the test.
            m_scene->onExit();
            m_scene->cleanup();
        }
        velmora::test::ControlsTest::TearDown();
    }

    // A touch that begins and ends at (x, y), handed to the director's dispatcher.
    void tapThroughTheDispatcher(float x, float y)
    {
        // Unlike a direct call of ccTouchBegan, this goes through priorities and swallowing, so it
        // shows who gets a touch and not just how the button answers one.
        CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
        CCSet* set = new CCSet();
        set->addObject(touchAt(x, y));
        dispatcher->touchesBegan(set, nullptr);
        dispatcher->touchesEnded(set, nullptr);
        // The set was made with new and is given back here; it holds its own reference to the
        // touch until then.
        set->release();
    }

    // Reads the text of the label on display, which can be checked apart from the title string the
    // button reports for its state. The cast is needed because the label is handed out as a plain
    // node.
    static const char* labelText(CCControlButton* button)
    {
        return dynamic_cast<CCLabelProtocol*>(button->getTitleLabel())->getString();
    }

    EventLog log;
    CCScene* m_scene = nullptr;
};

TEST_F(ButtonTest, SizesItselfAroundTheTitleWithMargins)
{
    CCControlButton* button = CCControlButton::create("Press", "Arial", 20);
    ASSERT_NE(nullptr, button);
    button->setBackgroundSpriteForState(background(), CCControlStateNormal);
    CCSize title = button->getTitleLabel()->getContentSize();
    ASSERT_GT(title.width, 0);

    EXPECT_TRUE(button->doesAdjustBackgroundImage());
    // The default margins are 8 on the left and right and 2 above and below, so 16 and 4 are added
    // in all. Margins of 3 and 1 later add 6 and 2.
    EXPECT_TRUE(button->getBackgroundSprite()->getContentSize().equals(CCSize(title.width + 16, title.height + 4)));
    EXPECT_TRUE(button->getContentSize().equals(CCSize(title.width + 16, title.height + 4)));
    // Both parts stand at the centre.
    EXPECT_FLOAT_EQ(button->getContentSize().width / 2, button->getTitleLabel()->getPositionX());
    EXPECT_FLOAT_EQ(button->getContentSize().height / 2, button->getBackgroundSprite()->getPositionY());

    button->setMargins(3, 1);
    EXPECT_TRUE(button->getContentSize().equals(CCSize(title.width + 6, title.height + 2)));
}

TEST_F(ButtonTest, PreferredSizeTurnsTheAdjustmentOffAndOnAgain)
{
    CCControlButton* button = CCControlButton::create("Press", "Arial", 20);
    button->setBackgroundSpriteForState(background(), CCControlStateNormal);
    CCSize title = button->getTitleLabel()->getContentSize();

    button->setPreferredSize(CCSize(100, 40));
    EXPECT_FALSE(button->doesAdjustBackgroundImage());
    EXPECT_TRUE(button->getBackgroundSprite()->getContentSize().equals(CCSize(100, 40)));
    EXPECT_TRUE(button->getContentSize().equals(CCSize(100, 40)));
    // Backgrounds added later take the preferred size too.
    CCScale9Sprite* pressed = background();
    button->setBackgroundSpriteForState(pressed, CCControlStateHighlighted);
    EXPECT_TRUE(pressed->getPreferredSize().equals(CCSize(100, 40)));

    // A zero size is the signal to drop the preferred size and fit the title again, with the same
    // margins as before.
    button->setPreferredSize(CCSizeZero);
    EXPECT_TRUE(button->doesAdjustBackgroundImage());
    EXPECT_TRUE(button->getContentSize().equals(CCSize(title.width + 16, title.height + 4)));
}

TEST_F(ButtonTest, TouchesBecomeTheTouchEventsInOrder)
{
    CCControlButton* button = runningButton();
    CCTouch* t = touchAt(64, 64);
    ASSERT_TRUE(button->ccTouchBegan(t, nullptr));
    EXPECT_TRUE(button->isPushed());
    EXPECT_EQ(CCControlStateHighlighted, button->getState());
    button->ccTouchMoved(t, nullptr);
    // move() only changes where the touch is. The button learns of it with the next ccTouchMoved,
    // which compares the new place with whether it was highlighted before.
    move(t, 125, 125);
    button->ccTouchMoved(t, nullptr);
    EXPECT_EQ(CCControlStateNormal, button->getState());
    button->ccTouchMoved(t, nullptr);
    move(t, 64, 64);
    button->ccTouchMoved(t, nullptr);
    move(t, 125, 125);
    button->ccTouchMoved(t, nullptr);
    button->ccTouchEnded(t, nullptr);
    EXPECT_FALSE(button->isPushed());
    // Events are logged as the decimal value of their bit: down 1, drag inside 2, exit 16, drag
    // outside 4, enter 8, exit 16 again, and 64 for the release outside.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "16", "4", "8", "16", "64"}), log.events);

    log.events.clear();
    CCTouch* tap = touchAt(64, 64);
    ASSERT_TRUE(button->ccTouchBegan(tap, nullptr));
    button->ccTouchEnded(tap, nullptr);
    ASSERT_TRUE(button->ccTouchBegan(tap, nullptr));
    button->ccTouchCancelled(tap, nullptr);
    // A release over the button gives 32 and a cancelled touch 128. Neither tap calls
    // ccTouchMoved, so no drag events come between.
    EXPECT_EQ((std::vector<std::string>{"1", "32", "1", "128"}), log.events);
    EXPECT_EQ(CCControlStateNormal, button->getState());
}

TEST_F(ButtonTest, RunningButtonClaimsAndSwallowsTouchesFromTheDispatcher)
{
    CCControlButton* button = runningButton();
    // A layer that takes every touch set left over.
    struct Catcher : CCLayer
    {
        void ccTouchesBegan(CCSet*, CCEvent*) override { began++; }
        int began = 0;
    };
    Catcher* catcher = new Catcher();
    catcher->init();
    catcher->autorelease();
    catcher->setTouchEnabled(true);
    // The scene is already running, so adding the layer enters it at once, and that is when its
    // touch setting takes effect with the dispatcher.
    m_scene->addChild(catcher);

    tapThroughTheDispatcher(64, 64);
    tapThroughTheDispatcher(5, 64);
    EXPECT_EQ((std::vector<std::string>{"1", "32"}), log.events);
    // The layer hears only of the tap at x = 5. The one at 64 was swallowed by the button, which
    // left nothing in the set to pass on.
    EXPECT_EQ(1, catcher->began);
    EXPECT_EQ(CCControl::kCCControlDefaultTouchPriority, button->getTouchPriority());
}

// A one-by-one layer that claims and swallows every touch, like the
// editor's panels and bars.
struct Panel : CCLayer
{
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        began++;
        // Claims a touch wherever it lands, so a button inside gets its tap only if the dispatcher
        // asks it before the panel.
        return true;
    }
    int began = 0;
};

TEST_F(ButtonTest, ButtonsInsideSwallowingPanelsAreServedFirst)
{
    // The priorities of the editor's container layers: panel body, property
    // bar, panel bar, colour picker.
    for (int priority : {0, -1, -2, -5})
    {
        SCOPED_TRACE(priority);
        log.events.clear();
        Panel* panel = new Panel();
        panel->init();
        panel->autorelease();
        // Mode and priority are set while the panel is still outside a running scene, so they are
        // in place when it registers on entering.
        panel->setTouchMode(kCCTouchesOneByOne);
        panel->setTouchPriority(priority);
        panel->setTouchEnabled(true);

        CCControlButton* button = CCControlButton::create("Press", "Arial", 20);
        button->setBackgroundSpriteForState(background(), CCControlStateNormal);
        button->setPosition(CCPoint(64, 64));
        button->addTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on), kAllEvents);
        panel->addChild(button);
        CCScene* scene = CCScene::create();
        scene->addChild(panel);
        scene->onEnter();

        tapThroughTheDispatcher(64, 64);
        tapThroughTheDispatcher(5, 64);
        // The tap on the button reaches it alone; the one beside it, the panel.
        EXPECT_EQ((std::vector<std::string>{"1", "32"}), log.events);
        EXPECT_EQ(1, panel->began);
        // This scene is local to the loop and unknown to TearDown. Leaving it takes the panel and
        // button off the dispatcher, so they cannot catch the taps of the next round.
        scene->onExit();
        scene->cleanup();
    }
}

TEST_F(ButtonTest, SelectedButtonSendsNoDragEvents)
{
    CCControlButton* button = runningButton();
    CCTouch* t = touchAt(64, 64);
    ASSERT_TRUE(button->ccTouchBegan(t, nullptr));
    button->setSelected(true);
    move(t, 125, 125);
    button->ccTouchMoved(t, nullptr);
    EXPECT_FALSE(button->isHighlighted());
    // The touch left the button, which would normally log 16. With the button selected in
    // mid-press, only the touch down from before remains.
    EXPECT_EQ((std::vector<std::string>{"1"}), log.events);
}

TEST_F(ButtonTest, PressZoomsToOnePointOneAndBack)
{
    CCControlButton* button = runningButton();
    CCTouch* t = touchAt(64, 64);
    ASSERT_TRUE(button->ccTouchBegan(t, nullptr));
    // The first step of an interval action only starts its clock and ignores the time passed. A
    // step of 0 uses it up, so the next 0.025 counts as half of the 0.05 second zoom: 1.0 + 0.1 /
    // 2 = 1.05.
    runActions(0);
    runActions(0.025f);
    EXPECT_NEAR(1.05f, button->getScale(), 1e-4);
    runActions(0.025f);
    EXPECT_FLOAT_EQ(1.1f, button->getScale());
    button->ccTouchEnded(t, nullptr);
    runActions(0);
    runActions(0.05f);
    EXPECT_FLOAT_EQ(1.0f, button->getScale());

    // A selected button, or one with zoom off, stays at its size.
    button->setSelected(true);
    ASSERT_TRUE(button->ccTouchBegan(t, nullptr));
    runActions(0);
    runActions(0.05f);
    EXPECT_FLOAT_EQ(1.0f, button->getScale());
    button->ccTouchEnded(t, nullptr);
    button->setSelected(false);
    button->setZoomOnTouchDown(false);
    ASSERT_TRUE(button->ccTouchBegan(t, nullptr));
    runActions(0);
    runActions(0.05f);
    EXPECT_FLOAT_EQ(1.0f, button->getScale());
}

TEST_F(ButtonTest, RefusesTouchesWhenOffOrHidden)
{
    struct Case
    {
        const char* name;
        // Puts the button or its parent into the state under test. The first case changes nothing
        // and relies on its touch at x = 5; the others touch the middle, so only the state can be
        // the reason for the refusal.
        std::function<void(CCControlButton*, CCLayer*)> make;
        float x;
    };
    const std::vector<Case> cases = {
        {"outside", [](CCControlButton*, CCLayer*) {}, 5},
        {"disabled", [](CCControlButton* b, CCLayer*) { b->setEnabled(false); }, 64},
        {"invisible", [](CCControlButton* b, CCLayer*) { b->setVisible(false); }, 64},
        {"invisible parent", [](CCControlButton*, CCLayer* p) { p->setVisible(false); }, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCLayer* parent = CCLayer::create();
        parent->setContentSize(CCSize(kWidth, kHeight));
        CCControlButton* button = CCControlButton::create("Press", "Arial", 20);
        button->setPosition(CCPoint(64, 64));
        parent->addChild(button);
        // Each case has its own log, so an event from one cannot hide in another.
        EventLog events;
        button->addTargetWithActionForControlEvents(&events, cccontrol_selector(EventLog::on), kAllEvents);
        c.make(button, parent);
        EXPECT_FALSE(button->ccTouchBegan(touchAt(c.x, 64), nullptr));
        EXPECT_TRUE(events.events.empty());
        EXPECT_FALSE(button->isPushed());
    }
}

TEST_F(ButtonTest, StatesShowTheirOwnEntriesOrTheNormalOnes)
{
    CCControlButton* button = runningButton("Normal");
    CCScale9Sprite* normalBackground = button->getBackgroundSprite();
    button->setTitleColorForState(ccc3(200, 0, 0), CCControlStateNormal);
    CCTouch* t = touchAt(64, 64);

    // Normal entries only: shown while pressed too.
    ASSERT_TRUE(button->ccTouchBegan(t, nullptr));
    EXPECT_STREQ("Normal", button->getCurrentTitle()->getCString());
    EXPECT_EQ(200, button->getCurrentTitleColor().r);
    EXPECT_EQ(normalBackground, button->getBackgroundSprite());
    button->ccTouchEnded(t, nullptr);

    CCScale9Sprite* pressedBackground = background();
    button->setTitleForState(CCString::create("Pressed"), CCControlStateHighlighted);
    button->setTitleColorForState(ccc3(0, 0, 200), CCControlStateHighlighted);
    button->setBackgroundSpriteForState(pressedBackground, CCControlStateHighlighted);
    // Entries for the pressed state are stored without being shown: the button is in the normal
    // state here, so the label and background on display stay the same.
    EXPECT_STREQ("Normal", labelText(button));
    EXPECT_FALSE(pressedBackground->isVisible());

    ASSERT_TRUE(button->ccTouchBegan(t, nullptr));
    EXPECT_STREQ("Pressed", labelText(button));
    EXPECT_EQ(200, button->getCurrentTitleColor().b);
    // The current colour is only what the button reports; this checks that it has reached the
    // label as well.
    EXPECT_EQ(200, dynamic_cast<CCRGBAProtocol*>(button->getTitleLabel())->getColor().b);
    EXPECT_EQ(pressedBackground, button->getBackgroundSprite());
    EXPECT_TRUE(pressedBackground->isVisible());
    EXPECT_FALSE(normalBackground->isVisible());
    button->ccTouchEnded(t, nullptr);
    EXPECT_STREQ("Normal", labelText(button));
    EXPECT_EQ(normalBackground, button->getBackgroundSprite());

    // Removing a state's title falls back again.
    button->setTitleForState(nullptr, CCControlStateHighlighted);
    EXPECT_STREQ("Normal", button->getTitleForState(CCControlStateHighlighted)->getCString());
    EXPECT_EQ(200, button->getTitleColorForState(CCControlStateDisabled).r);
}

TEST_F(ButtonTest, PerStateLabelsAndFonts)
{
    CCControlButton* button = CCControlButton::create();
    ASSERT_NE(nullptr, button);
    EXPECT_STREQ("Helvetica", button->getTitleTTFForState(CCControlStateNormal));
    EXPECT_FLOAT_EQ(12, button->getTitleTTFSizeForState(CCControlStateNormal));

    button->setTitleForState(CCString::create("Go"), CCControlStateNormal);
    // Setting a font gives the disabled state a label of its own, though it has no title. The
    // label takes the normal text, which is why "Go" is shown in Arial once the button is
    // disabled.
    button->setTitleTTFForState("Arial", CCControlStateDisabled);
    EXPECT_STREQ("Arial", button->getTitleTTFForState(CCControlStateDisabled));
    button->setTitleTTFSizeForState(18, CCControlStateDisabled);
    EXPECT_FLOAT_EQ(18, button->getTitleTTFSizeForState(CCControlStateDisabled));
    // States without a label of their own report the normal one.
    EXPECT_STREQ("Helvetica", button->getTitleTTFForState(CCControlStateSelected));
    // The normal label is a TTF label, so there is no bitmap font file to name, and the answer is
    // an empty string rather than null.
    EXPECT_STREQ("", button->getTitleBMFontForState(CCControlStateNormal));

    button->setEnabled(false);
    CCLabelTTF* shown = dynamic_cast<CCLabelTTF*>(button->getTitleLabel());
    ASSERT_NE(nullptr, shown);
    EXPECT_STREQ("Arial", shown->getFontName());
    EXPECT_STREQ("Go", shown->getString());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(button->getTitleLabelForState(CCControlStateNormal)->isVisible());
}

TEST_F(ButtonTest, ReplacingAStateEntryWithItselfKeepsIt)
{
    CCControlButton* button = CCControlButton::create("Press", "Arial", 20);
    CCLabelTTF* label = CCLabelTTF::create("Held", "Arial", 20);
    CCScale9Sprite* sprite = background();
    button->setTitleLabelForState(label, CCControlStateHighlighted);
    button->setBackgroundSpriteForState(sprite, CCControlStateHighlighted);
    // The button is autoreleased too and has no parent, so without this reference the purge below
    // would destroy it along with its label and sprite.
    button->retain();
    // Only the button holds them now.
    CCPoolManager::purgePoolManager();

    // The label's last reference is the one the button is about to replace. If the old entry were
    // let go before the new one was held, the label would be destroyed and the same pointer stored
    // again.
    button->setTitleLabelForState(label, CCControlStateHighlighted);
    button->setBackgroundSpriteForState(sprite, CCControlStateHighlighted);
    EXPECT_EQ(label, button->getTitleLabelForState(CCControlStateHighlighted));
    EXPECT_EQ(button, label->getParent());
    EXPECT_STREQ("Held", label->getString());
    EXPECT_EQ(sprite, button->getBackgroundSpriteForState(CCControlStateHighlighted));
    EXPECT_EQ(button, sprite->getParent());
    button->release();
}

TEST_F(ButtonTest, DisabledWhilePressedStaysDisabled)
{
    CCControlButton* button = runningButton();
    CCScale9Sprite* disabledBackground = background();
    button->setBackgroundSpriteForState(disabledBackground, CCControlStateDisabled);
    CCTouch* t = touchAt(64, 64);
    ASSERT_TRUE(button->ccTouchBegan(t, nullptr));
    // Disabling comes in the middle of a press. The move and release that follow must not put the
    // button back to highlighted or normal, as they would for an enabled one.
    button->setEnabled(false);
    button->ccTouchMoved(t, nullptr);
    button->ccTouchEnded(t, nullptr);
    EXPECT_EQ(CCControlStateDisabled, button->getState());
    EXPECT_EQ(disabledBackground, button->getBackgroundSprite());
}

TEST_F(ButtonTest, OpacityReachesEveryBackground)
{
    CCControlButton* button = CCControlButton::create("Press", "Arial", 20);
    CCScale9Sprite* normal = background();
    CCScale9Sprite* pressed = background();
    button->setBackgroundSpriteForState(normal, CCControlStateNormal);
    button->setBackgroundSpriteForState(pressed, CCControlStateHighlighted);
    button->setOpacity(90);
    EXPECT_EQ(90, button->getOpacity());
    EXPECT_EQ(90, normal->getOpacity());
    // The pressed background is hidden at this point but takes the opacity as well, so the button
    // does not change its transparency when it is pressed.
    EXPECT_EQ(90, pressed->getOpacity());
}

}  // namespace
