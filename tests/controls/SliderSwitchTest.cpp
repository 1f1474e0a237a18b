// Slider: value range and allowed range, touches along the track, layout of
// thumb and progress bar, disabling. Switch: the strip's clamp, taps and
// drags with the slide animation, disabling and the masked drawing.

#include "ControlsTestSupport.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "GUI/CCControlExtension/CCControlSwitch.h"
#include "GUI/CCControlExtension/CCControlSwitchSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::EventLog;
using velmora::test::rgba;

namespace {

// Exercises CCControlSlider and CCControlSwitch through direct touch calls and checks values, part
// positions, tints and the events they send. Fixture helpers build each control from plain
// generated sprites at (64, 64), so touch positions convert to values by simple arithmetic. An
// event log is attached after creation and records value-changed events as text. Slider results
// are there at once, whereas a tapped or released switch changes state immediately and its strip
// follows as actions are run. The switch therefore sits in a running parent node, which is also
// what the masking test draws.
class SliderTest : public velmora::test::ControlsTest
{
protected:
    // Track 100 x 10, thumb 20 x 20: content 100 x 20, centred at (64, 64),
    // so the track runs from x 14 to x 114.
    CCControlSlider* slider()
    {
        CCControlSlider* s = CCControlSlider::create(sprite(100, 10), sprite(100, 10), sprite(20, 20));
        s->setPosition(CCPoint(64, 64));
        // Registered after create(), so the log holds nothing from the initial setup.
        s->addTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on), CCControlEventValueChanged);
        return s;
    }

    // One touch: began at x, ended there.
    float tap(CCControlSlider* s, float x)
    {
        // y 64 is the slider's middle, so x alone decides whether the touch is taken and which
        // value it picks.
        CCTouch* t = touchAt(x, 64);
        EXPECT_TRUE(s->ccTouchBegan(t, nullptr));
        s->ccTouchEnded(t, nullptr);
        return s->getValue();
    }

    EventLog log;
};

TEST_F(SliderTest, InitialisationLaysOutTheThreeSprites)
{
    CCControlSlider* s = slider();
    ASSERT_NE(nullptr, s);
    // The width comes from the track and the height from the taller thumb; the sprites are centred
    // on that height, hence the thumb's y of 10.
    EXPECT_TRUE(s->getContentSize().equals(CCSize(100, 20)));
    EXPECT_FLOAT_EQ(0, s->getMinimumValue());
    EXPECT_FLOAT_EQ(1, s->getMaximumValue());
    EXPECT_FLOAT_EQ(0, s->getMinimumAllowedValue());
    EXPECT_FLOAT_EQ(0, s->getMaximumAllowedValue());
    EXPECT_FLOAT_EQ(50, s->getBackgroundSprite()->getPositionX());
    EXPECT_FLOAT_EQ(10, s->getThumbSprite()->getPositionY());
    EXPECT_FLOAT_EQ(0, s->getThumbSprite()->getPositionX());
    // The progress bar is shown by cropping its texture, so at the minimum its width is 0.
    EXPECT_FLOAT_EQ(0, s->getProgressSprite()->getTextureRect().size.width);

    // Missing images give no slider rather than a broken one.
    EXPECT_EQ(nullptr, CCControlSlider::create("no-bg.png", "no-progress.png", "no-thumb.png"));
}

TEST_F(SliderTest, TouchesStayInTheAllowedRange)
{
    CCControlSlider* s = slider();
    // Until an allowed range is set, touches pick 0.
    EXPECT_FLOAT_EQ(0, tap(s, 100));

    // The range starts at 0..1, so raising the minimum first also pushes the maximum up; the next
    // line then sets the final one. The touches below show that the allowed range opens along with
    // it.
    s->setMinimumValue(10);
    s->setMaximumValue(20);
    // (64 - 14) / 100 is half the track, and half of 10..20 is 15.
    EXPECT_FLOAT_EQ(15, tap(s, 64));
    EXPECT_FLOAT_EQ(10, tap(s, 8));   // left of the track, within half a thumb
    EXPECT_FLOAT_EQ(20, tap(s, 120)); // right of the track
    // Touches are taken up to half a thumb, 10 points, beyond the track, so from x 4; x 2 is too
    // far out. In the next line y 80 is above the slider's 54 to 74.
    EXPECT_FALSE(s->ccTouchBegan(touchAt(2, 64), nullptr));
    EXPECT_FALSE(s->ccTouchBegan(touchAt(64, 80), nullptr));

    s->setMaximumAllowedValue(18);
    // x 110 is 96% of the track and would give 19.6, which the allowed maximum cuts to 18.
    EXPECT_FLOAT_EQ(18, tap(s, 110));
}

