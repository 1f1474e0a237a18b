// The layer list: where the rows stand after a reload, the strip's buttons,
// the background row's thumbnail and touch; and the layer-position bar.

#include "EditorPanelsTestSupport.h"

#include <QImage>

#include "CCMyControlSlider.h"
#include "CITableView.h"
#include "EngineNotifications.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "LayerPanel.h"
#include "LayerPosBar.h"
#include "cocoa/CCString.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

// Runs the layer list and the layer-position bar against a recording view in place of the canvas.
// The panel takes its row count from view.layers on a reload, so tests set the count, reload and
// then read the table's offset. Presses and slider moves are sent as control events and come back
// as strings in view.calls or as posts in a notification log. The view is a fixture member and so
// outlives the widget that TearDown releases.
class LayerPanelTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // A list 200 high: 298 less the strip, the background row and the bar.
        panel = new LayerPanel(CCSize(200, 298), CCSize(200, 50), &view);
    }
    void TearDown() override
    {
        panel->release();
        ControlsTest::TearDown();
    }
    // Measures the texture and not the sprite on screen, so it shows that the picture itself was
    // scaled. Zero when there is no thumbnail.
    CCSize thumbnailSize()
    {
        CCSprite* thumb = panel->getBackgroundThumbnail();
        return thumb ? thumb->getTexture()->getContentSizeInPixels() : CCSizeZero;
    }

    RecordingLayerView view;
    LayerPanel* panel = nullptr;
};

// A list of the given number of rows is moved to offset, told of a new layer if added is set, and
// reloaded; expected is the vertical offset it should then have.
struct ReloadCase
{
    const char* name;
    int layers;
    float offset;
    bool added;
    float expected;
};

// GoogleTest finds this through the namespace of ReloadCase, so the two must stay together.
// Without it a failing case is printed as raw bytes.
void PrintTo(const ReloadCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayerPanelReloadTest : public LayerPanelTest, public ::testing::WithParamInterface<ReloadCase>
{
};

TEST_P(LayerPanelReloadTest, KeepsTheRowsWhereTheUserExpectsThem)
{
    const ReloadCase c = GetParam();
    view.layers = c.layers;
    // Gives the table its rows first, so that the offset set next applies to the real content
    // height. The second reload is the one under test.
    panel->tableViewReload();
    panel->getTableView()->setContentOffset(CCPoint(0, c.offset), false);
    if (c.added)
    {
        panel->setTableViewAddLayer();
    }
    panel->tableViewReload();
    EXPECT_FLOAT_EQ(c.expected, panel->getTableView()->getContentOffset().y);
    // The reload has to use up the mark for an added layer; if it stayed, the next plain reload
    // would jump as well.
    EXPECT_FALSE(panel->willScrollToNewLayer());
}

// Rows are 50 high in a list of 200, so n rows that overflow it allow offsets from 200 - 50n to 0.
// Five rows give -50 to 0: 20 comes back to 0 and -120 to -50. Six give -100 to 0, so -30 stays.
// Three rows fill 150, and the 50 left over becomes the offset. The case names become part of the
// test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Offsets, LayerPanelReloadTest,
                         ::testing::Values(ReloadCase{"AllFitStartAtTheTop", 3, 0, false, 50},
                                           ReloadCase{"AboveTheTopComesBack", 5, 20, false, 0},
                                           ReloadCase{"PastTheEndComesBack", 5, -120, false, -50},
                                           ReloadCase{"InsideStays", 6, -30, false, -30},
                                           ReloadCase{"AddedRowComesIntoView", 6, 0, true, -50}),
                         [](const ::testing::TestParamInfo<ReloadCase>& info) { return info.param.name; });

TEST_F(LayerPanelTest, StripButtonsAskTheCanvasViewAndTheShell)
{
    ASSERT_TRUE(panel->getAddButton() && panel->getDeleteButton() && panel->getClearButton());
    // In a panel 200 wide, delete and clear stand 25 from the right and left edges, and add 30
    // further in than delete.
    EXPECT_FLOAT_EQ(145, panel->getAddButton()->getPositionX());
    EXPECT_FLOAT_EQ(175, panel->getDeleteButton()->getPositionX());
    EXPECT_FLOAT_EQ(25, panel->getClearButton()->getPositionX());
    // cocos2d asks lower numbers first, so -10 comes before the default of 0.
    EXPECT_EQ(-10, panel->getAddButton()->getTouchPriority());

    AppNotificationLog shell({"clearLayer"});
    panel->getAddButton()->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // The press alone sets the mark; no reload has run yet.
    EXPECT_TRUE(panel->willScrollToNewLayer());
    panel->getDeleteButton()->sendActionsForControlEvents(CCControlEventTouchUpInside);
    panel->getClearButton()->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // Clear goes out as a notification, so it must not turn up among the view's calls.
    EXPECT_EQ((std::vector<std::string>{"add", "delete"}), view.calls);
    EXPECT_EQ((std::vector<std::string>{"clearLayer"}), shell.posts);

    // The canvas view's news of an added layer and of a changed row.
    NotificationLog log({kNotificationBackgroundPanelOpen});
    panel->onSetBackGround(nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{kNotificationBackgroundPanelOpen}), log.posts);
}

