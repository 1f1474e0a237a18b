// Property bars: the strip and its separator, the zoom bar's steps and
// notifications, the transform bar's controls driving the canvas view.

#include "PanelsTestSupport.h"

#include "EngineNotifications.h"
#include "TransformBar.h"
#include "TransformDelegate.h"
#include "ZoomBar.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

using BarTest = velmora::test::ControlsTest;

bool at(CCNode* node, float x, float y)
{
    // Positions are compared with a small tolerance because they are floats, and a null node
    // counts as a mismatch.
    return node && std::abs(node->getPositionX() - x) < 1e-3f && std::abs(node->getPositionY() - y) < 1e-3f;
}

TEST_F(BarTest, TheStripSwallowsTouchesAndKeepsItsSeparatorAtSixty)
{
    // Two sizes show which parts follow the bar and which stay put: the background is centred and
    // grows with it, while the separator keeps x 60.
    for (CCSize size : {CCSize(800, 50), CCSize(300, 30)})
    {
        SCOPED_TRACE(size.width);
        CIBar* bar = new CIBar();
        bar->setContentSize(size);
        CCSprite* background = bar->getBackgroundSprite();
        ASSERT_NE(nullptr, background);
        EXPECT_NEAR(size.width, background->boundingBox().size.width, 1e-3);
        // The background is drawn 3 points higher than the bar, so 53 for a bar of 50.
        EXPECT_NEAR(size.height + 3, background->boundingBox().size.height, 1e-3);
        EXPECT_TRUE(at(background, size.width / 2, size.height / 2));
        CCSprite* separator = bar->getSeparatorSprite();
        ASSERT_NE(nullptr, separator);
        // For a bar 50 high this is y 28, three above the middle.
        EXPECT_TRUE(at(separator, 60, size.height / 2 + 3));
        EXPECT_NEAR(size.height - 10, separator->boundingBox().size.height, 1e-3);
        EXPECT_EQ(-1, bar->getTouchPriority());
        // A touch one point inside the right edge is taken; one point outside is left for whatever
        // lies beneath.
        EXPECT_TRUE(bar->ccTouchBegan(touchAt(size.width - 1, 1), nullptr));
        EXPECT_FALSE(bar->ccTouchBegan(touchAt(size.width + 1, 1), nullptr));
        // The bar came from new, so the test holds the reference that has to be given back in each
        // round.
        bar->release();
    }
}

class ZoomBarTest : public velmora::test::ControlsTest
{
protected:
    void SetUp() override
    {
        velmora::test::ControlsTest::SetUp();
        bar = new ZoomBar();
        bar->setContentSize(CCSize(800, 50));
    }
    void TearDown() override
    {
        bar->release();
        velmora::test::ControlsTest::TearDown();
    }
    ZoomBar* bar = nullptr;
};

TEST_F(ZoomBarTest, LayoutRunsLeftToRightFromTheSeparator)
{
    // 28-point buttons, a 120-point track; every item centred at y 26.
    EXPECT_TRUE(at(bar->getZoomOutButton(), 98, 26));
    // The buttons are 28 wide and their centres 28 apart, so they touch without a gap.
    EXPECT_TRUE(at(bar->getZoomInButton(), 126, 26));
    // With a track of 120 the centre at 234 puts its ends at 174 and 294; the label follows ten
    // points later, at 304.
    EXPECT_TRUE(at(bar->getSlider(), 234, 26));
    EXPECT_TRUE(at(bar->getLabel(), 304, 26));
    EXPECT_STREQ("100%", bar->getLabel()->getString());
    EXPECT_EQ(0, bar->getLabel()->getColor().r);
    EXPECT_EQ(-10, bar->getSlider()->getTouchPriority());
    // The slider holds the ratio as a factor, while getRatio gives percent: 0.2 to 4 is 20 to 400.
    EXPECT_FLOAT_EQ(0.2f, bar->getSlider()->getMinimumValue());
    EXPECT_FLOAT_EQ(4, bar->getSlider()->getMaximumValue());
    EXPECT_FLOAT_EQ(1, bar->getZoomRatio());
}