TEST_F(SliderTest, TouchSelectsAndTintsTheThumbUntilItEnds)
{
    CCControlSlider* s = slider();
    s->setMinimumValue(0);
    s->setMaximumValue(100);
    // Drops whatever the range setters logged, so the count at the end belongs to the touch alone.
    log.events.clear();
    CCTouch* t = touchAt(34, 64);
    ASSERT_TRUE(s->ccTouchBegan(t, nullptr));
    EXPECT_TRUE(s->isSelected());
    EXPECT_EQ(166, s->getThumbSprite()->getColor().r);
    // (34 - 14) / 100 of a range of 100 is 20; the move to x 74 gives 60 in the same way.
    EXPECT_FLOAT_EQ(20, s->getValue());
    move(t, 74, 64);
    s->ccTouchMoved(t, nullptr);
    EXPECT_FLOAT_EQ(60, s->getValue());
    s->ccTouchEnded(t, nullptr);
    EXPECT_FLOAT_EQ(60, s->getValue());
    EXPECT_FALSE(s->isSelected());
    EXPECT_EQ(255, s->getThumbSprite()->getColor().r);
    // One event each for began, moved and ended, although the end leaves the value at 60.
    EXPECT_EQ(3u, log.events.size());
}

TEST_F(SliderTest, RangeSettersKeepMinimumBelowMaximum)
{
    CCControlSlider* s = slider();
    s->setMaximumValue(5);
    // Equal limits would leave an empty range to divide by, so the maximum is pushed to 5 + 1 = 6
    // and the value is raised to the new minimum.
    s->setMinimumValue(5);
    EXPECT_FLOAT_EQ(5, s->getMinimumValue());
    EXPECT_FLOAT_EQ(6, s->getMaximumValue());
    EXPECT_FLOAT_EQ(5, s->getValue());

    // The same rule the other way round: 2 lies below the minimum of 5, so the minimum drops to 2
    // - 1 = 1 and the value of 5 is clamped to 2.
    s->setMaximumValue(2);
    EXPECT_FLOAT_EQ(1, s->getMinimumValue());
    EXPECT_FLOAT_EQ(2, s->getMaximumValue());
    EXPECT_FLOAT_EQ(2, s->getValue());
}

TEST_F(SliderTest, SetValueClampsLaysOutAndAlwaysReports)
{
    CCControlSlider* s = slider();
    s->setMinimumValue(10);
    s->setMaximumValue(20);
    log.events.clear();

    s->setValue(30);
    EXPECT_FLOAT_EQ(20, s->getValue());
    // The value is already 20, yet a second event is logged: a report follows the call, not a
    // change. 256 is how the log writes the value-changed event.
    s->setValue(20);
    EXPECT_EQ((std::vector<std::string>{"256", "256"}), log.events);

    // Halfway through 10..20, so the thumb sits at 50 of 100 and the progress texture is cropped
    // to the same width.
    s->setValue(15);
    EXPECT_FLOAT_EQ(50, s->getThumbSprite()->getPositionX());
    EXPECT_FLOAT_EQ(50, s->getProgressSprite()->getTextureRect().size.width);
    s->setValue(-3);
    EXPECT_FLOAT_EQ(10, s->getValue());
    EXPECT_FLOAT_EQ(0, s->getThumbSprite()->getPositionX());
}

TEST_F(SliderTest, DisabledSliderDimsItsThumbAndRefusesTouches)
{
    CCControlSlider* s = slider();
    s->setEnabled(false);
    EXPECT_EQ(128, s->getThumbSprite()->getOpacity());
    EXPECT_FALSE(s->ccTouchBegan(touchAt(64, 64), nullptr));
    s->setEnabled(true);
    EXPECT_EQ(255, s->getThumbSprite()->getOpacity());
    // The slider is enabled again at this point, so the refusal below comes from its being hidden.
    s->setVisible(false);
    EXPECT_FALSE(s->ccTouchBegan(touchAt(64, 64), nullptr));
}

// ---- switch ------------------------------------------------------------------

