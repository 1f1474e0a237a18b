// Colour swatches and the HSV colour picker: the wheel's angle and radius
// mapping, brightness, the RGB round trip and what reaches the delegate.

#include "PanelsTestSupport.h"

#include <cmath>

#include "CIColorItem.h"
#include "CIColorPicker.h"
#include "CIControlSlider.h"
#include "EngineNotifications.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Keeps each colour report as "r,g,b" text in arrival order, so one vector comparison checks both
// the values and how many reports came.
class Colours : public CIColorPickerDelegate
{
public:
    void colorPickerValueChanged(int r, int g, int b) override
    {
        reported.push_back(std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
    }
    std::vector<std::string> reported;
};

// A 235 x 200 picker: the wheel is 180 across, centred at (100, 100).
class ColorPickerTest : public velmora::test::ControlsTest
{
protected:
    void SetUp() override
    {
        velmora::test::ControlsTest::SetUp();
        picker = CIColorPicker::create();
        ASSERT_NE(nullptr, picker);
        picker->setContentSize(CCSize(235, 200));
        // Attached after the layout, so a report made while the picker is being sized never
        // reaches the log.
        picker->setColorPickerDelegate(&colours);
    }
    void TearDown() override
    {
        // TearDown also runs when the ASSERT in SetUp failed, and the picker is null then. The
        // release comes before the fixture's members are destroyed, because the picker was given a
        // pointer to colours.
        if (picker) picker->release();
        velmora::test::ControlsTest::TearDown();
    }

    CIColorPicker* picker = nullptr;
    Colours colours;
};

TEST_F(ColorPickerTest, LayoutPutsTheWheelLeftAndTheBrightnessSliderRight)
{
    ASSERT_NE(nullptr, picker->getWheel());
    EXPECT_TRUE(picker->getWheel()->getPosition().equals(CCPoint(100, 100)));
    EXPECT_NEAR(180, picker->getWheel()->boundingBox().size.width, 1e-3);
    ASSERT_NE(nullptr, picker->getSlider());
    EXPECT_TRUE(picker->getSlider()->getPosition().equals(CCPoint(218, 100)));
    EXPECT_EQ(-10, picker->getSlider()->getTouchPriority());
    EXPECT_EQ(-5, picker->getTouchPriority());
    EXPECT_TRUE(picker->getMarker()->getPosition().equals(CCPoint(100, 100)));
}

TEST_F(ColorPickerTest, ATouchPicksHueByAngleAndSaturationByRadius)
{
    // Full brightness, so the expected channels depend on hue and saturation alone.
    picker->getSlider()->setValue(1);
    // Hue is the counter-clockwise angle from straight right, saturation the distance from the
    // centre over the radius of 90. (55, 100) lies 45 to the left: hue 180, saturation 45 / 90 =
    // 0.5. The diagonal point lands a hair beyond half the radius in float arithmetic, so its blue
    // falls just under 127.5 and reads 127.
    struct Case
    {
        float x, y;
        double hue, saturation;
        const char* rgb;
    } cases[] = {
        // Channels are the nearest level: half of 255 reads 128.
        {100, 100, 0, 0, "255,255,255"}, // the centre: no saturation
        {190, 100, 0, 1, "255,0,0"},     // straight right, on the rim
        {100, 190, 90, 1, "128,255,0"},  // straight above
        {10, 100, 180, 1, "0,255,255"},  // straight left
        {100, 10, 270, 1, "128,0,255"},  // straight below
        {100 + 31.819805f, 100 + 31.819805f, 45, 0.5, "255,223,127"},
        {55, 100, 180, 0.5, "128,255,255"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        colours.reported.clear();
        ASSERT_TRUE(picker->ccTouchBegan(touchAt(c.x, c.y), nullptr));
        EXPECT_NEAR(c.hue, picker->getHue(), 1e-3);
        EXPECT_NEAR(c.saturation, picker->getSaturation(), 1e-4);
        // The log is emptied for each case, so this also demands exactly one report per touch.
        EXPECT_EQ(std::vector<std::string>{c.rgb}, colours.reported);
        EXPECT_TRUE(picker->getMarker()->getPosition().equals(CCPoint(c.x, c.y)));
    }

    // Beyond the rim: not claimed, and a move there changes nothing.
    colours.reported.clear();
    // 191 is 91 from the centre, one past the radius, while 190 was still claimed above. The move
    // is sent although the touch was refused, so the move handler has to check the rim itself.
    EXPECT_FALSE(picker->ccTouchBegan(touchAt(191, 100), nullptr));
    picker->ccTouchMoved(touchAt(191, 100), nullptr);
    EXPECT_TRUE(colours.reported.empty());

    // Brightness 0 darkens the wheel and makes every colour black.
    picker->getSlider()->setValue(0);
    EXPECT_EQ(0, picker->getWheel()->getColor().r);
    // Moving the slider reports a colour too, so the log is emptied before the touch is judged.
    colours.reported.clear();
    ASSERT_TRUE(picker->ccTouchBegan(touchAt(190, 100), nullptr));
    EXPECT_EQ(std::vector<std::string>{"0,0,0"}, colours.reported);
    // The slider shows the point's fully bright colour.
    EXPECT_EQ(255, picker->getSlider()->getBackgroundSprite()->getColor().r);
    EXPECT_EQ(0, picker->getSlider()->getBackgroundSprite()->getColor().g);
}

TEST_F(ColorPickerTest, SettingRGBRoundTripsThroughHSV)
{
    // Greys have no hue, and black has no saturation either, so these rows cover the divisions by
    // zero that a conversion to HSV has to avoid.
    const int colors[][3] = {{255, 0, 0}, {12, 200, 99}, {128, 128, 128}, {0, 0, 0}, {255, 255, 255}, {30, 60, 250}};
    for (const auto& c : colors)
    {
        SCOPED_TRACE(std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]));
        colours.reported.clear();
        picker->setRGBColor(c[0], c[1], c[2]);
        float r, g, b;
        picker->getRGBColor(&r, &g, &b);
        // The channels are read as floats with a tolerance far below one level, so rounding to
        // whole numbers cannot hide a drift.
        EXPECT_NEAR(c[0], r, 0.01);
        EXPECT_NEAR(c[1], g, 0.01);
        EXPECT_NEAR(c[2], b, 0.01);
        // Once through the slider, once at the end.
        ASSERT_EQ(2u, colours.reported.size());
        // Equal reports mean the one sent through the slider already carries the new hue and
        // saturation, not the old ones with the new brightness.
        EXPECT_EQ(colours.reported[0], colours.reported[1]);
        EXPECT_NEAR(picker->getBrightness(), picker->getSlider()->getValue(), 1e-6);
    }
    // Cyan puts the marker at the left rim.
    picker->setRGBColor(0, 255, 255);
    // Cyan has hue 180 and saturation 1, so x is 100 - 90 = 10 and y stays at the centre.
    EXPECT_NEAR(10, picker->getMarker()->getPosition().x, 1e-3);
    EXPECT_NEAR(100, picker->getMarker()->getPosition().y, 1e-3);
}

