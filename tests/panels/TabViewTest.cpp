// The tab view: buttons sharing the top 30 points, one page shown at a
// time, and the change reports.

#include "PanelsTestSupport.h"

#include "CITabLayer.h"
#include "CITabView.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// Turns each change report into a "previous>current" string, so a test can compare a whole run of
// presses, with its order and repeats, in one assertion. A previous index of -1 means no tab had
// been selected before, as in "-1>2".
class RecordingTabView : public CITabView
{
public:
    explicit RecordingTabView(int count) : CITabView(count) {}
    void onTabChanged(CITabView*, int previous, int current) override
    {
        changes.push_back(std::to_string(previous) + ">" + std::to_string(current));
    }
    std::vector<std::string> changes;
};

class TabViewTest : public velmora::test::ControlsTest
{
protected:
    // The view is never added to a parent, so the reference from new is the only one the test
    // holds. Listing it in m_views at once lets TearDown release it even when an ASSERT ends the
    // test early.
    RecordingTabView* view(int count)
    {
        RecordingTabView* v = new RecordingTabView(count);
        m_views.push_back(v);
        return v;
    }
    void TearDown() override
    {
        for (CITabView* v : m_views) v->release();
        velmora::test::ControlsTest::TearDown();
    }
    // Fires the button's action directly, with no touch or hit test, so button position and touch
    // priority play no part in these tests.
    static void press(CITabView* v, int index)
    {
        v->getTabButton(index)->sendActionsForControlEvents(CCControlEventTouchUpInside);
    }
    std::vector<CITabView*> m_views;
};

TEST_F(TabViewTest, ButtonsShareTheTopAndTheFirstPageShows)
{
    RecordingTabView* v = view(3);
    v->setContentSize(CCSize(300, 200));
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        CCControlButton* button = v->getTabButton(i);
        ASSERT_NE(nullptr, button);
        EXPECT_TRUE(button->getPreferredSize().equals(CCSize(100, 30)));
        // Three buttons share the width of 300, so each is 100 wide with centres at x 50, 150 and
        // 250. The centre height is 200 - 30 / 2 = 185, and the pages get the remaining 200 - 30 =
        // 170.
        EXPECT_TRUE(button->getPosition().equals(CCPoint(50 + 100 * i, 185)));
        EXPECT_EQ(i, button->getTag());
        EXPECT_EQ(-10, button->getTouchPriority());
        ASSERT_NE(nullptr, v->getTab(i));
        EXPECT_TRUE(v->getTab(i)->getContentSize().equals(CCSize(300, 170)));
        EXPECT_EQ(i == 0, v->getTab(i)->getParent() == v);
    }
    EXPECT_EQ(nullptr, v->getTab(-1));
    EXPECT_EQ(nullptr, v->getTab(3));
    // Page 0 is attached although no tab counts as selected yet, which is why the first press
    // reports -1 as the previous index.
    EXPECT_EQ(-1, v->getSelectedIndex());

    // No tabs: the background alone.
    RecordingTabView* empty = view(0);
    empty->setContentSize(CCSize(300, 200));
    EXPECT_EQ(1u, empty->getChildrenCount());
    EXPECT_EQ(nullptr, empty->getTab(0));
}

TEST_F(TabViewTest, PressingATabShowsItsPageAndReportsTheChange)
{
    RecordingTabView* v = view(3);
    v->setContentSize(CCSize(300, 200));
    press(v, 2);
    press(v, 2); // the shown tab again: removed, added, reported
    press(v, 1);
    EXPECT_EQ((std::vector<std::string>{"-1>2", "2>2", "2>1"}), v->changes);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i == 1, v->getTab(i)->getParent() == v);
        // The selected button's background is darkened to 166, while the others must be back at
        // 255, including tab 2, which was selected before.
        EXPECT_EQ(i == 1 ? 166 : 255, v->getTabButton(i)->getBackgroundSprite()->getColor().r);
    }
    EXPECT_EQ(1, v->getTab(1)->getZOrder());

    // An image for tab 0 makes it the selected one from the start.
    RecordingTabView* w = view(2);
    w->setContentSize(CCSize(200, 100));
    w->setTabImage(5, "Icon.png"); // no such tab: nothing
    w->setTabImage(0, "Icon.png");
    // Setting the image selects tab 0 without a report: the only change recorded below is the
    // press, and it starts from 0 instead of -1.
    EXPECT_EQ(0, w->getSelectedIndex());
    EXPECT_EQ(166, w->getTabButton(0)->getBackgroundSprite()->getColor().r);
    press(w, 1);
    EXPECT_EQ((std::vector<std::string>{"0>1"}), w->changes);
}

}  // namespace
