// The tool palette: its column layout, what each tool posts, the tool state
// the canvas view takes from it, and the highlight rules.

#include "PanelsTestSupport.h"

#include <map>

#include "EngineNotifications.h"
#include "LumikotState.h"
#include "ToolPanel.h"
#include "CIPanelBar.h"
#include "CIToolTip.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Checks a fresh ToolPanel in each test from three sides: where its controls sit, which
// notifications and shell calls a press brings, and which buttons end up highlighted. Presses come
// as control events sent to a button, as a tap through the touch dispatcher, or as direct calls of
// the tool methods. A log set up with the names below gathers the posts in order, and stateAfter
// turns them into one tool state by way of kStateOf.
const std::vector<const char*> kPaletteNotifications = {
    kNotificationStateSelection, kNotificationStateLayerPos, kNotificationStateTransformLayer,
    kNotificationStateDraw, kNotificationStateEraser, kNotificationStateText, kNotificationStateCanvasZoom,
    kNotificationStateLayerZoom, kNotificationStatePickColor, kNotificationStateImage,
    kNotificationBarBrushAppear, kNotificationBarEraserAppear, kNotificationBarTextAppear,
    kNotificationBarImageAppear, kNotificationBarZoomAppear, kNotificationBarLayerPosAppear,
    kNotificationBarTransformAppear, kNotificationBarPlayAppear, kNotificationPlay};

// The tool state the root layer gives the canvas view for each state
// notification.
const std::map<std::string, tagLumikotState> kStateOf = {
    {kNotificationStateSelection, kLumikotStateSelection}, {kNotificationStateLayerPos, kLumikotStateLayerPos},
    {kNotificationStateTransformLayer, kLumikotStateTransform}, {kNotificationStateDraw, kLumikotStateDraw},
    {kNotificationStateEraser, kLumikotStateEraser}, {kNotificationStateText, kLumikotStateText},
    {kNotificationStateCanvasZoom, kLumikotStateCanvasZoom}, {kNotificationStateLayerZoom, kLumikotStateLayerZoom},
    {kNotificationStatePickColor, kLumikotStatePickColor}, {kNotificationStateImage, kLumikotStateImage}};

class ToolPanelTest : public velmora::test::ControlsTest
{
protected:
    void SetUp() override
    {
        velmora::test::ControlsTest::SetUp();
        palette = new ToolPanel();
        palette->setContentSize(CCSize(50, 500));
    }
    void TearDown() override
    {
        palette->release();
        velmora::test::ControlsTest::TearDown();
    }
    // The state the canvas view would be in after these posts.
    static int stateAfter(const std::vector<std::string>& posts, int state)
    {
        // Later posts override earlier ones, and a name missing from kStateOf, such as a bar post,
        // leaves the state alone. For the text tool the bar post is skipped and the state post
        // then gives kLumikotStateText.
        for (const std::string& post : posts)
        {
            auto it = kStateOf.find(post);
            if (it != kStateOf.end()) state = it->second;
        }
        return state;
    }

    velmora::test::ShellRecorder shell;
    ToolPanel* palette = nullptr;
};

