// The eraser bar: one button per eraser of the list, the shared sliders,
// and choosing an eraser as the canvas view's brush.

#include "BrushPanelsTestSupport.h"

#include "EraserBar.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCControlSlider.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

// A null node counts as not being there, so a missing control fails the expectation instead of
// crashing the test.
bool at(CCNode* node, float x, float y)
{
    return node && std::abs(node->getPositionX() - x) < 1e-3f && std::abs(node->getPositionY() - y) < 1e-3f;
}

class EraserBarTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        bar = new EraserBar();
        bar->setContentSize(CCSize(800, 50));
        // The delegate comes after the first layout, so view.calls starts with what the test
        // itself sets off.
        bar->setBrushDelegate(&view);
    }
    void TearDown() override
    {
        bar->release();
        ControlsTest::TearDown();
    }
    CCControlButton* button(size_t i) { return bar->getEraserButtons()[i]; }
    void press(CCControlButton* b) { b->sendActionsForControlEvents(CCControlEventTouchUpInside); }
    // A list file of the scratch folder, read into the bar and laid out.
    void useList(const std::string& text)
    {
        const std::string path = scratchDir() + "/eraser-list.txt";
        writeFile(path, text);
        // Reading replaces the names and initUI then builds the buttons from them, so both are
        // needed, in this order. Button pointers taken before the call must be fetched again.
        bar->readEraserNameFromFile(path.c_str());
        bar->initUI(800, 50);
    }

    BrushSettingsStandIn settings;
    RecordingBrushDelegate view;
    EraserBar* bar = nullptr;
};

TEST_F(EraserBarTest, OneButtonPerEraserThenTheSeparatorAndTheSliders)
{
    EXPECT_EQ((std::vector<std::string>{"eraser_1", "eraser_soft", "eraser_big"}), bar->getEraserNames());
    ASSERT_EQ(3u, bar->getEraserButtons().size());
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(at(button(i), 100 + 40.0f * i, 26));
        EXPECT_EQ(int(i), button(i)->getTag());
        EXPECT_EQ(-10, button(i)->getTouchPriority());
        // The first eraser is drawn as the current one straight after the layout, before anything
        // was handed to the delegate.
        EXPECT_EQ(i == 0 ? ccGRAY.r : ccWHITE.r, button(i)->getBackgroundSprite()->getColor().r);
    }
    // One step of 40 after the last button: 100 + 40 * 3 = 220.
    EXPECT_TRUE(at(bar->getSeparator(), 220, 26));
    EXPECT_EQ(-10, bar->sliders().slider(3)->getTouchPriority());
    EXPECT_EQ(-1, bar->getTouchPriority());

    // No upper limit on the row; an empty list leaves the separator at
    // 60 + h - 10 with the sliders after it.
    useList("eraser_1 eraser_soft eraser_big eraser_1 eraser_soft eraser_big eraser_1 eraser_soft eraser_big");
    EXPECT_EQ(9u, bar->getEraserButtons().size());
    EXPECT_TRUE(at(button(8), 420, 26));
    useList("");
    EXPECT_TRUE(bar->getEraserButtons().empty());
    // With a height of 50 this is 60 + 50 - 10 = 100, where the first button would otherwise
    // stand.
    EXPECT_TRUE(at(bar->getSeparator(), 100, 26));
    CCLabelTTF* radius = bar->sliders().label(3);
    // The label is placed by its centre, so half its width is added to a left edge at 111.
    EXPECT_TRUE(at(radius, 101 + 10 + radius->getContentSize().width / 2, 26));
    // Nothing to hand over, and nothing breaks.
    bar->setCurrentEraser();
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(EraserBarTest, ChoosingAnEraserSetsItAsTheBrushWithItsRememberedValues)
{
    bar->setCurrentEraser();
    EXPECT_EQ(std::vector<std::string>{"brush eraser_1"}, view.calls);

    // The current eraser again: nothing.
    view.calls.clear();
    press(button(0));
    EXPECT_TRUE(view.calls.empty());

    // The record's four values go out as properties 3, 0, 5 and 4, in that order. Index 3 of the
    // record is therefore property 4, the hardness checked at the end.
    settings.records["eraser_big"] = {3, 1, 0.5f, 0.9f};
    press(button(2));
    EXPECT_EQ((std::vector<std::string>{"brush eraser_big", "property 3 3", "property 0 1", "property 5 0.5",
                                        "property 4 0.9"}),
              view.calls);
    EXPECT_EQ(2, bar->getCurrentEraser());
    EXPECT_EQ(ccGRAY.r, button(2)->getBackgroundSprite()->getColor().r);
    EXPECT_EQ(ccWHITE.r, button(0)->getBackgroundSprite()->getColor().r);

    view.calls.clear();
    // Moving a slider reaches the brush and also the record of the current eraser, so the value is
    // there when that eraser is chosen again.
    bar->sliders().slider(4)->setValue(0.4f);
    EXPECT_EQ(std::vector<std::string>{"property 4 0.4"}, view.calls);
    EXPECT_FLOAT_EQ(0.4f, settings.records["eraser_big"][3]);
    EXPECT_STREQ("Hardness:0.4", bar->sliders().label(4)->getString());
}

TEST_F(EraserBarTest, AnEraserThePackageLacksCannotBeChosen)
{
    useList("eraser_1 no_such_eraser ../../escape eraser_soft");
    // Four names give three buttons. The unknown eraser keeps its place with a disabled button,
    // while the name with a path in it gets none, so eraser_soft ends up at index 2.
    ASSERT_EQ(3u, bar->getEraserButtons().size());
    EXPECT_FALSE(button(1)->isEnabled());
    // The handler is called directly, past the disabled button, so the refusal has to come from
    // selectEraser itself.
    bar->selectEraser(button(1), CCControlEventTouchUpInside);
    EXPECT_TRUE(view.calls.empty());
    press(button(2));
    EXPECT_EQ(std::vector<std::string>{"brush eraser_soft"}, view.calls);
}

}  // namespace
