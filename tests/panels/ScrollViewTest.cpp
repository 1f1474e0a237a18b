// The scroll view's vertical bar: shown only for taller, vertically
// scrolling content; thumb length and place from the offset; touches in
// the bar strip jump the content.

#include "PanelsTestSupport.h"

#include "CCDirector.h"
#include "CCScheduler.h"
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

// Content four times as tall as the view: a thumb 25 long whose centre runs
// from 87.5 (the content's top in view, offset -300) to 12.5 (its bottom,
// offset 0).
TEST_F(ScrollViewTest, TheThumbFollowsTheContentDraggedAndGliding)
{
    CIScrollView* v = scrollView(400);
    // As the background panel does: the content size also sets the bounce
    // margins that let the content glide.
    v->setContentSize(CCSize(100, 400));
    v->setVerticalSliderVisible(true);
    ASSERT_NE(nullptr, v->getThumb());
    v->onEnter(); // its schedules run from now on
    v->setContentOffset(CCPoint(0, -300));
    v->updateVerticalSliderPosition(false);
    auto thumbFor = [](float offset) { return 87.5f - 75 * (offset + 300) / 300; };
    ASSERT_FLOAT_EQ(87.5f, v->getThumb()->getPositionY());

    // Dragged up in the content area: the content rises, the thumb goes down
    // with every move.
    CCTouch* t = touchAt(40, 20);
    ASSERT_TRUE(v->ccTouchBegan(t, nullptr));
    float y = 20;
    for (float step : {12.0f, 30.0f, 20.0f, 6.0f})
    {
        y += step;
        move(t, 40, y);
        v->ccTouchMoved(t, nullptr);
        EXPECT_NEAR(thumbFor(v->getContentOffset().y), v->getThumb()->getPositionY(), 1e-3) << y;
    }
    const float released = v->getContentOffset().y;
    EXPECT_NEAR(-300 + 56, released, 1e-3);

    // Let go, the content glides on, and the thumb keeps up frame by frame.
    v->ccTouchEnded(t, nullptr);
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    for (int frame = 0; frame < 200; ++frame)
    {
        scheduler->update(1.0f / 60);
        EXPECT_NEAR(thumbFor(v->getContentOffset().y), v->getThumb()->getPositionY(), 1e-3) << frame;
    }
    EXPECT_GT(v->getContentOffset().y, released + 20);
    EXPECT_LT(v->getThumb()->getPositionY(), thumbFor(released) - 5);
    v->onExit();
}

}  // namespace