TEST_F(ColorPickerTest, ColourItemTakesAColourOnlyWhileActiveAndAnnouncesATouch)
{
    CIColorItem* item = new CIColorItem();
    item->setContentSize(CCSize(30, 20));
    ASSERT_NE(nullptr, item->getSwatch());
    EXPECT_TRUE(item->getSwatch()->getPosition().equals(CCPoint(15, 10)));
    // The swatch is centred in the 30 wide item, so a width of 28 leaves 1 of the frame showing on
    // either side.
    EXPECT_NEAR(28, item->getSwatch()->boundingBox().size.width, 1e-3);
    EXPECT_TRUE(item->getFrame()->getContentSize().equals(CCSize(30, 20)));
    EXPECT_EQ(192, item->getFrame()->getColor().r);

    int r, g, b;
    item->setColorItemRGB(10, 20, 30);
    item->getColorItemRGB(&r, &g, &b);
    // The item is not active yet, so the write is dropped and the colour stays white. The same
    // call after activation goes through.
    EXPECT_EQ(255, r);
    EXPECT_EQ(255, item->getSwatch()->getColor().r);
    item->setColorItemActive(true);
    EXPECT_EQ(0, item->getFrame()->getColor().r);
    item->setColorItemRGB(10, 20, 30);
    item->getColorItemRGB(&r, &g, &b);
    EXPECT_EQ(10, r);
    EXPECT_EQ(30, b);
    EXPECT_EQ(20, item->getSwatch()->getColor().g);

    velmora::test::NotificationLog log({kNotificationColorItemActive});
    // x 40 is outside the 30 wide item. Both touches come before the log is compared, so the
    // single post also proves that the refused touch announced nothing.
    EXPECT_FALSE(item->ccTouchBegan(touchAt(40, 10), nullptr));
    EXPECT_TRUE(item->ccTouchBegan(touchAt(5, 5), nullptr));
    EXPECT_EQ(std::vector<std::string>{kNotificationColorItemActive}, log.posts);
    // The post carries the item itself, which is how an observer can tell which swatch was
    // touched.
    EXPECT_EQ(item, log.objects[0]);
    item->release();
}

}  // namespace
