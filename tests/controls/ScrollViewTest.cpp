// Scroll view: the drag threshold, direction locks, clamping without
// bounce, relocation, the glide and bounce-back after a drag, pinch zoom and
// clipping inside an enclosing scissor box.

#include <cmath>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "ControlsTestSupport.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "platform/CCGL.h"
#include "platform/linux/CCEGLView.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::rgba;

namespace {

// Drives a real CCScrollView by calling its touch handlers directly and advancing the shared
// scheduler by hand, then checks container offset, zoom scale and callback counts. A view comes
// from a fixture helper that enters it without a scene, and teardown stops and releases it again.
// Touches arrive as began, moved, ended or cancelled, and any glide, slide or animated zoom needs
// ticks afterwards to show. The delegate counts callbacks for the whole test, so tests compare
// counts before and after a step. The clip tests draw instead and read back pixels and the scissor
// state.
class CountingDelegate : public CCScrollViewDelegate
{
public:
    void scrollViewDidScroll(CCScrollView*) override { scrolls++; }
    void scrollViewDidZoom(CCScrollView*) override { zooms++; }
    int scrolls = 0;
    int zooms = 0;
};

class ScrollViewTest : public velmora::test::ControlsTest
{
protected:
    // The order matters: views are stopped and released while the delegate they point to is still
    // a live fixture member, and the base teardown runs last.
    void TearDown() override
    {
        for (CCNode* n : m_running)
        {
            // The scheduler is shared between tests, so a running slide or glide timer has to be
            // removed here; cleanup() stops actions and unschedules callbacks on the node and its
            // children.
            n->cleanup();
            n->onExit();
            n->release();
        }
        // The scissor test is global GL state. A clip test that leaves early with it on would
        // otherwise cut off drawing in the tests after it.
        if (glIsEnabled(GL_SCISSOR_TEST))
        {
            glDisable(GL_SCISSOR_TEST);
        }
        ControlsTest::TearDown();
    }

    // A running 100 x 100 view at the origin over a container of the given size.
    CCScrollView* view(CCSize content, CCScrollViewDirection direction = kCCScrollViewDirectionBoth)
    {
        CCScrollView* v = CCScrollView::create(CCSize(100, 100));
        // This sizes the container, not the view, so offsets inside the bounds run from 100 minus
        // the content size up to 0 on each axis.
        v->setContentSize(content);
        v->setDirection(direction);
        v->setDelegate(&delegate);
        // There is no scene to pass onEnter() down, and actions and timers stay paused on a node
        // that is not running, so ticks would move nothing without this call.
        v->onEnter();
        // create() returns an autoreleased view. This reference keeps it alive until TearDown
        // releases it.
        v->retain();
        m_running.push_back(v);
        return v;
    }

    // Advances timers and actions by a chosen time instead of the wall clock, so the glide and
    // slide tests give the same numbers on each run. An action spends its first tick starting,
    // with no time elapsed, which is why tests tick once more than the duration suggests.
    static void tick(float dt) { CCDirector::sharedDirector()->getScheduler()->update(dt); }