TEST_F(ToolPanelTest, TenButtonsFillTheColumnWithThirteenEqualGaps)
{
    const float b = 40;
    // The gap is what remains of the 500 height after ten buttons of 40, two separators of 2 and
    // the 23 of the panel bar: 500 - 400 - 4 - 23 = 73, shared by 13 gaps, about 5.615 each.
    const float g = 73.0f / 13;
    struct Case
    {
        ToolPanel::Tool tool;
        // Centre of the button, measured up from the palette's bottom edge: the gaps and buttons
        // below it, half its own height, and 2 for each separator passed. The brush has nine gaps,
        // six buttons and both separators beneath it: 9 * 5.615 + 6.5 * 40 + 4 = 314.54.
        float y;
    } cases[] = {
        {ToolPanel::kToolPlay, g + b / 2},
        {ToolPanel::kToolCanvasZoom, 3 * g + 1.5f * b + 2},
        {ToolPanel::kToolImage, 4 * g + 2.5f * b + 2},
        {ToolPanel::kToolText, 5 * g + 3.5f * b + 2},
        {ToolPanel::kToolPickColor, 7 * g + 4.5f * b + 4},
        {ToolPanel::kToolEraser, 8 * g + 5.5f * b + 4},
        {ToolPanel::kToolBrush, 9 * g + 6.5f * b + 4},
        {ToolPanel::kToolTransform, 10 * g + 7.5f * b + 4},
        {ToolPanel::kToolLayerPos, 11 * g + 8.5f * b + 4},
        {ToolPanel::kToolSelection, 12 * g + 9.5f * b + 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tool);
        CCControlButton* button = palette->getButton(c.tool);
        ASSERT_NE(nullptr, button);
        EXPECT_NEAR(25, button->getPositionX(), 1e-4);
        EXPECT_NEAR(c.y, button->getPositionY(), 1e-3);
        EXPECT_TRUE(button->getPreferredSize().equals(CCSize(b, b)));
        // In cocos2d-x a lower priority value is offered a touch earlier, so -10 puts the buttons
        // ahead of targets at the default 0.
        EXPECT_EQ(-10, button->getTouchPriority());
        EXPECT_EQ(1, button->getZOrder());
    }
    // The top button, one gap and the bar make the height.
    EXPECT_NEAR(500, 12 * g + 10 * b + 4 + g + 23, 1e-3);
    ASSERT_NE(nullptr, palette->getLowerSeparator());
    // A separator is 2 high, so its centre lies 1 above its lower edge: 2 * 5.615 + 40 + 1 = 52.23
    // here. The upper one also has the lower one's 2 beneath it, which makes 196.69.
    EXPECT_NEAR(2 * g + b + 1, palette->getLowerSeparator()->getPositionY(), 1e-3);
    EXPECT_NEAR(6 * g + 4 * b + 3, palette->getUpperSeparator()->getPositionY(), 1e-3);
    EXPECT_NEAR(b, palette->getUpperSeparator()->boundingBox().size.width, 1e-3);
    EXPECT_NEAR(2, palette->getUpperSeparator()->boundingBox().size.height, 1e-3);
    EXPECT_EQ("ToolPanel", palette->getClassName());
    EXPECT_EQ(nullptr, palette->getPanelBar()->getDoneButton());
    EXPECT_EQ(10, palette->getToolTip()->GetCount());
    EXPECT_GE(palette->getToolTip()->GetItemFromString("Zoom & Pan", 0), 0);
    EXPECT_GE(palette->getToolTip()->GetItemFromString("Brush Painting", 0), 0);

    // Laying out again moves and resizes the same buttons.
    CCControlButton* brush = palette->getButton(ToolPanel::kToolBrush);
    // Taken before the second layout, so that controls added twice would show up as a difference
    // even if getButton still returned the old pointer.
    const unsigned int children = palette->getChildrenCount();
    palette->initUI(60, 600);
    EXPECT_EQ(brush, palette->getButton(ToolPanel::kToolBrush));
    EXPECT_EQ(children, palette->getChildrenCount());
    // The button side is the width less 10, so 60 gives 50. The gap stays as it was, because 600 -
    // 500 - 4 - 23 is again 73.
    EXPECT_TRUE(brush->getPreferredSize().equals(CCSize(50, 50)));
    EXPECT_NEAR(30, brush->getPositionX(), 1e-4);
}

