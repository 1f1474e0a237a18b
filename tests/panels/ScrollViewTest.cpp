// The scroll view's vertical bar: shown only for taller, vertically
// scrolling content; thumb length and place from the offset; touches in
// the bar strip jump the content.

#include "PanelsTestSupport.h"

#include "CIScrollView.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

class ScrollViewTest : public velmora::test::ControlsTest
{
protected:
    // A 100 x 100 view at the origin over content of the given height.
    CIScrollView* scrollView(float contentHeight, CCScrollViewDirection direction = kCCScrollViewDirectionVertical)
    {
        CCLayer* content = CCLayer::create();
        content->setContentSize(CCSize(100, contentHeight));
        CIScrollView* view = CIScrollView::create(CCSize(100, 100), content);
        view->setDirection(direction);
        view->retain();
        m_views.push_back(view);
        return view;
    }
    void TearDown() override
    {
        for (CIScrollView* v : m_views) v->release();
        velmora::test::ControlsTest::TearDown();
    }
    std::vector<CIScrollView*> m_views;
};

TEST_F(ScrollViewTest, TheBarShowsOnlyForTallerVerticalContent)
{
    EXPECT_EQ(nullptr, [&] {
        CIScrollView* v = scrollView(100);
        v->setVerticalSliderVisible(true);
        return v->getThumb();
    }());
    EXPECT_EQ(nullptr, [&] {
        CIScrollView* v = scrollView(300, kCCScrollViewDirectionHorizontal);
        v->setVerticalSliderVisible(true);
        return v->getThumb();
    }());

    // Twice as tall: a thumb half the view's height, at the top.
    CIScrollView* v = scrollView(200);
    v->setVerticalSliderVisible(true);
    ASSERT_NE(nullptr, v->getThumb());
    ASSERT_NE(nullptr, v->getTrack());
    EXPECT_EQ(v, v->getThumb()->getParent());
    EXPECT_EQ(v, v->getTrack()->getParent());
    EXPECT_FLOAT_EQ(50, v->getThumb()->getPreferredSize().height);
    EXPECT_TRUE(v->getThumb()->getPosition().equals(CCPoint(92, 75)));
    EXPECT_TRUE(v->getTrack()->getPosition().equals(CCPoint(92, 50)));
    EXPECT_FLOAT_EQ(110, v->getTrack()->getPreferredSize().height);
    EXPECT_EQ(v->getThumb(), v->getChildByTag(CIScrollView::kThumbTag));

    // The thumb follows the offset: the content's top in view puts it at
    // the top.
    v->setContentOffset(CCPoint(0, -100));
    v->updateVerticalSliderPosition(false);
    EXPECT_FLOAT_EQ(75, v->getThumb()->getPositionY());
    v->setContentOffset(CCPoint(0, 0));
    v->updateVerticalSliderPosition(false);
    EXPECT_FLOAT_EQ(25, v->getThumb()->getPositionY());
}

TEST_F(ScrollViewTest, ATouchInTheBarStripJumpsTheContent)
{
    CIScrollView* v = scrollView(200);
    v->setVerticalSliderVisible(true);
    struct Case
    {
        float y;
        float offset;
        float thumb;
    } cases[] = {{50, -50, 50}, {95, -100, 75}, {3, 0, 25}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        CCTouch* t = touchAt(95, c.y);
        ASSERT_TRUE(v->ccTouchBegan(t, nullptr));
        EXPECT_FLOAT_EQ(c.offset, v->getContentOffset().y);
        EXPECT_FLOAT_EQ(c.thumb, v->getThumb()->getPositionY());
        v->ccTouchEnded(t, nullptr);
    }
    // Dragging the thumb scrolls along.
    CCTouch* t = touchAt(95, 50);
    ASSERT_TRUE(v->ccTouchBegan(t, nullptr));
    move(t, 95, 60);
    v->ccTouchMoved(t, nullptr);
    EXPECT_FLOAT_EQ(-70, v->getContentOffset().y);
    v->ccTouchEnded(t, nullptr);

    // Without a bar the strip still takes the touch and changes nothing.
    CIScrollView* bare = scrollView(200);
    EXPECT_TRUE(bare->ccTouchBegan(touchAt(95, 50), nullptr));
    EXPECT_FLOAT_EQ(0, bare->getContentOffset().y);
    EXPECT_FALSE(bare->ccTouchBegan(touchAt(120, 50), nullptr));
}

}  // namespace