    CountingDelegate delegate;

private:
    // Holds one retained reference per view made by view(); a view created directly in a test is
    // not listed here.
    std::vector<CCNode*> m_running;
};

// Compares per coordinate, with the few rounding steps EXPECT_FLOAT_EQ allows, so a failure names
// the axis that is off.
void expectPoint(const CCPoint& expected, const CCPoint& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
}

TEST_F(ScrollViewTest, DefaultsAfterCreation)
{
    CCScrollView* v = CCScrollView::create();
    ASSERT_NE(nullptr, v);
    EXPECT_TRUE(v->getViewSize().equals(CCSize(200, 200)));
    EXPECT_EQ(kCCScrollViewDirectionBoth, v->getDirection());
    EXPECT_TRUE(v->isBounceable());
    EXPECT_TRUE(v->isClippingToBounds());
    EXPECT_TRUE(v->isTouchEnabled());
    ASSERT_NE(nullptr, v->getContainer());
    EXPECT_EQ(v, v->getContainer()->getParent());
    // With the anchor at the lower left corner and not ignored, the container's position is the
    // scroll offset itself, and scaling leaves that corner in place.
    expectPoint(CCPoint(0, 0), v->getContainer()->getAnchorPoint());
    EXPECT_FALSE(v->getContainer()->isIgnoreAnchorPointForPosition());

    // Content size is the container's; children go into the container.
    v->setContentSize(CCSize(300, 400));
    EXPECT_TRUE(v->getContentSize().equals(CCSize(300, 400)));
    // View size minus content size: 200 - 300 = -100 and 200 - 400 = -200.
    expectPoint(CCPoint(-100, -200), v->minContainerOffset());
    CCNode* child = CCNode::create();
    v->addChild(child, 3, 7);
    EXPECT_EQ(v->getContainer(), child->getParent());
    EXPECT_EQ(child, v->getContainer()->getChildByTag(7));
}

TEST_F(ScrollViewTest, ViewRectVisibilityAndContainerSwap)
{
    CCNode* parent = CCNode::create();
    parent->setScale(2.0f);
    CCScrollView* v = CCScrollView::create(CCSize(50, 40));
    v->setPosition(CCPoint(10, 5));
    parent->addChild(v);
    // The rectangle is in world coordinates, so the parent's scale applies to both origin and
    // size: (10, 5) becomes (20, 10) and 50 x 40 becomes 100 x 80.
    CCRect rect = v->getViewRect();
    EXPECT_TRUE(rect.equals(CCRect(20, 10, 100, 80)));

    // Only nodes overlapping the visible part of the container count.
    v->setContentSize(CCSize(500, 500));
    // At this offset the 50 x 40 view shows container x 100 to 150 and y 100 to 140. The node at
    // (120, 120) lies within that, while the one at (10, 10) ends at 20.
    v->setContentOffset(CCPoint(-100, -100));
    CCNode* inside = CCNode::create();
    inside->setContentSize(CCSize(10, 10));
    inside->setPosition(CCPoint(120, 120));
    CCNode* outside = CCNode::create();
    outside->setContentSize(CCSize(10, 10));
    outside->setPosition(CCPoint(10, 10));
    v->addChild(inside);
    v->addChild(outside);
    EXPECT_TRUE(v->isNodeVisible(inside));
    EXPECT_FALSE(v->isNodeVisible(outside));

    CCLayer* other = CCLayer::create();
    v->setContainer(other);
    EXPECT_EQ(other, v->getContainer());
    EXPECT_EQ(1u, v->getChildren()->count());
    EXPECT_EQ(v, other->getParent());
    expectPoint(CCPoint(0, 0), other->getAnchorPoint());
    // A null container is ignored, so the view keeps the one it has.
    v->setContainer(nullptr);
    EXPECT_EQ(other, v->getContainer());
}

TEST_F(ScrollViewTest, ADragMustPassTheThresholdAndItsFirstStepDoesNotMove)
{
    struct Case
    {
        float dy;
        bool moved;
    };
    // Six points stay under the threshold and eight pass it, in both directions.
    for (Case c : {Case{6, false}, Case{-6, false}, Case{8, true}, Case{-8, true}})
    {
        SCOPED_TRACE(c.dy);
        CCScrollView* v = view(CCSize(100, 300), kCCScrollViewDirectionVertical);
        // The middle of the bounds -200 to 0, so neither end can influence the result.
        v->setContentOffset(CCPoint(0, -100));
        CCTouch* t = touchAt(50, 50);
        ASSERT_TRUE(v->ccTouchBegan(t, nullptr));
        move(t, 50, 50 + c.dy);
        v->ccTouchMoved(t, nullptr);
        EXPECT_EQ(c.moved, v->isTouchMoved());
        // Holds for the passing cases too: the step that crosses the threshold marks the touch as
        // moved but leaves the container alone, which avoids a jump by the distance collected so
        // far.
        expectPoint(CCPoint(0, -100), v->getContentOffset());
        v->ccTouchEnded(t, nullptr);
    }

    // Small steps add up; after the threshold every step moves the container.
    CCScrollView* v = view(CCSize(100, 300), kCCScrollViewDirectionVertical);
    v->setContentOffset(CCPoint(0, -100));
    CCTouch* t = touchAt(50, 50);
    ASSERT_TRUE(v->ccTouchBegan(t, nullptr));
    int scrolls = delegate.scrolls;
    // Two steps of 4 are each too short, but together they make 8 and pass. A threshold tested per
    // event would miss a slow drag.
    for (float y : {54.0f, 58.0f})
    {
        move(t, 50, y);
        v->ccTouchMoved(t, nullptr);
    }
    EXPECT_TRUE(v->isTouchMoved());
    // Ten points on from the last position at 58, so the offset goes from -100 to -90; the earlier
    // 8 points are not made up for.
    move(t, 50, 68);
    v->ccTouchMoved(t, nullptr);
    expectPoint(CCPoint(0, -90), v->getContentOffset());
    EXPECT_EQ(scrolls + 2, delegate.scrolls); // the zero step and the real one
}

TEST_F(ScrollViewTest, DirectionLocksTheOtherAxis)
{
    CCScrollView* v = view(CCSize(300, 300), kCCScrollViewDirectionHorizontal);
    v->setContentOffset(CCPoint(-100, -100));
    CCTouch* t = touchAt(50, 50);
    ASSERT_TRUE(v->ccTouchBegan(t, nullptr));
    move(t, 40, 50);
    v->ccTouchMoved(t, nullptr);
    // A step of (-10, 20), of which the horizontal view takes x alone: -100 - 10 = -110, with y
    // still -100. The move before it was spent on passing the threshold.
    move(t, 30, 70);
    v->ccTouchMoved(t, nullptr);
    expectPoint(CCPoint(-110, -100), v->getContentOffset());

    // A vertical drag is not enough for a horizontal view to start.
    v->ccTouchEnded(t, nullptr);
    CCTouch* u = touchAt(50, 50);
    ASSERT_TRUE(v->ccTouchBegan(u, nullptr));
    // 30 points up but 1 across. The threshold looks at distance along the view's own direction,
    // so this does not count as a drag.
    move(u, 51, 80);
    v->ccTouchMoved(u, nullptr);
    EXPECT_FALSE(v->isTouchMoved());
    v->ccTouchEnded(u, nullptr);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewOrBeyondTheThirdAreRefused)
{
    CCScrollView* v = view(CCSize(300, 300));
    // The view covers 0 to 100 on both axes, so x 110 misses it.
    EXPECT_FALSE(v->ccTouchBegan(touchAt(110, 50), nullptr));
    EXPECT_TRUE(v->ccTouchBegan(touchAt(10, 10), nullptr));
    EXPECT_TRUE(v->ccTouchBegan(touchAt(20, 20), nullptr));
    EXPECT_TRUE(v->ccTouchBegan(touchAt(30, 30), nullptr));
    EXPECT_FALSE(v->ccTouchBegan(touchAt(40, 40), nullptr));

    // Turning touch off forgets them all.
    v->setTouchEnabled(false);
    EXPECT_FALSE(v->isDragging());
    // Accepted because the list is empty again; with the three earlier touches still held this
    // would be refused like the fourth. The handler is called directly, so it answers even though
    // touch is switched off.
    EXPECT_TRUE(v->ccTouchBegan(touchAt(40, 40), nullptr));
    EXPECT_TRUE(v->isDragging());

    v->setVisible(false);
    EXPECT_FALSE(v->ccTouchBegan(touchAt(50, 50), nullptr));
}

TEST_F(ScrollViewTest, ADragEndedWhileHiddenDoesNotBlockLaterTouches)
{
    CCScrollView* v = view(CCSize(300, 300));
    CCTouch* t = touchAt(50, 50);
    ASSERT_TRUE(v->ccTouchBegan(t, nullptr));
    move(t, 50, 70);
    v->ccTouchMoved(t, nullptr);
    ASSERT_TRUE(v->isTouchMoved());
    v->setVisible(false);
    // The end must be processed although the view is hidden. If the touch or its moved flag stayed
    // behind, the view would still report a drag and the next touch could be turned away.
    v->ccTouchEnded(t, nullptr);
    v->setVisible(true);
    EXPECT_FALSE(v->isDragging());
    EXPECT_TRUE(v->ccTouchBegan(touchAt(50, 50), nullptr));
}

TEST_F(ScrollViewTest, WithoutBounceOffsetsAreClampedToTheContainerBounds)
{
    CCScrollView* v = view(CCSize(300, 200));
    v->setBounceable(false);
    struct Case
    {
        CCPoint asked, got;
    };
    // A 100 x 100 view over 300 x 200 content allows x from -200 to 0 and y from -100 to 0. The
    // cases go past the upper end, past the lower end, and stay inside.
    for (Case c : {Case{CCPoint(50, 50), CCPoint(0, 0)}, Case{CCPoint(-500, -500), CCPoint(-200, -100)},
                   Case{CCPoint(-50, -20), CCPoint(-50, -20)}})
    {
        v->setContentOffset(c.asked);
        expectPoint(c.got, v->getContentOffset());
    }
    // With bounce on, a direct offset may lie past the ends; bringing it back is left to
    // relocation.
    v->setBounceable(true);
    v->setContentOffset(CCPoint(50, 50));
    expectPoint(CCPoint(50, 50), v->getContentOffset());
}

TEST_F(ScrollViewTest, RelocationPutsASmallContainerAtTheTopLeft)
{
    CCScrollView* v = view(CCSize(50, 50));
    v->setContentOffset(CCPoint(30, -10));
    v->relocateContainer(false);
    // The content is 50 high in a view of 100, so y 50 puts its top edge at the view's top, and x
    // 0 puts it at the left.
    expectPoint(CCPoint(0, 50), v->getContentOffset());

    // A larger container is pulled back inside, but only along its direction.
    CCScrollView* h = view(CCSize(300, 300), kCCScrollViewDirectionHorizontal);
    h->setContentOffset(CCPoint(40, 40));
    h->relocateContainer(false);
    // x 40 is past the bound and returns to 0, while y is as far out but stays, because the view
    // scrolls horizontally.
    expectPoint(CCPoint(0, 40), h->getContentOffset());
}

TEST_F(ScrollViewTest, ADragPastTheEndGlidesToTheInsetAndBouncesBack)
{
    CCScrollView* v = view(CCSize(100, 300), kCCScrollViewDirectionVertical);
    CCTouch* t = touchAt(50, 20);
    ASSERT_TRUE(v->ccTouchBegan(t, nullptr));
    // The first step passes the threshold without moving; the next two add 15 each, giving 30.
    for (float y : {30.0f, 45.0f, 60.0f})
    {
        move(t, 50, y);
        v->ccTouchMoved(t, nullptr);
    }
    expectPoint(CCPoint(0, 30), v->getContentOffset()); // past the top bound of 0
    v->ccTouchEnded(t, nullptr);
    EXPECT_FALSE(v->isDragging());

    // The glide carries on by the last step and stops once it is beyond the
    // inset of 20, then slides back within 0.15 s.
    tick(1.0f / 60); // arms the per-frame timer
    tick(1.0f / 60);
    // One glide step of 15 on top of 30 gives 45, which is past 20, so the glide ends there and
    // the slide back begins.
    EXPECT_FLOAT_EQ(45, v->getContentOffset().y);
    int scrolls = delegate.scrolls;
    // Four frames are about 0.067 s, less than the 0.15 s of the slide, so the container is moving
    // but has not arrived. The two longer ticks below outlast it.
    for (int i = 0; i < 4; i++)
    {
        tick(1.0f / 60);
    }
    EXPECT_GT(delegate.scrolls, scrolls); // every animated step reports
    EXPECT_GT(v->getContentOffset().y, 0);
    tick(0.1f);
    tick(0.1f);
    expectPoint(CCPoint(0, 0), v->getContentOffset());
}

TEST_F(ScrollViewTest, ANewDragDuringTheBounceBackIsNotUndone)
{
    CCScrollView* v = view(CCSize(100, 300), kCCScrollViewDirectionVertical);
    v->setContentOffset(CCPoint(0, 30));
    v->relocateContainer(true); // slides back to 0 over 0.15 s
    // The first tick starts the slide and the second moves it, leaving the container strictly
    // between 30 and 0.
    tick(1.0f / 60);
    tick(1.0f / 60);
    const float during = v->getContentOffset().y;
    ASSERT_GT(during, 0);
    ASSERT_LT(during, 30);

    // The user grabs the content mid-slide and drags it 15 points further.
    CCTouch* t = touchAt(50, 50);
    ASSERT_TRUE(v->ccTouchBegan(t, nullptr));
    move(t, 50, 60);
    v->ccTouchMoved(t, nullptr); // passes the threshold, moves nothing
    move(t, 50, 75);
    v->ccTouchMoved(t, nullptr);
    const float dragged = v->getContentOffset().y;
    EXPECT_FLOAT_EQ(during + 15, dragged);

    // Held there, it stays there: the slide does not take over again.
    tick(0.1f);
    tick(0.1f);
    EXPECT_FLOAT_EQ(dragged, v->getContentOffset().y);
    v->ccTouchCancelled(t, nullptr);
}

TEST_F(ScrollViewTest, AGlideInsideTheBoundsSlowsDownAndStops)
{
    // The bounds are -900 to 0. Starting at -800 leaves far more room than the glide needs, so it
    // ends by slowing down and not by reaching an end.
    CCScrollView* v = view(CCSize(100, 1000), kCCScrollViewDirectionVertical);
    v->setContentOffset(CCPoint(0, -800));
    CCTouch* t = touchAt(50, 20);
    ASSERT_TRUE(v->ccTouchBegan(t, nullptr));
    for (float y : {30.0f, 40.0f})
    {
        move(t, 50, y);
        v->ccTouchMoved(t, nullptr);
    }
    v->ccTouchEnded(t, nullptr);
    tick(1.0f / 60); // arms the per-frame timer
    float last = v->getContentOffset().y;
    // Larger than any real step, so the first comparison passes. The 1e-3 allows for rounding when
    // offsets of several hundred are subtracted.
    float lastStep = 1e9f;
    for (int i = 0; i < 200; i++)
    {
        tick(1.0f / 60);
        float step = v->getContentOffset().y - last;
        EXPECT_LE(step, lastStep + 1e-3f);
        lastStep = step;
        last = v->getContentOffset().y;
    }
    // 10 + 9.5 + ... while the step stays above 1.
    EXPECT_GT(last, -800 + 100);
    // The glide adds up to about 180 and the drag itself moved 10, so the container ends near
    // -610. Without the stop the steps would approach 200 in sum, and with the drag's 10 they
    // would break this limit.
    EXPECT_LT(last, -800 + 200);
    tick(1.0f / 60);
    EXPECT_FLOAT_EQ(last, v->getContentOffset().y);
}

TEST_F(ScrollViewTest, PinchScalesByTheChangeOfDistance)
{
    struct Case
    {
        CCPoint a, b, bMoved;
        float scale;
    };
    for (Case c : {Case{CCPoint(40, 50), CCPoint(60, 50), CCPoint(80, 50), 2.0f},
                   // Two touches on one spot give no length to scale by.
                   Case{CCPoint(50, 50), CCPoint(50, 50), CCPoint(70, 50), 1.0f}})
    {
        CCScrollView* v = view(CCSize(300, 300));
        // The limits start at 1..1, which would hold the scale at 1; opening them wide lets the
        // pinch factor show unclamped.
        v->setMinScale(0.5f);
        v->setMaxScale(4.0f);
        CCTouch* a = touchAt(c.a.x, c.a.y);
        CCTouch* b = touchAt(c.b.x, c.b.y);
        ASSERT_TRUE(v->ccTouchBegan(a, nullptr));
        ASSERT_TRUE(v->ccTouchBegan(b, nullptr));
        // A second touch turns the drag into a pinch, so moving it scales the container instead of
        // scrolling it.
        EXPECT_FALSE(v->isDragging());
        move(b, c.bMoved.x, c.bMoved.y);
        v->ccTouchMoved(b, nullptr);
        // In the first case the distance grows from 20 to 40, a factor of 2. In the second it
        // grows from 0, where a plain division would give infinity and carry on into the offset
        // checked below.
        EXPECT_FLOAT_EQ(c.scale, v->getZoomScale());
        EXPECT_TRUE(std::isfinite(v->getContentOffset().x));
    }
}

TEST_F(ScrollViewTest, ZoomIsClampedAndKeepsTheViewCentre)
{
    CCScrollView* v = view(CCSize(300, 300));
    v->setZoomScale(3.0f);
    EXPECT_FLOAT_EQ(1, v->getZoomScale()); // limits 1..1
    expectPoint(CCPoint(0, 0), v->getContentOffset());

    v->setMaxScale(2.0f);
    int zooms = delegate.zooms;
    v->setZoomScale(3.0f);
    EXPECT_FLOAT_EQ(2, v->getZoomScale());
    EXPECT_EQ(zooms + 1, delegate.zooms);
    // The container point under the view centre (50, 50) stays there.
    expectPoint(CCPoint(-50, -50), v->getContentOffset());

    // The animated zoom reaches its target through the tween.
    v->setZoomScale(1.0f, true);
    // Starts the tween without advancing it; the next tick then carries it to the end.
    tick(0.0f);
    tick(0.2f);
    EXPECT_FLOAT_EQ(1, v->getZoomScale());
}

// These views are drawn with visit() and are not entered, so they take no part in the ticking or
// in the teardown loop of the base fixture.
class ScrollViewClipTest : public ScrollViewTest
{
protected:
    // A 40 x 40 view at (20, 20) whose container is filled red.
    CCScrollView* redView()
    {
        CCScrollView* v = CCScrollView::create(CCSize(40, 40));
        v->setPosition(CCPoint(20, 20));
        v->addChild(sprite(128, 128, rgba(255, 0, 0, 255)));
        return v;
    }

