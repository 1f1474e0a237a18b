// The play bar: speeds, play or pause, progress, edit and exit, and its
// layout with and without room for the gaps.

#include "EditorPanelsTestSupport.h"

#include "EngineNotifications.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "PlayBar.h"
#include "cocoa/CCInteger.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

// Each test gets a fresh bar 1000 wide, the width the layout formulas below count on. Buttons are
// pressed by sending them the touch-up event directly, so no touch or dispatcher takes part.
class PlayBarTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        bar = new PlayBar();
        bar->setContentSize(CCSize(1000, 50));
    }
    void TearDown() override
    {
        // The fixture holds the reference from new and gives it up while the base fixture's set-up
        // still stands.
        bar->release();
        ControlsTest::TearDown();
    }
    void press(CCControlButton* b) { b->sendActionsForControlEvents(CCControlEventTouchUpInside); }
    std::string speedLabel() { return bar->getSpeedLabel()->getString(); }

    PlayBar* bar = nullptr;
};

TEST_F(PlayBarTest, SpeedsHalveAndDoubleWithinOneAndThirtyTwo)
{
    NotificationLog log({kNotificationPlaySpeedValue});
    press(bar->getSpeedUpButton());
    EXPECT_EQ("X32", speedLabel());
    // Five halvings take 32 to 1 (16, 8, 4, 2, 1); the sixth press meets the lower bound and still
    // posts 1.
    for (int i = 0; i < 6; ++i) press(bar->getSpeedDownButton());
    EXPECT_EQ("X1", speedLabel());
    press(bar->getSpeedUpButton());
    EXPECT_EQ((std::vector<std::string>{"notificationPlaySpeedValue:32", "notificationPlaySpeedValue:16",
                                        "notificationPlaySpeedValue:8", "notificationPlaySpeedValue:4",
                                        "notificationPlaySpeedValue:2", "notificationPlaySpeedValue:1",
                                        "notificationPlaySpeedValue:1", "notificationPlaySpeedValue:2"}),
              log.posts);
    // Runs after the posts are compared, so the test does not settle whether reset() posts
    // anything.
    bar->reset();
    EXPECT_EQ(32, bar->getSpeed());
    EXPECT_EQ("X32", speedLabel());
}

TEST_F(PlayBarTest, PlayOrPauseSwapsTheImageAndOtherButtonsPost)
{
    NotificationLog log({kNotificationPlayOrPause, kNotificationPlayAgain, kNotificationPlayEdit,
                         kNotificationPlayExit});
    CCControlButton* button = bar->getPlayOrPauseButton();
    // Kept only as an address to compare after the swap; it is not retained, so it must not be
    // dereferenced later.
    CCScale9Sprite* playing = button->getBackgroundSpriteForState(CCControlStateNormal);
    EXPECT_TRUE(bar->isPlaying());
    press(button);
    EXPECT_FALSE(bar->isPlaying());
    EXPECT_NE(playing, button->getBackgroundSpriteForState(CCControlStateNormal));
    press(button);
    EXPECT_TRUE(bar->isPlaying());

    // Observers are called before postNotification returns, so the bar can be read on the next
    // line. The log does not listen for this name, so the list below has no entry for it.
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationPlayProgressValue,
                                                                       CCInteger::create(40));
    EXPECT_FLOAT_EQ(40, bar->getProgressBar()->getPercentage());
    press(bar->getPlayAgainButton());
    EXPECT_FLOAT_EQ(0, bar->getProgressBar()->getPercentage());
    press(bar->getEditButton());
    press(bar->getExitButton());
    EXPECT_EQ((std::vector<std::string>{kNotificationPlayOrPause, kNotificationPlayOrPause, kNotificationPlayAgain,
                                        kNotificationPlayEdit, kNotificationPlayExit}),
              log.posts);
}

TEST_F(PlayBarTest, FiveEqualGapsOrANarrowerTrack)
{
    const float bw = bar->getPlayAgainButton()->getContentSize().width;
    const float l = CCLabelTTF::create("X32", "Arial", 14)->getContentSize().width;
    const float t = bar->getTrack()->getContentSize().width;
    // Six buttons, the track and the label share what is left of the 60 margin. With bw 40, t 300
    // and l 30 the gap is (940 - 240 - 300 - 30) / 5 = 74, which puts speed down at 154, speed up
    // at 274 and exit at 906.
    const float gap = ((1000 - 60) - 6 * bw - t - l) / 5;
    // The formulas below hold only while the gaps have room; under 30 the track would be scaled
    // instead.
    ASSERT_GE(gap, 30);
    EXPECT_FLOAT_EQ(60 + gap + bw / 2, bar->getSpeedDownButton()->getPositionX());
    EXPECT_FLOAT_EQ(60 + gap + 3.5f * bw, bar->getSpeedUpButton()->getPositionX());
    EXPECT_FLOAT_EQ(1000 - gap - bw / 2, bar->getExitButton()->getPositionX());
    EXPECT_FLOAT_EQ(1, bar->getTrack()->getScaleX());

    // Too narrow: the track shrinks, the gaps stay 30.
    bar->initUI(600, 50);
    // The 150 is five gaps of 30. With bw 40, t 300 and l 30 the track gets 540 - 240 - 30 - 150 =
    // 120, a scale of 0.4. Scaling leaves the content size alone, so t from the first layout still
    // serves.
    const float narrowed = (600 - 60) - 6 * bw - l - 150;
    EXPECT_FLOAT_EQ(narrowed / t, bar->getTrack()->getScaleX());
    EXPECT_FLOAT_EQ(narrowed / t, bar->getProgressBar()->getScaleX());
    EXPECT_FLOAT_EQ(60 + 30 + bw / 2, bar->getSpeedDownButton()->getPositionX());
    EXPECT_NEAR(600 - 30 - bw / 2, bar->getExitButton()->getPositionX(), 1e-3);
}

}  // namespace