TEST_F(ZoomBarTest, ButtonsStepThroughTheRatiosAndAnnounceEachTwice)
{
    velmora::test::NotificationLog log({kNotificationZoomValue});
    // Sends the button's action directly, without a touch, so layout and priorities play no part
    // here.
    auto press = [&](CCControlButton* button) { button->sendActionsForControlEvents(CCControlEventTouchUpInside); };
    std::vector<int> ratios;
    // Three presses reach the lowest ratio; the fourth shows that it holds at 20.
    for (int i = 0; i < 4; ++i)
    {
        press(bar->getZoomOutButton());
        ratios.push_back(bar->getRatio());
    }
    EXPECT_EQ((std::vector<int>{80, 50, 20, 20}), ratios);
    // The slider's action, then the button's; nothing at the limit.
    EXPECT_EQ((std::vector<std::string>{"notificationZoomValue:80", "notificationZoomValue:80",
                                        "notificationZoomValue:50", "notificationZoomValue:50",
                                        "notificationZoomValue:20", "notificationZoomValue:20"}),
              log.posts);
    EXPECT_STREQ("20%", bar->getLabel()->getString());

    // Puts the bar back to 100 percent, so stepping up starts from a known ratio.
    bar->setUIValue();
    EXPECT_EQ(100, bar->getRatio());
    ratios.clear();
    // Four presses reach 400, and the fifth has to stay there.
    for (int i = 0; i < 5; ++i)
    {
        press(bar->getZoomInButton());
        ratios.push_back(bar->getRatio());
    }
    EXPECT_EQ((std::vector<int>{150, 200, 300, 400, 400}), ratios);
    EXPECT_FLOAT_EQ(4, bar->getSlider()->getValue());

    // From a ratio the slider set, the neighbours in the table.
    bar->setZoomRatio(1.75f);
    // 175 is not one of the steps. Going up from it gives 200 and going down gives 150, so a step
    // finds the nearest one on that side.
    EXPECT_EQ(175, bar->getRatio());
    press(bar->getZoomInButton());
    EXPECT_EQ(200, bar->getRatio());
    bar->setZoomRatio(1.75f);
    press(bar->getZoomOutButton());
    EXPECT_EQ(150, bar->getRatio());

    // At either end the ratio stays as it is, and a value below the table, such as 5, goes up to
    // the first step.
    EXPECT_EQ(400, bar->getNextRatio(400, true));
    EXPECT_EQ(20, bar->getNextRatio(20, false));
    EXPECT_EQ(20, bar->getNextRatio(5, true));

    // Back to 100 % through the slider, which announces it.
    log.posts.clear();
    // Only the slider's action fires here, so there is one post instead of the two that a button
    // press makes.
    bar->setUIValue();
    EXPECT_STREQ("100%", bar->getLabel()->getString());
    EXPECT_EQ(std::vector<std::string>{"notificationZoomValue:100"}, log.posts);
}

TEST_F(ZoomBarTest, TheSliderEndsAreTwentyAndFourHundredPercent)
{
    CCControlSlider* slider = bar->getSlider();
    // The track spans x 174 .. 294 around the slider's centre at 234.
    for (auto [x, ratio] : {std::pair<float, int>{170, 20}, {300, 400}})
    {
        // The touch begins on the thumb's track at the centre and then moves past an end: 170 is 4
        // before the track and 300 is 6 after it, so the ratio must stop at the limit.
        CCTouch* t = touchAt(234, 26);
        ASSERT_TRUE(slider->ccTouchBegan(t, nullptr));
        move(t, x, 26);
        slider->ccTouchMoved(t, nullptr);
        slider->ccTouchEnded(t, nullptr);
        EXPECT_EQ(ratio, bar->getRatio());
    }
}

// Turns the bar's calls on the canvas view into strings, so a test can compare both their order
// and their arguments.
class ViewLog : public TransformDelegate
{
public:
    void Transform_Rotate(float degrees, bool keep) override
    {
        // The angle is logged in rounded tenths of a degree, so 30 degrees reads as 300. The
        // suffix appears just when keep is set, so an entry without it was a preview.
        calls.push_back("rotate " + std::to_string((int)std::lround(degrees * 10)) + (keep ? " keep" : ""));
    }
    void Transform_Apply() override { calls.push_back("apply"); }
    void Transform_EnableShowController(bool show) override { calls.push_back(show ? "show" : "hide"); }
    std::vector<std::string> calls;
};

class TransformBarTest : public velmora::test::ControlsTest
{
protected:
    void SetUp() override
    {
        velmora::test::ControlsTest::SetUp();
        bar = new TransformBar();
        bar->setContentSize(CCSize(900, 50));
        // Connecting the view must not log anything: some tests compare view.calls without
        // clearing it first.
        bar->SetView(&view);
    }
    void TearDown() override
    {
        // Released here, while the view it points to still exists.
        bar->release();
        velmora::test::ControlsTest::TearDown();
    }
    TransformBar* bar = nullptr;
    ViewLog view;
};

