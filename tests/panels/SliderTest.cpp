// The widget sliders: the vertical slider's range rules, touch mapping and
// events; the horizontal slider that also reports letting go, driving a
// panel that previews on value changed and records once on release.

#include "PanelsTestSupport.h"

#include "CCMyControlSlider.h"
#include "CIControlSlider.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::EventLog;

namespace {

class SliderTest : public velmora::test::ControlsTest
{
protected:
    // A 10 x 100 track with a 20 x 10 thumb, its lower-left corner at
    // (50, 10) in a parent layer.
    CIControlSlider* vertical()
    {
        CIControlSlider* slider = CIControlSlider::create(sprite(10, 100), sprite(10, 100), sprite(20, 10));
        slider->setAnchorPoint(CCPoint(0, 0));
        slider->setPosition(CCPoint(50, 10));
        parent()->addChild(slider);
        return slider;
    }

    CCLayer* parent()
    {
        if (!m_parent)
        {
            m_parent = CCLayer::create();
            m_parent->retain();
        }
        return m_parent;
    }

    void TearDown() override
    {
        if (m_parent)
        {
            m_parent->release();
        }
        velmora::test::ControlsTest::TearDown();
    }

    CCLayer* m_parent = nullptr;
};

TEST_F(SliderTest, VerticalSliderRangeRules)
{
    CIControlSlider* slider = vertical();
    EXPECT_FLOAT_EQ(0, slider->getMinimumValue());
    EXPECT_FLOAT_EQ(1, slider->getMaximumValue());
    // Until the bounds are set, every value picked by touch is 0.
    CCTouch* t = touchAt(55, 80);
    ASSERT_TRUE(slider->ccTouchBegan(t, nullptr));
    EXPECT_FLOAT_EQ(0, slider->getValue());
    slider->ccTouchEnded(t, nullptr);

    slider->setMinimumValue(5);
    EXPECT_FLOAT_EQ(6, slider->getMaximumValue());
    EXPECT_FLOAT_EQ(5, slider->getValue());
    slider->setMinimumValue(0);
    slider->setMaximumValue(-2);
    EXPECT_FLOAT_EQ(-3, slider->getMinimumValue());
    EXPECT_FLOAT_EQ(-2, slider->getValue());
}

TEST_F(SliderTest, VerticalSliderPicksByHeightAndReportsEveryChange)
{
    CIControlSlider* slider = vertical();
    slider->setMinimumValue(0);
    slider->setMaximumValue(10);
    // Content is the union of track and thumb, 20 x 100: the track spans
    // world y 10 .. 110.
    EventLog log;
    slider->addTargetWithActionForControlEvents(&log, cccontrol_selector(EventLog::on), 0x1ff);

    struct Case
    {
        float y;
        float value;
        const char* what;
    } cases[] = {
        {10 + 30, 3, "30 % up the track"},
        {10 + 200, 10, "above the track: the maximum"},
        {10 - 3, 0, "below the track's foot, within half a thumb: the minimum"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.events.clear();
        CCTouch* t = touchAt(60, std::min(c.y, 10.0f + 100));
        ASSERT_TRUE(slider->ccTouchBegan(t, nullptr));
        move(t, 60, c.y);
        slider->ccTouchMoved(t, nullptr);
        slider->ccTouchEnded(t, nullptr);
        EXPECT_NEAR(c.value, slider->getValue(), 1e-4);
        // The thumb sits at the value's height.
        EXPECT_NEAR(c.value * 10, slider->getThumbSprite()->getPosition().y, 1e-3);
        // One value change at the touch, one per move, one at the end.
        EXPECT_EQ((std::vector<std::string>{"256", "256", "256"}), log.events);
    }

    // Half a thumb beyond the ends still grabs; farther does not.
    EXPECT_TRUE(slider->ccTouchBegan(touchAt(60, 10 + 100 + 4.9f), nullptr));
    EXPECT_FALSE(slider->ccTouchBegan(touchAt(60, 10 + 100 + 5.1f), nullptr));
    EXPECT_FALSE(slider->ccTouchBegan(touchAt(60, 10 - 5.1f), nullptr));

    // Disabled: half-transparent thumb, touches refused.
    slider->setEnabled(false);
    EXPECT_EQ(128, slider->getThumbSprite()->getOpacity());
    EXPECT_FALSE(slider->ccTouchBegan(touchAt(60, 50), nullptr));
    slider->setEnabled(true);
    EXPECT_EQ(255, slider->getThumbSprite()->getOpacity());
}

// A panel's slider handling with the mask 352: preview on value changed,
// record on either touch up.
class RecordingPanel : public CCObject
{
public:
    void onSlider(CCObject* sender, unsigned int event)
    {
        const float value = static_cast<CCControlSlider*>(sender)->getValue();
        if (event == CCControlEventValueChanged)
        {
            previews.push_back(value);
        }
        else
        {
            records.push_back(std::to_string(event) + "@" + std::to_string((int)std::lround(value * 100)));
        }
    }
    std::vector<float> previews;
    std::vector<std::string> records;
};

TEST_F(SliderTest, ReleasingTheHorizontalSliderRecordsOnceInsideOrOutside)
{
    // A 100 x 10 track from x 14 to 114, thumb 10 x 10, centred at (64, 64).
    CCMyControlSlider* slider = CCMyControlSlider::create(sprite(100, 10), sprite(100, 10), sprite(10, 10));
    ASSERT_NE(nullptr, slider);
    slider->setPosition(CCPoint(64, 64));
    parent()->addChild(slider);
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    RecordingPanel panel;
    slider->addTargetWithActionForControlEvents(&panel, cccontrol_selector(RecordingPanel::onSlider), 352);

    CCTouch* t = touchAt(14 + 20, 64);
    ASSERT_TRUE(slider->ccTouchBegan(t, nullptr));
    for (float x : {14 + 30.0f, 14 + 40.0f, 14 + 50.0f})
    {
        move(t, x, 64);
        slider->ccTouchMoved(t, nullptr);
    }
    slider->ccTouchEnded(t, nullptr);
    EXPECT_EQ(5u, panel.previews.size());
    EXPECT_EQ((std::vector<std::string>{"32@50"}), panel.records);

    // Let go far above: the final value, then touch up outside.
    panel.records.clear();
    t = touchAt(14 + 50, 64);
    ASSERT_TRUE(slider->ccTouchBegan(t, nullptr));
    move(t, 14 + 80, 120);
    slider->ccTouchMoved(t, nullptr);
    slider->ccTouchEnded(t, nullptr);
    EXPECT_EQ((std::vector<std::string>{"64@80"}), panel.records);

    // Missing images: no slider.
    EXPECT_EQ(nullptr, CCMyControlSlider::create("missing.png", "missing.png", "missing.png"));
    EXPECT_EQ(nullptr, CIControlSlider::create("missing.png", "missing.png", "missing.png"));
}

}  // namespace
