// The Bezier text-path panel: the slider and canvas coordinates are
// inverses, presets keep point 0 and place the others, the sliders follow a
// preset without writing for 0.5 s, and a moved slider previews then records.

#include "EditorPanelsTestSupport.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "PointBezierPathPanel.h"
#include "actions/CCActionManager.h"
#include "label_nodes/CCLabelTTF.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

using Mapping = PointBezierPathPanel::Mapping;

// Runs the panel's actions past the 0.5 s gate; an action's first step
// only starts its clock.
void settle()
{
    CCDirector::sharedDirector()->getActionManager()->update(0);
    // Steps every action of the shared manager, not just the panel's; 0.6 s leaves a margin over
    // the 0.5 s wait.
    CCDirector::sharedDirector()->getActionManager()->update(0.6f);
}

struct MappingCase
{
    const char* name;
    Mapping mapping;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const MappingCase& c, std::ostream* os)
{
    *os << c.name;
}

class BezierMappingTest : public ::testing::TestWithParam<MappingCase>
{
};

TEST_P(BezierMappingTest, SliderValuesAndCanvasCoordinatesAreInverses)
{
    const Mapping m = GetParam().mapping;
    // The same values go through the y mapping, where vw - 1 lies beyond the view's height, so the
    // conversions must not clamp.
    for (float value : {0.0f, 1.0f, 137.0f, 400.0f, m.vw / 2, m.vw - 1})
    {
        SCOPED_TRACE(value);
        const float x = PointBezierPathPanel::sliderToCanvasX(m, value);
        // The panel hands out whole canvas units, so the way back can miss the starting value by
        // part of a unit.
        EXPECT_EQ(x, std::trunc(x));
        // Whole canvas units lose at most one slider step at zoom-out.
        EXPECT_NEAR(value, PointBezierPathPanel::canvasToSliderX(m, x), 2048.0f / m.w + 1);
        const float y = PointBezierPathPanel::sliderToCanvasY(m, value);
        // One slider step is w / 2048 canvas units. Zoomed in to 512, a lost unit is worth 2048 /
        // 512 = 4 steps, so 5 are allowed; zoomed out to 4096 the limit is 1.5.
        EXPECT_NEAR(value, PointBezierPathPanel::canvasToSliderY(m, y), 2048.0f / m.h + 1);
    }
    // At one canvas pixel per display pixel the round trip is exact.
    if (m.w == 2048 && m.h == 2048)
    {
        EXPECT_FLOAT_EQ(437, PointBezierPathPanel::canvasToSliderX(m, PointBezierPathPanel::sliderToCanvasX(m, 437)));
        // The middle of the 800 x 600 view is canvas (0, 0) here: 376 - 400 = -24, and in the line
        // below 400 - 300 = 100. Both axes grow with the slider.
        EXPECT_FLOAT_EQ(-24, PointBezierPathPanel::sliderToCanvasX(m, 400 - 24));
        EXPECT_FLOAT_EQ(100, PointBezierPathPanel::sliderToCanvasY(m, 300 + 100));
    }
}

INSTANTIATE_TEST_SUITE_P(Views, BezierMappingTest,
                         ::testing::Values(MappingCase{"OneToOne", {-1024, -1024, 2048, 2048, 800, 600}},
                                           MappingCase{"ZoomedIn", {-100, 50, 512, 512, 800, 600}},
                                           MappingCase{"ZoomedOut", {-2048, -2048, 4096, 4096, 1024, 768}}),
                         [](const ::testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

class PointBezierPathPanelTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        area = std::make_unique<VisibleArea>(800, 600);
        panel = new PointBezierPathPanel();
        // The panel is given only a pointer. The view is a member of the fixture, so it outlives
        // the panel released in TearDown.
        panel->SetView(&view);
        panel->setContentSize(CCSize(500, 263));
        panel->onEnter();
    }
    void TearDown() override
    {
        // The panel is in no scene, so the fixture makes the onEnter and onExit calls itself, as a
        // pair.
        panel->onExit();
        panel->release();
        area.reset();
        ControlsTest::TearDown();
    }
    CCControlSlider* slider(int j)
    {
        // Sliders and labels go in pairs, x then y for each point: 0 is p[0].x, 3 is p[1].y, 4 is
        // p[2].x. A wrong index gives null, which the tests would dereference.
        return dynamic_cast<CCControlSlider*>(panel->getChildByTag(PointBezierPathPanel::kFirstSliderTag + j));
    }
    std::string label(int j)
    {
        return dynamic_cast<CCLabelTTF*>(panel->getChildByTag(PointBezierPathPanel::kFirstLabelTag + j))->getString();
    }
    void preset(int n)
    {
        // A preset's number is also its button's tag, 1 to 15.
        dynamic_cast<CCControlButton*>(panel->getChildByTag(n))->sendActionsForControlEvents(CCControlEventTouchUpInside);
    }

    std::unique_ptr<VisibleArea> area;
    RecordingTextView view;
    PointBezierPathPanel* panel = nullptr;
};