class SwitchTest : public velmora::test::ControlsTest
{
protected:
    // Mask 60 x 30 opaque left of x 30; on and off 60 wide, thumb 30: the
    // switch spans x 34..94, y 49..79.
    CCControlSwitch* makeSwitch()
    {
        CCSprite* mask = CCSprite::createWithTexture(
            texture(60, 30, [](int x, int) { return x < 30 ? rgba(255, 255, 255, 255) : rgba(0, 0, 0, 0); }));
        // Green for on, red for off and blue for the thumb, so a pixel read back tells which part
        // was drawn there.
        CCControlSwitch* s = CCControlSwitch::create(mask, sprite(60, 30, rgba(0, 255, 0, 255)),
                                                     sprite(60, 30, rgba(255, 0, 0, 255)),
                                                     sprite(30, 30, rgba(0, 0, 255, 255)));
        // A failed creation is passed on as null for the test's own assertion, with no parent node
        // made and nothing for TearDown to stop.
        if (s)
        {
            s->setPosition(CCPoint(64, 64));
            s->addTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on),
                                                   CCControlEventValueChanged);
            m_scene = CCNode::create();
            m_scene->addChild(s);
            // Actions stay paused on a node that is not running; entering the parent enters the
            // switch and its strip too, so the slide can advance.
            m_scene->onEnter();
        }
        return s;
    }

    void TearDown() override
    {
        if (m_scene)
        {
            // Running actions hold their targets; stop them so nothing
            // outlives the test.
            m_scene->onExit();
            m_scene->cleanup();
        }
        velmora::test::ControlsTest::TearDown();
    }

    // Runs a whole slide: the zero step starts the action and two steps of 0.1 s cover its 0.2 s.
    static void slide()
    {
        runActions(0);
        runActions(0.1f);
        runActions(0.1f);
    }

    EventLog log;
    CCNode* m_scene = nullptr;
};

TEST_F(SwitchTest, StripMovesBetweenTheOffAndOnPositions)
{
    CCControlSwitch* s = makeSwitch();
    ASSERT_NE(nullptr, s);
    CCControlSwitchSprite* strip = s->getSwitchSprite();
    EXPECT_TRUE(s->isOn());
    EXPECT_TRUE(s->getContentSize().equals(CCSize(60, 30)));
    EXPECT_FLOAT_EQ(0, strip->getOnPosition());
    // The strip moves left by the on side's width less half the thumb: 60 - 15 = 45.
    EXPECT_FLOAT_EQ(-45, strip->getOffPosition());
    EXPECT_FLOAT_EQ(60, strip->onSideWidth());
    EXPECT_FLOAT_EQ(60, strip->offSideWidth());

    strip->setSliderXPosition(-100);
    EXPECT_FLOAT_EQ(-45, strip->getSliderXPosition());
    // The tween sets the position through this call and gets the same clamp, here from 10 down to
    // 0. The key makes no difference.
    strip->updateTweenAction(10, "any");
    EXPECT_FLOAT_EQ(0, strip->getSliderXPosition());
    strip->setSliderXPosition(-20);
    // Centres follow from the strip's x of -20: the on side at -20 + 30, the off side at -20 + 60
    // + 30, and the thumb on the seam between them at -20 + 60.
    EXPECT_FLOAT_EQ(10, strip->getOnSprite()->getPositionX());
    EXPECT_FLOAT_EQ(70, strip->getOffSprite()->getPositionX());
    EXPECT_FLOAT_EQ(40, strip->getThumbSprite()->getPositionX());
    EXPECT_FLOAT_EQ(15, strip->getThumbSprite()->getPositionY());

    s->setOn(false);
    EXPECT_FALSE(s->isOn());
    // Set without animation, so the strip is at its end position with no actions run.
    EXPECT_FLOAT_EQ(-45, strip->getSliderXPosition());
    EXPECT_EQ((std::vector<std::string>{"256"}), log.events);
}

TEST_F(SwitchTest, TapTogglesWithAShortSlide)
{
    CCControlSwitch* s = makeSwitch();
    ASSERT_NE(nullptr, s);
    CCTouch* t = touchAt(64, 64);
    ASSERT_TRUE(s->ccTouchBegan(t, nullptr));
    EXPECT_EQ(166, s->getSwitchSprite()->getThumbSprite()->getColor().r);
    s->ccTouchEnded(t, nullptr);
    EXPECT_FALSE(s->isOn());
    EXPECT_EQ(255, s->getSwitchSprite()->getThumbSprite()->getColor().r);
    EXPECT_EQ((std::vector<std::string>{"256"}), log.events);
    // The event comes first; the strip gets there 0.2 s later.
    EXPECT_FLOAT_EQ(0, s->getSwitchSprite()->getSliderXPosition());
    runActions(0);
    runActions(0.1f);
    // Half of the 0.2 s has passed, so the strip is halfway between 0 and -45.
    EXPECT_NEAR(-22.5f, s->getSwitchSprite()->getSliderXPosition(), 1e-3);
    runActions(0.1f);
    EXPECT_FLOAT_EQ(-45, s->getSwitchSprite()->getSliderXPosition());
}