    void clear()
    {
        resetProjection();
        // Has to precede glClear(), which a scissor box also limits; pixels outside it would keep
        // the previous drawing.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // GL reports the box in window pixels. Comparing it with boxes set in points relies on one
    // point being one pixel in this test window.
    static CCRect scissorBox()
    {
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        return CCRect(box[0], box[1], box[2], box[3]);
    }

    const uint32_t red = rgba(255, 0, 0, 255);
    const uint32_t black = rgba(0, 0, 0, 255);
};

TEST_F(ScrollViewClipTest, DrawingIsClippedToTheViewAndTheScissorTurnedOffAgain)
{
    CCScrollView* v = redView();
    clear();
    v->visit();
    glFinish();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The view spans 20 to 60, so 21 and 58 lie just inside its edges, 62 just beyond the right
    // one and 10 before the left one.
    EXPECT_EQ(red, gl.pixel(21, 21));
    EXPECT_EQ(red, gl.pixel(58, 58));
    EXPECT_EQ(black, gl.pixel(62, 40));
    EXPECT_EQ(black, gl.pixel(10, 10));

    // Without clipping the whole container shows.
    v->setClippingToBounds(false);
    clear();
    v->visit();
    glFinish();
    // Also shows that the sprite reaches this far, so black at (62, 40) above was due to clipping
    // and not to missing content.
    EXPECT_EQ(red, gl.pixel(100, 100));
}

TEST_F(ScrollViewClipTest, AnEnclosingScissorBoxIsIntersectedAndRestored)
{
    CCScrollView* v = redView();
    clear();
    glEnable(GL_SCISSOR_TEST);
    // The overlap with the view's 20 to 60 is 20 to 40, which is why 38 is red and 45 is not.
    CCEGLView::sharedOpenGLView()->setScissorInPoints(0, 0, 40, 40);
    v->visit();
    glFinish();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // The outer box has to be back unchanged, or whatever an enclosing node draws next would be
    // cut to the view's smaller overlap.
    EXPECT_TRUE(scissorBox().equals(CCRect(0, 0, 40, 40)));
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(red, gl.pixel(21, 21));
    EXPECT_EQ(red, gl.pixel(38, 38));
    EXPECT_EQ(black, gl.pixel(45, 30)); // inside the view, outside the outer box
    EXPECT_EQ(black, gl.pixel(10, 10)); // inside the outer box, outside the view

    // Disjoint boxes: nothing of the view shows.
    clear();
    glEnable(GL_SCISSOR_TEST);
    CCEGLView::sharedOpenGLView()->setScissorInPoints(80, 80, 40, 40);
    v->visit();
    glFinish();
    EXPECT_TRUE(scissorBox().equals(CCRect(80, 80, 40, 40)));
    glDisable(GL_SCISSOR_TEST);
    // The container does cover this point, so red here would mean the outer box alone had been
    // applied. Subtracting the edges naively gives a negative width, 60 - 80, which glScissor
    // rejects, leaving the old box in force.
    EXPECT_EQ(black, gl.pixel(100, 100));
    EXPECT_EQ(black, gl.pixel(30, 30));
}

} // namespace