TEST_F(ToolPanelTest, EachToolPostsItsBarAndItsState)
{
    struct Case
    {
        ToolPanel::Tool tool;
        std::vector<std::string> posts;
        int state; // -1: unchanged
    } cases[] = {
        {ToolPanel::kToolSelection, {kNotificationStateSelection}, kLumikotStateSelection},
        {ToolPanel::kToolLayerPos, {kNotificationBarLayerPosAppear, kNotificationStateLayerPos}, kLumikotStateLayerPos},
        {ToolPanel::kToolTransform, {kNotificationBarTransformAppear, kNotificationStateTransformLayer},
         kLumikotStateTransform},
        {ToolPanel::kToolBrush, {kNotificationBarBrushAppear, kNotificationStateDraw}, kLumikotStateDraw},
        {ToolPanel::kToolEraser, {kNotificationBarEraserAppear, kNotificationStateEraser}, kLumikotStateEraser},
        {ToolPanel::kToolPickColor, {kNotificationStatePickColor}, kLumikotStatePickColor},
        {ToolPanel::kToolText, {kNotificationBarTextAppear, kNotificationStateText}, kLumikotStateText},
        {ToolPanel::kToolImage,
         {kNotificationBarImageAppear, kNotificationStateImage, kNotificationBarImageAppear},
         kLumikotStateImage},
        {ToolPanel::kToolCanvasZoom, {kNotificationBarZoomAppear, kNotificationStateCanvasZoom},
         kLumikotStateCanvasZoom},
        {ToolPanel::kToolPlay, {kNotificationPlay, kNotificationBarPlayAppear}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tool);
        // A new log for each tool starts empty, while the shell recorder lives for the whole test
        // and has to be cleared by hand.
        velmora::test::NotificationLog log(kPaletteNotifications);
        shell.calls.clear();
        palette->getButton(c.tool)->sendActionsForControlEvents(CCControlEventTouchUpInside);
        // Order and repeats count: the image tool is expected to post its bar both before and
        // after its state.
        EXPECT_EQ(c.posts, log.posts);
        EXPECT_EQ(c.state < 0 ? kLumikotStateDraw : c.state, stateAfter(log.posts, kLumikotStateDraw));
        // Play is the one tool here that reaches the shell, by a direct state call; for the others
        // the list must stay empty.
        EXPECT_EQ(c.tool == ToolPanel::kToolPlay ? std::vector<std::string>{"state kLumikotStatePlay"}
                                                  : std::vector<std::string>{},
                  shell.calls);
    }

    // The unbound layer zoom posts its state only.
    velmora::test::NotificationLog log(kPaletteNotifications);
    palette->onLayerZoom(nullptr, CCControlEventTouchUpInside);
    EXPECT_EQ(std::vector<std::string>{kNotificationStateLayerZoom}, log.posts);
}

TEST_F(ToolPanelTest, APressHighlightsItsToolAloneButPlayChangesNothing)
{
    // Polls every tool in enum order, so a match with a one-element list proves both that the
    // expected button is lit and that no other one is.
    auto highlighted = [&] {
        std::vector<int> lit;
        for (int tool = 0; tool < ToolPanel::kToolCount; ++tool)
            if (palette->getButton(ToolPanel::Tool(tool))->isHighlighted()) lit.push_back(tool);
        return lit;
    };

    // A real tap through the touch dispatcher on the brush button.
    CCScene* scene = CCScene::create();
    scene->addChild(palette);
    // Called by hand because the director does not run this scene. In cocos2d-x this is the step
    // where controls register with the touch dispatcher, and without it the tap would reach
    // nothing.
    scene->onEnter();
    const CCPoint brush = palette->getButton(ToolPanel::kToolBrush)->getPosition();
    velmora::test::NotificationLog log(kPaletteNotifications);
    velmora::test::dispatchTap(touchAt(brush.x, brush.y));
    EXPECT_EQ((std::vector<std::string>{kNotificationBarBrushAppear, kNotificationStateDraw}), log.posts);
    EXPECT_EQ(std::vector<int>{ToolPanel::kToolBrush}, highlighted());

    palette->toolEraser();
    EXPECT_EQ(std::vector<int>{ToolPanel::kToolEraser}, highlighted());
    palette->toolPlay();
    EXPECT_EQ(std::vector<int>{ToolPanel::kToolEraser}, highlighted());
    palette->toolCanvasZoom();
    EXPECT_EQ(std::vector<int>{ToolPanel::kToolCanvasZoom}, highlighted());
    // Presses from code post what the buttons post.
    log.posts.clear();
    // The five calls give nine posts: one each for selection and pick colour, two each for brush
    // and text, three for the image.
    palette->toolSelection();
    palette->toolBrush();
    palette->toolText();
    palette->toolImage();
    palette->toolPickColor();
    EXPECT_EQ((std::vector<std::string>{kNotificationStateSelection, kNotificationBarBrushAppear,
                                        kNotificationStateDraw, kNotificationBarTextAppear, kNotificationStateText,
                                        kNotificationBarImageAppear, kNotificationStateImage,
                                        kNotificationBarImageAppear, kNotificationStatePickColor}),
              log.posts);
    palette->recoveryButtonStateNormal();
    EXPECT_TRUE(highlighted().empty());

    // Pairs with the onEnter above and takes the controls off the touch dispatcher. Removing the
    // children then drops the scene's reference to the palette, which leaves the fixture's own for
    // TearDown to release.
    scene->onExit();
    scene->cleanup();
    scene->removeAllChildren();
}

}  // namespace