TEST_F(TransformBarTest, LayoutPlacesBoxSliderAndButtonsRightOfTheSeparator)
{
    ASSERT_NE(nullptr, bar->getEditBox());
    EXPECT_TRUE(at(bar->getEditBox(), 160, 26));
    EXPECT_TRUE(bar->getEditBox()->getContentSize().equals(CCSize(115, 30)));
    // With the anchor at the left edge, x 160 is where the box begins; being 115 wide, it ends at
    // 275.
    EXPECT_TRUE(bar->getEditBox()->getAnchorPoint().equals(CCPoint(0, 0.5f)));
    EXPECT_EQ(kEditBoxInputModeDecimal, bar->getEditBox()->getInputMode());
    EXPECT_EQ(-10, bar->getEditBox()->getTouchPriority());
    ASSERT_NE(nullptr, bar->getSlider());
    EXPECT_TRUE(at(bar->getSlider(), 300, 26));
    // cocos2d offers a touch to lower priorities first, so the slider comes before the edit box at
    // -10.
    EXPECT_EQ(-12, bar->getSlider()->getTouchPriority());
    // The track is half as long again as its 120-point image.
    EXPECT_FLOAT_EQ(180, bar->getSlider()->getBackgroundSprite()->getContentSize().width);
    EXPECT_FLOAT_EQ(360, bar->getSlider()->getMaximumValue());
    EXPECT_TRUE(at(bar->getApplyButton(), 760, 26));
    EXPECT_TRUE(at(bar->getCancelButton(), 800, 26));
}

TEST_F(TransformBarTest, SliderAndTypedAnglePreviewTheRotation)
{
    bar->getSlider()->setValue(30);
    EXPECT_EQ(std::vector<std::string>{"rotate 300"}, view.calls);

    // Typed 400: the slider clamps (and previews 360), then the preview
    // takes the angle as typed.
    view.calls.clear();
    // The callback is run directly, as if the text had just been typed.
    bar->editBoxTextChanged(bar->getEditBox(), "400");
    EXPECT_FLOAT_EQ(360, bar->getSlider()->getValue());
    EXPECT_EQ((std::vector<std::string>{"rotate 3600", "rotate 4000"}), view.calls);

    view.calls.clear();
    bar->editBoxTextChanged(bar->getEditBox(), "nan");
    // Text that is not a number counts as 0, first through the slider, which stood at 360, and
    // then as the typed angle.
    EXPECT_EQ((std::vector<std::string>{"rotate 0", "rotate 0"}), view.calls);

    view.calls.clear();
    // The reset previews angle 0 once, even though the slider already stands there.
    bar->setUIValue();
    EXPECT_EQ(std::vector<std::string>{"rotate 0"}, view.calls);
}

TEST_F(TransformBarTest, ApplyCancelAndTheControllerToggle)
{
    bar->getApplyButton()->sendActionsForControlEvents(CCControlEventTouchUpInside);
    bar->getCancelButton()->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_EQ((std::vector<std::string>{"apply", "show", "hide", "show"}), view.calls);
    EXPECT_FALSE(bar->isControllerShown());

    view.calls.clear();
    // The handler is a toggle: the first call shows the controller and highlights the button it
    // was given, the second hides it again.
    bar->showTransfromController(bar->getApplyButton(), CCControlEventTouchUpInside);
    EXPECT_TRUE(bar->isControllerShown());
    EXPECT_TRUE(bar->getApplyButton()->isHighlighted());
    bar->showTransfromController(bar->getApplyButton(), CCControlEventTouchUpInside);
    EXPECT_EQ((std::vector<std::string>{"show", "hide"}), view.calls);

    // Without a canvas view the controls do nothing.
    bar->SetView(nullptr);
    bar->getSlider()->setValue(10);
    bar->getApplyButton()->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // Still the two calls from the toggle above, so neither control reached the old view.
    EXPECT_EQ(2u, view.calls.size());
}

TEST(TransformBarText, TheLeadingNumberOfATypedAngle)
{
    // Leading blanks and a sign are accepted, and reading stops at the first character that does
    // not fit, so " 7.25deg" gives 7.25. Exponents are not read, which makes "1e3" just 1. The
    // words nan and inf give 0, and so do sixty nines, a number too large for a float.
    const std::pair<std::string, float> cases[] = {
        {"400", 400},  {"12.5", 12.5f}, {" 7.25deg", 7.25f}, {"+3", 3},   {"-5", -5},
        {".5", 0.5f},  {"1e3", 1},      {"abc", 0},          {"", 0},     {"nan", 0},
        {"inf", 0},    {std::string(60, '9'), 0}};
    for (const auto& [text, value] : cases)
    {
        // The text is quoted in the failure message so that an empty or blank case can be
        // recognised.
        EXPECT_FLOAT_EQ(value, TransformBar::leadingNumber(text)) << '"' << text << '"';
    }
}

}  // namespace