TEST_F(PointBezierPathPanelTest, LayoutOfPresetsAndSliders)
{
    // 263 less the bar: 240; rows 46.4 high.
    ASSERT_TRUE(panel->getChildByTag(1) && panel->getChildByTag(15));
    EXPECT_TRUE(panel->getChildByTag(1)->getPosition().equals(CCPoint(40, 216)));
    EXPECT_TRUE(panel->getChildByTag(15)->getPosition().equals(CCPoint(190, 27)));
    // The slider ranges are the visible area's width for x and its height for y, in display
    // pixels.
    EXPECT_FLOAT_EQ(800, slider(0)->getMaximumValue());
    EXPECT_FLOAT_EQ(600, slider(1)->getMaximumValue());
    EXPECT_FLOAT_EQ(225, slider(0)->getPositionY());
    EXPECT_EQ("p[2].x: 800", label(4));
}

TEST_F(PointBezierPathPanelTest, PresetKeepsPointZeroAndShowsTheNewPoints)
{
    preset(4);
    ASSERT_EQ(1u, view.writes.size());
    EXPECT_TRUE(view.writes[0].record);
    // A reference to the view's live format, so it shows what the preset wrote.
    const DRAWING_TEXT_FORMAT& f = view.format;
    EXPECT_FLOAT_EQ(10, f.BPx0);
    EXPECT_FLOAT_EQ(-20, f.BPy0);
    // Preset offsets are added to point 0 at (10, -20): (383, 259) gives (393, 239) and the last
    // point's (800, 0) gives (810, -20).
    EXPECT_FLOAT_EQ(393, f.BPx1);
    EXPECT_FLOAT_EQ(239, f.BPy1);
    EXPECT_FLOAT_EQ(810, f.BPx3);
    EXPECT_FLOAT_EQ(-20, f.BPy3);
    // One canvas unit per display pixel: the sliders show the points.
    EXPECT_FLOAT_EQ(410, slider(0)->getValue());
    // Half the view is added to the canvas coordinate: 10 + 400 = 410, -20 + 300 = 280, 393 + 400
    // = 793.
    EXPECT_FLOAT_EQ(280, slider(1)->getValue());
    EXPECT_FLOAT_EQ(793, slider(2)->getValue());
    EXPECT_EQ("p[0].x: 410.00", label(0));

    // Nothing more is written while the loaded values settle.
    slider(2)->setValue(500);
    slider(2)->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // Still the preset's own write: neither the new value nor the release got through the closed
    // gate.
    EXPECT_EQ(1u, view.writes.size());
    EXPECT_FALSE(panel->canBePostNotification());
    settle();
    EXPECT_TRUE(panel->canBePostNotification());

    // Fractional preset points stay until their own slider moves.
    preset(7);
    settle();
    EXPECT_FLOAT_EQ(10 + 312.92f, view.format.BPx1);
    // Slider 3 is p[1].y, so 400 becomes 400 - 300 = 100. Only that coordinate is written; p[1].x
    // keeps its fraction, which a rewrite from its slider would cut to a whole unit.
    slider(3)->setValue(400);
    slider(3)->sendActionsForControlEvents(CCControlEventTouchUpOutside);
    EXPECT_FLOAT_EQ(10 + 312.92f, view.format.BPx1);
    EXPECT_FLOAT_EQ(100, view.format.BPy1);
    // The two presets, then the preview from the new value and the recorded write from the
    // release, which counts outside the slider as well.
    ASSERT_EQ(4u, view.writes.size());
    EXPECT_FALSE(view.writes[2].record);
    EXPECT_TRUE(view.writes[3].record);
}

TEST_F(PointBezierPathPanelTest, WithoutATextLayerPresetsWriteNothing)
{
    view.getResult = -2;
    preset(1);
    preset(15);
    EXPECT_TRUE(view.writes.empty());
    // A preset that could not read the text must not close the gate either, as no values were
    // loaded that need to settle.
    EXPECT_TRUE(panel->canBePostNotification());
}

TEST(PointBezierPresets, UnknownTagsTakeTheLastShape)
{
    // Six floats are x and y offsets for points 1 to 3, so a[4] is the last point's x.
    float a[6], b[6];
    PointBezierPathPanel::presetOffsets(15, a);
    PointBezierPathPanel::presetOffsets(99, b);
    EXPECT_TRUE(std::equal(a, a + 6, b));
    PointBezierPathPanel::presetOffsets(1, a);
    EXPECT_FLOAT_EQ(800, a[4]);
}

}  // namespace
