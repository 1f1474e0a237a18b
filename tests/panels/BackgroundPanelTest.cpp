// The background panel: the grid laid out from the catalogue, choosing a
// background (the clear entry, a picture, a thumbnail scrolled away), the
// scale slider and its percentage, and the import button.

#include "EditorPanelsTestSupport.h"

#include "BackgroundPanel.h"
#include "CCMyControlSlider.h"
#include "CIScrollView.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "label_nodes/CCLabelTTF.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using namespace velmora::test;

namespace {

class BackgroundPanelTest : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // Set before the panel is given the view, since the panel has to open with its slider at
        // this scale.
        view.ratio = 2;
        panel = new BackgroundPanel();
        panel->setView(&view);
        // 3 columns; the 8 catalogue entries make 3 rows.
        panel->setContentSize(CCSize(300, 200));
    }
    void TearDown() override
    {
        panel->release();
        ControlsTest::TearDown();
    }
    CCControlButton* thumbnail(int tag)
    {
        // Tags start at 1, so entry 0 of the catalogue, the clear entry, is thumbnail(1). A
        // missing tag gives null.
        return dynamic_cast<CCControlButton*>(panel->getScrollView()->getContainer()->getChildByTag(tag));
    }
    std::string label() { return panel->getZoomLabel()->getString(); }

    RecordingBackgroundView view;
    BackgroundPanel* panel = nullptr;
};

TEST_F(BackgroundPanelTest, GridOfTheCatalogueFirstRowAtTheTop)
{
    ASSERT_EQ(8u, panel->getBackgroundNames().size());
    EXPECT_EQ("background_clear", panel->getBackgroundNames()[0]);
    CIScrollView* scroll = panel->getScrollView();
    ASSERT_TRUE(scroll);
    // Rows are 76 apart with their centres at y 198, 122 and 46; the first is 46 below the top,
    // which makes the content 244 high.
    EXPECT_FLOAT_EQ(244, scroll->getContainer()->getContentSize().height);
    EXPECT_FLOAT_EQ(200 - 23 - 35, scroll->getViewSize().height);
    // The content is 102 higher than the view of 142, so an offset of -102 lines up their tops.
    EXPECT_FLOAT_EQ(-(244 - 142), scroll->getContentOffset().y);
    ASSERT_TRUE(thumbnail(4));
    // Tag 4 is index 3, which with three columns is column 0 of row 1. Tag 8 is index 7, column 1
    // of row 2.
    EXPECT_TRUE(thumbnail(4)->getPosition().equals(CCPoint(46, 122)));
    EXPECT_TRUE(thumbnail(8)->getPosition().equals(CCPoint(122, 46)));
    EXPECT_EQ(-1, thumbnail(1)->getTouchPriority());
    // The opened document's scale shows at once.
    EXPECT_FLOAT_EQ(2, panel->getZoomSlider()->getValue());
    EXPECT_EQ("200%", label());
}

TEST_F(BackgroundPanelTest, ChoosingABackground)
{
    // Drops whatever the panel asked of the view during setup, so that the list below holds just
    // the presses.
    view.calls.clear();
    thumbnail(3)->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_STREQ("background_paper.png", panel->getCurrentBackgroundImageName());
    thumbnail(1)->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // Has to make the same request as pressing the clear entry, which is why the last two calls
    // are equal.
    panel->onClearBg(nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"background background_paper.png resource tiled",
                                        "background null resource tiled", "background null resource tiled"}),
              view.calls);

    // The third row lies below the view (142 high): pressing it does nothing,
    // and scrolling disables it.
    view.calls.clear();
    // The row's centre is at 46 - 102 = -56 in the view, below its lower edge.
    thumbnail(8)->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_TRUE(view.calls.empty());
    // The callback is run by hand; it is what enables or disables thumbnails according to the
    // offset.
    panel->scrollViewDidScroll(panel->getScrollView());
    EXPECT_FALSE(thumbnail(8)->isEnabled());
    EXPECT_TRUE(thumbnail(1)->isEnabled());
    // A step far larger than the content shows that scrolling stops at offset 0, where the last
    // row is in view.
    panel->scrollWheel(0, -1000);
    EXPECT_FLOAT_EQ(0, panel->getScrollView()->getContentOffset().y);
    panel->scrollViewDidScroll(panel->getScrollView());
    EXPECT_TRUE(thumbnail(8)->isEnabled());
}

TEST_F(BackgroundPanelTest, ScalePreviewsThenRecordsAndShowsTruncatedPercent)
{
    view.calls.clear();
    CCMyControlSlider* slider = panel->getZoomSlider();
    slider->setValue(0.2f);
    EXPECT_EQ("20%", label());
    slider->setValue(1.255f);
    EXPECT_EQ("125%", label());
    slider->sendActionsForControlEvents(CCControlEventTouchUpInside);
    // Each change of value is a preview, and letting go adds the one record with the last value.
    EXPECT_EQ((std::vector<std::string>{"preview 0.20", "preview 1.25", "record 1.25"}), view.calls);

    panel->setZoomRatio(9);
    // 9 is beyond the slider's maximum, so the slider and the label both stop at 5, shown as 500%.
    EXPECT_FLOAT_EQ(5, slider->getValue());
    EXPECT_EQ("500%", label());
}

TEST_F(BackgroundPanelTest, ImportAsksTheShell)
{
    // The log has to exist before the call, or the post would go unrecorded.
    AppNotificationLog shell({"importBackgroundImage"});
    panel->onImportImage(nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"importBackgroundImage"}), shell.posts);
}

}  // namespace