TEST_F(LayerPanelTest, BackgroundThumbnailFitsTheRow)
{
    // 400 x 300 in a row 50 high: 59 x 44 first, then 50 x 38.
    const std::string file = scratchDir() + "/background-400x300.png";
    QImage picture(400, 300, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(file)));
    panel->setBackgroundCell(CCString::create(file));
    // At 44 high the width is 44 x 4 / 3 = 58.7, so 59, which is more than 50. At 50 wide the
    // height is 50 x 3 / 4 = 37.5, so 38.
    EXPECT_TRUE(thumbnailSize().equals(CCSize(50, 38))) << thumbnailSize().width << "x" << thumbnailSize().height;
    CCSprite* thumb = panel->getBackgroundThumbnail();
    EXPECT_TRUE(thumb->isFlipY());
    EXPECT_TRUE(thumb->getPosition().equals(CCPoint(60, 25)));

    // An unreadable picture keeps the last thumbnail; "null" shows the
    // panel content image (16 x 16 fits as it is).
    panel->setBackgroundCell(CCString::create(scratchDir() + "/no-such-picture.png"));
    // Compares the sprite itself, so a failed load may not even swap in an equal one.
    EXPECT_EQ(thumb, panel->getBackgroundThumbnail());
    panel->setBackgroundCell(CCString::create("null"));
    EXPECT_TRUE(thumbnailSize().equals(CCSize(16, 16)));
    EXPECT_NE(thumb, panel->getBackgroundThumbnail());
}

TEST_F(LayerPanelTest, TouchOnTheBackgroundRowAsksForTheBackgroundPanel)
{
    VisibleArea area(800, 600);
    NotificationLog log({kNotificationBackgroundPanelOpen});
    // This point is over the list: the panel takes the touch but posts nothing.
    EXPECT_TRUE(panel->ccTouchBegan(area.touchAt(100, 150), nullptr));
    EXPECT_TRUE(log.posts.empty());
    EXPECT_TRUE(panel->ccTouchBegan(area.touchAt(100, 40), nullptr));
    EXPECT_EQ(1u, log.posts.size());
    // x 300 is beyond the 200 wide panel, so the touch is left to others.
    EXPECT_FALSE(panel->ccTouchBegan(area.touchAt(300, 40), nullptr));
    EXPECT_EQ(1u, log.posts.size());
}

TEST_F(LayerPanelTest, WheelScrollsWithinTheList)
{
    view.layers = 10;
    panel->tableViewReload();
    EXPECT_FLOAT_EQ(0, panel->getTableView()->getContentOffset().y);
    panel->scrollWheel(0, 10);
    // One wheel unit moves 3 points. Ten rows of 50 in a list of 200 leave 300 to scroll, so the
    // next step stops at -300 instead of -3030, and the one back stops at 0.
    EXPECT_FLOAT_EQ(-30, panel->getTableView()->getContentOffset().y);
    panel->scrollWheel(0, 1000);
    EXPECT_FLOAT_EQ(-300, panel->getTableView()->getContentOffset().y);
    panel->scrollWheel(0, -1000);
    EXPECT_FLOAT_EQ(0, panel->getTableView()->getContentOffset().y);
}

class LayerPosBarTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        bar = new LayerPosBar();
        bar->SetView(&view);
        bar->setContentSize(CCSize(800, 50));
    }
    void TearDown() override
    {
        bar->release();
        ControlsTest::TearDown();
    }
    RecordingLayerView view;
    LayerPosBar* bar = nullptr;
};

TEST_F(LayerPosBarTest, AutoSelectionTogglesAndShowsItsState)
{
    CCControlButton* button = bar->getAutoSelectButton();
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_TRUE(bar->isAutoSelection());
    // The highlight stands for the mode and not for a finger on the button, so it has to last
    // until the second press.
    EXPECT_TRUE(button->isHighlighted());
    button->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_FALSE(bar->isAutoSelection());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ((std::vector<std::string>{"auto on", "auto off"}), view.calls);
}

TEST_F(LayerPosBarTest, AlphaPreviewsWhileDraggingAndRecordsOnceOnRelease)
{
    CCMyControlSlider* slider = bar->getAlphaSlider();
    ASSERT_TRUE(slider);
    EXPECT_EQ(-12, slider->getTouchPriority());
    slider->setValue(0.75f);
    slider->setValue(0.5f);
    slider->sendActionsForControlEvents(CCControlEventTouchUpInside);
    slider->sendActionsForControlEvents(CCControlEventTouchUpOutside);
    // Opacity is the slider value times 255 with the fraction cut off: 0.75 gives 191.25, so 191,
    // and 0.5 gives 127.5, so 127. Both kinds of release are sent here, hence two records.
    EXPECT_EQ((std::vector<std::string>{"preview 191", "preview 127", "record 127", "record 127"}), view.calls);

    // Refresh: the active layer's opacity, previewed; none leaves the slider.
    view.calls.clear();
    // -1 means no active layer: the slider keeps 0.5 and no preview goes out.
    view.alpha = -1;
    bar->refreshLayerAlpha(nullptr);
    EXPECT_FLOAT_EQ(0.5f, slider->getValue());
    // 51 / 255 = 0.2. Moving the slider to it gives the single preview expected below, and nothing
    // is recorded.
    view.alpha = 51;
    bar->refreshLayerAlpha(nullptr);
    EXPECT_FLOAT_EQ(0.2f, slider->getValue());
    EXPECT_EQ((std::vector<std::string>{"preview 51"}), view.calls);
}

}  // namespace