TEST_F(SwitchTest, DragFollowsTheTouchAndReleaseSnapsToTheNearerSide)
{
    CCControlSwitch* s = makeSwitch();
    ASSERT_NE(nullptr, s);
    s->setOn(false);
    CCTouch* t = touchAt(40, 64);
    ASSERT_TRUE(s->ccTouchBegan(t, nullptr));
    move(t, 60, 64);
    s->ccTouchMoved(t, nullptr);
    EXPECT_TRUE(s->hasMoved());
    // The strip moves by the touch's own 20 points from where it stood, -45 + 20 = -25, and does
    // not jump to the finger.
    EXPECT_FLOAT_EQ(-25, s->getSwitchSprite()->getSliderXPosition());
    // The state is settled on release, so a drag in progress leaves it and can still be taken
    // back.
    EXPECT_FALSE(s->isOn());
    move(t, 80, 64);
    s->ccTouchMoved(t, nullptr);
    s->ccTouchEnded(t, nullptr);
    EXPECT_TRUE(s->isOn());
    // Finishes the slide to 0, so the second drag begins from a resting strip.
    slide();
    EXPECT_FLOAT_EQ(0, s->getSwitchSprite()->getSliderXPosition());

    // Dragged back to the left half: off, also when cancelled.
    t = touchAt(80, 64);
    ASSERT_TRUE(s->ccTouchBegan(t, nullptr));
    move(t, 45, 64);
    s->ccTouchMoved(t, nullptr);
    // A cancelled touch settles the side as an ended one does; the strip is not left between two
    // positions.
    s->ccTouchCancelled(t, nullptr);
    EXPECT_FALSE(s->isOn());
}

TEST_F(SwitchTest, DisabledSwitchDimsAndRefusesTouchesButKeepsItsState)
{
    CCControlSwitch* s = makeSwitch();
    ASSERT_NE(nullptr, s);
    s->setEnabled(false);
    EXPECT_FALSE(s->isEnabled());
    // Disabling shows in the enabled flag and the opacity, while the control state stays normal.
    EXPECT_EQ(CCControlStateNormal, s->getState());
    EXPECT_EQ(128, s->getSwitchSprite()->getOpacity());
    EXPECT_FALSE(s->ccTouchBegan(touchAt(64, 64), nullptr));
    s->setEnabled(true);
    EXPECT_EQ(255, s->getSwitchSprite()->getOpacity());
    // Enabled again, but x 20 lies left of the switch, which starts at 34.
    EXPECT_FALSE(s->ccTouchBegan(touchAt(20, 64), nullptr));
}

TEST_F(SwitchTest, StripIsDrawnOnlyWhereTheMaskIsOpaque)
{
    CCControlSwitch* s = makeSwitch();
    ASSERT_NE(nullptr, s);
    resetProjection();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m_scene->visit();
    glFinish();
    EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());

    // Positions are the switch's left edge, 34, plus an offset inside it. Offset 20 is under the
    // opaque half, while 38 is past it and still short of the thumb, which covers 45 to 75.
    EXPECT_EQ(rgba(0, 255, 0, 255), gl.pixel(34 + 20, 64));  // on side under the mask
    EXPECT_EQ(rgba(0, 0, 0, 255), gl.pixel(34 + 38, 64));    // masked out
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(34 + 60, 64));  // thumb, drawn over

    s->setOn(false);
    glClear(GL_COLOR_BUFFER_BIT);
    m_scene->visit();
    glFinish();
    // The thumb moved over the opaque part; where it stood is masked out.
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(34 + 5, 64));
    // The thumb's centre went from 60 to 15, so it now covers 0 to 30, and the off side that took
    // its place here falls under the transparent half.
    EXPECT_EQ(rgba(0, 0, 0, 255), gl.pixel(34 + 60, 64));
}

TEST_F(SwitchTest, MissingPartsGiveNoSwitch)
{
    // The other three sprites are valid, so the null result is due to the mask alone.
    EXPECT_EQ(nullptr, CCControlSwitch::create(nullptr, sprite(60, 30), sprite(60, 30), sprite(30, 30)));
}

}  // namespace
