// Move, rotate, scale, skew, jump, Bezier, blink, fade and tint actions.

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

#include "TrackedObject.h"
#include "actions/CCActionInterval.h"
#include "base_nodes/CCNode.h"
#include "base_nodes/CCNodeRGBA.h"

using namespace cocos2d;

namespace {

// Keeps the nodes alive for a whole test, while the actions belong to the autorelease pool. Tests
// may leave an action started, since teardown copes with that.
class PropertyActionTest : public EngineObjectTest
{
protected:
    void TearDown() override
    {
        // The actions go before the nodes because some still have a node as their target when the
        // test ends.
        CCPoolManager::purgePoolManager();
        for (CCNode* n : m_nodes)
            n->release();
        EngineObjectTest::TearDown();
    }

    // The fixture holds the creation reference and drops it in teardown, so a test must not
    // release the returned node.
    CCNodeRGBA* node(float x = 0, float y = 0)
    {
        CCNodeRGBA* n = new CCNodeRGBA();
        n->init();
        n->setPosition(CCPoint(x, y));
        m_nodes.push_back(n);
        return n;
    }

    // A base node without colour or opacity, for checking that colour actions tolerate such a
    // target.
    CCNode* plainNode()
    {
        m_nodes.push_back(new CCNode());
        return m_nodes.back();
    }

    // Runs the action from start to finish in frames of dt, then stops it.
    static void runToEnd(CCActionInterval* a, CCNode* n, float dt = 0.25f)
    {
        a->startWithTarget(n);
        // The cap of 1000 frames ends the loop for an action that never reports done; the checks
        // in the calling test then reveal the wrong result.
        int frames = 0;
        do
        {
            // The first step only starts the clock and counts as elapsed time 0, so one second in
            // frames of 0.25 takes five steps.
            a->step(dt);
        } while (!a->isDone() && ++frames < 1000);
        a->stop();
    }

    std::vector<CCNode*> m_nodes;
};

TEST_F(PropertyActionTest, MovesCarryAlongWhatOthersDoMeanwhile)
{
    CCNode* n = node(10, 20);
    CCMoveBy* right = CCMoveBy::create(1, CCPoint(100, 0));
    CCMoveBy* up = CCMoveBy::create(1, CCPoint(0, 50));
    right->startWithTarget(n);
    up->startWithTarget(n);
    // Five frames complete both one-second moves. They alternate, so each must add its own share
    // to the current position; writing start plus progress would erase the other's gain. The sums
    // are 10 + 100 and 20 + 50.
    for (int i = 0; i < 5; ++i)
    {
        right->step(0.25f);
        up->step(0.25f);
    }
    EXPECT_FLOAT_EQ(110, n->getPosition().x);
    EXPECT_FLOAT_EQ(70, n->getPosition().y);

    // A move-to still reaches its end when pushed aside half way; its reverse
    // undoes the distance of that run.
    CCNode* m = node(0, 0);
    CCMoveTo* to = CCMoveTo::create(1, CCPoint(40, 40));
    CCActionInterval* unstartedBack = to->reverse();
    unstartedBack->startWithTarget(m);
    unstartedBack->update(1);
    EXPECT_FLOAT_EQ(0, m->getPosition().x) << "a move-to never started has no distance to undo";

    to->startWithTarget(m);
    to->update(0.5f);
    EXPECT_FLOAT_EQ(20, m->getPosition().x);
    to->update(1);
    EXPECT_FLOAT_EQ(40, m->getPosition().x);
    CCActionInterval* back = to->reverse();
    runToEnd(back, m);
    EXPECT_FLOAT_EQ(0, m->getPosition().x);
    EXPECT_FLOAT_EQ(0, m->getPosition().y);
}

// The start is reduced by whole turns with its sign kept, and a difference beyond half a turn is
// changed by 360 to go the other way. The end may therefore lie outside 0 to 360 but matches the
// destination up to full turns, as 370 does for 10.
TEST_F(PropertyActionTest, RotateToTurnsTheShorterWay)
{
    struct Case
    {
        // The angles expected at progress 0.5 and 1, both before any wrapping.
        float start, dest, half, end;
    } cases[] = {
        {350, 10, 360, 370},    // +20, not -340
        {-90, 180, -135, -180}, // +270 - 360 = -90
        {720, 90, 45, 90},      // 720 reduces to 0 first
        {-400, 0, -20, 0},      // -400 reduces to -40
        {0, 180, 90, 180},      // exactly half a turn stays positive
    };
    for (const Case& c : cases)
    {
        CCNode* n = node();
        n->setRotation(c.start);
        CCRotateTo* rot = CCRotateTo::create(1, c.dest);
        rot->startWithTarget(n);
        rot->update(0.5f);
        EXPECT_FLOAT_EQ(c.half, n->getRotationX()) << c.start << " -> " << c.dest;
        rot->update(1);
        EXPECT_FLOAT_EQ(c.end, n->getRotationX()) << c.start << " -> " << c.dest;
        EXPECT_FLOAT_EQ(c.end, n->getRotationY()) << c.start << " -> " << c.dest;
    }

    CCNode* n = node();
    runToEnd(CCRotateTo::create(1, 30, -60), n);
    EXPECT_FLOAT_EQ(30, n->getRotationX());
    EXPECT_FLOAT_EQ(-60, n->getRotationY());

    CCRotateBy* by = CCRotateBy::create(1, 400);
    runToEnd(by, n);
    // A relative turn is not shortened: 30 + 400 stays 430, and the reverse takes exactly 400 off
    // again.
    EXPECT_FLOAT_EQ(430, n->getRotationX());
    runToEnd(by->reverse(), n);
    EXPECT_FLOAT_EQ(30, n->getRotationX());
    EXPECT_FLOAT_EQ(-60, n->getRotationY());
}

TEST_F(PropertyActionTest, SkewReducesItsStartPerAxis)
{
    // x repeats every 180 degrees, y keeps 360: 270 becomes 90 on x only.
    CCNode* n = node();
    n->setSkewX(270);
    n->setSkewY(270);
    CCSkewTo* to = CCSkewTo::create(1, 0, 0);
    to->startWithTarget(n);
    // Progress 0 writes the reduced start to the node, which makes the reduction visible before
    // any skewing happens.
    to->update(0);
    EXPECT_FLOAT_EQ(90, n->getSkewX());
    EXPECT_FLOAT_EQ(270, n->getSkewY());
    to->update(1);
    EXPECT_FLOAT_EQ(0, n->getSkewX());
    // From 270 to 0 is -270, more than half a turn, so the action goes +90 instead and ends at
    // 360.
    EXPECT_FLOAT_EQ(360, n->getSkewY());

    CCNode* m = node();
    m->setSkewX(200);
    m->setSkewY(30);
    CCSkewBy* by = CCSkewBy::create(1, 10, -20);
    runToEnd(by, m);
    // The start 200 is first reduced to 20 on x, and adding 10 gives 30; y goes from 30 to 10.
    EXPECT_FLOAT_EQ(30, m->getSkewX());
    EXPECT_FLOAT_EQ(10, m->getSkewY());
    CCActionInterval* back = by->reverse();
    ASSERT_NE(nullptr, dynamic_cast<CCSkewBy*>(back));
    runToEnd(back, m);
    // The reverse returns to the reduced 20, not to the 200 set at first.
    EXPECT_FLOAT_EQ(20, m->getSkewX());
    EXPECT_FLOAT_EQ(30, m->getSkewY());
}

TEST_F(PropertyActionTest, JumpPeaksHalfWayThroughEachHop)
{
    CCNode* n = node(0, 10);
    CCJumpBy* jump = CCJumpBy::create(1, CCPoint(90, 0), 50, 3);
    jump->startWithTarget(n);
    // Three hops take a third of the time each. With f as the fraction of the current hop, the
    // height is 4 * 50 * f * (1 - f), so t = 1/6 gives f = 0.5 and the full 50, and each multiple
    // of 1/3 is back on the ground.
    struct Sample
    {
        float t, height;
    } samples[] = {{0, 0}, {1.0f / 6, 50}, {1.0f / 3, 0}, {0.5f, 50}, {2.0f / 3, 0}, {5.0f / 6, 50}, {1, 0}};
    for (const Sample& s : samples)
    {
        jump->update(s.t);
        EXPECT_NEAR(90 * s.t, n->getPosition().x, 1e-3) << "t " << s.t;
        EXPECT_NEAR(10 + s.height, n->getPosition().y, 1e-3) << "t " << s.t;
    }

    // A jump-to lands on its destination at every start.
    CCNode* m = node(-30, 5);
    // The repeat starts the same jump twice. The second start is already at the destination, so
    // the distance must be worked out anew; keeping the first one, (130, -5), would overshoot to x
    // 230.
    CCRepeat* twice = CCRepeat::create(CCJumpTo::create(1, CCPoint(100, 0), 20, 2), 2);
    runToEnd(twice, m);
    EXPECT_FLOAT_EQ(100, m->getPosition().x);
    EXPECT_FLOAT_EQ(0, m->getPosition().y);

    CCJumpBy* back = static_cast<CCJumpBy*>(jump->reverse());
    runToEnd(back, n);
    EXPECT_NEAR(0, n->getPosition().x, 1e-3);
    EXPECT_NEAR(10, n->getPosition().y, 1e-3);
}

TEST_F(PropertyActionTest, ScaleToAndBy)
{
    CCNode* n = node();
    n->setScale(3);
    CCScaleBy* twice = CCScaleBy::create(1, 2);
    runToEnd(twice, n);
    // The argument is a factor on the current scale, 3 * 2 = 6, and the reverse uses its
    // reciprocal.
    EXPECT_FLOAT_EQ(6, n->getScaleX());
    EXPECT_FLOAT_EQ(6, n->getScaleY());
    runToEnd(twice->reverse(), n);
    EXPECT_FLOAT_EQ(3, n->getScaleX());

    CCScaleTo* to = CCScaleTo::create(1, 2, 5);
    to->startWithTarget(n);
    to->update(0.5f);
    // Each axis moves from 3 towards its own end: half way to 2 is 2.5 and half way to 5 is 4.
    EXPECT_FLOAT_EQ(2.5f, n->getScaleX());
    EXPECT_FLOAT_EQ(4, n->getScaleY());
}

TEST_F(PropertyActionTest, BezierFollowsTheCurveAndRetracesIt)
{
    // Evenly spaced values make the cubic a straight line, so the middle is 1.5. At t 0 and 1 the
    // control values have no weight, which the next two checks show.
    EXPECT_FLOAT_EQ(1.5f, bezierat(0, 1, 2, 3, 0.5f));
    EXPECT_FLOAT_EQ(0, bezierat(0, 7, -3, 9, 0));
    EXPECT_FLOAT_EQ(9, bezierat(0, 7, -3, 9, 1));

    // For the relative action all three points are offsets from where the node starts.
    ccBezierConfig arch;
    arch.controlPoint_1 = CCPoint(0, 100);
    arch.controlPoint_2 = CCPoint(100, 100);
    arch.endPosition = CCPoint(100, 0);

    CCNode* n = node(10, 10);
    CCBezierBy* by = CCBezierBy::create(1, arch);
    by->startWithTarget(n);
    by->update(0.5f);
    // At t 0.5 the weights are 1/8, 3/8, 3/8 and 1/8: x is 37.5 + 12.5 = 50 and y is 37.5 + 37.5 =
    // 75, each added to the start of 10.
    EXPECT_FLOAT_EQ(60, n->getPosition().x);
    EXPECT_FLOAT_EQ(85, n->getPosition().y);
    by->update(0.75f);
    CCPoint threeQuarters = n->getPosition();
    by->update(1);
    EXPECT_FLOAT_EQ(110, n->getPosition().x);
    EXPECT_FLOAT_EQ(10, n->getPosition().y);

    CCActionInterval* back = by->reverse();
    back->startWithTarget(n);
    // A quarter of the way back must match three quarters of the way out. Negating the end point
    // alone would not do, as the control points also have to swap roles.
    back->update(0.25f);
    EXPECT_NEAR(threeQuarters.x, n->getPosition().x, 1e-3);
    EXPECT_NEAR(threeQuarters.y, n->getPosition().y, 1e-3);
    back->update(1);
    EXPECT_NEAR(10, n->getPosition().x, 1e-3);
    EXPECT_NEAR(10, n->getPosition().y, 1e-3);

    // Absolute points: the same arch from wherever the node stands.
    ccBezierConfig absolute;
    absolute.controlPoint_1 = CCPoint(50, 150);
    absolute.controlPoint_2 = CCPoint(150, 150);
    absolute.endPosition = CCPoint(150, 50);
    CCNode* m = node(50, 50);
    CCBezierTo* to = CCBezierTo::create(1, absolute);
    to->startWithTarget(m);
    // Relative to the start (50, 50) these points equal the first arch, so the middle is again 50
    // across and 75 up.
    to->update(0.5f);
    EXPECT_FLOAT_EQ(100, m->getPosition().x);
    EXPECT_FLOAT_EQ(125, m->getPosition().y);
    to->update(1);
    runToEnd(to->reverse(), m);
    EXPECT_NEAR(50, m->getPosition().x, 1e-3);
    EXPECT_NEAR(50, m->getPosition().y, 1e-3);
}

// Two blinks give slices of 0.5. Within a slice the node is visible only when the remainder
// exceeds 0.25, so t 0.25 is still hidden, 0.3 is visible, and 0.5 opens a new slice hidden.
TEST_F(PropertyActionTest, BlinkHidesInTheFirstHalfOfEachSliceAndRestores)
{
    CCNode* n = node();
    CCBlink* blink = CCBlink::create(1, 2);
    blink->startWithTarget(n);
    struct Sample
    {
        float t;
        bool visible;
    } samples[] = {{0, false}, {0.25f, false}, {0.3f, true}, {0.49f, true}, {0.5f, false},
                   {0.6f, false}, {0.75f, false}, {0.8f, true}, {0.99f, true}};
    for (const Sample& s : samples)
    {
        blink->update(s.t);
        EXPECT_EQ(s.visible, n->isVisible()) << "t " << s.t;
    }
    blink->stop();
    EXPECT_TRUE(n->isVisible());

    // Frame by frame: the frame at progress 1 leaves visibility to the stop.
    for (unsigned int times : {0u, 2u, 3u})
    {
        // Stop must restore what was there before, so a node that began hidden has to end hidden
        // too. The zero count is covered because it has no slice length to divide by.
        for (bool before : {true, false})
        {
            CCNode* m = node();
            m->setVisible(before);
            CCBlink* b = CCBlink::create(1, times);
            b->startWithTarget(m);
            b->step(0);
            EXPECT_FALSE(m->isVisible()) << "every blink starts hidden";
            while (!b->isDone())
                b->step(0.1f);
            b->stop();
            EXPECT_EQ(before, m->isVisible()) << "times " << times;
        }
    }
}

TEST_F(PropertyActionTest, FadesAndTints)
{
    CCNodeRGBA* n = node();
    CCFadeIn* in = CCFadeIn::create(1);
    in->startWithTarget(n);
    in->update(0.5f);
    // 127.5 is cut to 127, not rounded; the same holds for 191.25 below and for the tints.
    EXPECT_EQ(127, n->getOpacity());
    CCActionInterval* out = in->reverse();
    ASSERT_NE(nullptr, dynamic_cast<CCFadeOut*>(out));
    out->startWithTarget(n);
    out->update(0.25f);
    EXPECT_EQ(191, n->getOpacity());
    ASSERT_NE(nullptr, dynamic_cast<CCFadeIn*>(out->reverse()));

    n->setOpacity(200);
    CCFadeTo* fadeTo = CCFadeTo::create(1, 100);
    fadeTo->startWithTarget(n);
    fadeTo->update(0.5f);
    EXPECT_EQ(150, n->getOpacity());

    n->setColor(ccc3(0, 100, 255));
    CCTintTo* tintTo = CCTintTo::create(1, 255, 50, 0);
    tintTo->startWithTarget(n);
    tintTo->update(0.5f);
    EXPECT_EQ(127, n->getColor().r);
    EXPECT_EQ(75, n->getColor().g);
    EXPECT_EQ(127, n->getColor().b);
}

// The sum is limited to 0 to 255 before it is stored in a byte. From 200 with +100, the half-way
// value 250 fits, but the end 300 must become 255.
TEST_F(PropertyActionTest, TintByStopsChannelsAtTheirEnds)
{
    struct Case
    {
        GLubyte from;
        // Signed and wider than a byte, so a change can cover the full range in either direction.
        GLshort delta;
        GLubyte half, end;
    } cases[] = {
        {200, 100, 250, 255}, // would wrap to 44
        {50, -100, 0, 0},     // would wrap to 206
        {10, 20, 20, 30},
        {255, -255, 127, 0},
    };
    for (const Case& c : cases)
    {
        CCNodeRGBA* n = node();
        // Red and green share the case's value, while blue has a change of 0 and must stay 7
        // throughout.
        n->setColor(ccc3(c.from, c.from, 7));
        CCTintBy* tint = CCTintBy::create(1, c.delta, c.delta, 0);
        tint->startWithTarget(n);
        tint->update(0.5f);
        EXPECT_EQ(c.half, n->getColor().r) << int(c.from) << " + " << c.delta;
        tint->update(1);
        EXPECT_EQ(c.end, n->getColor().r) << int(c.from) << " + " << c.delta;
        EXPECT_EQ(c.end, n->getColor().g);
        EXPECT_EQ(7, n->getColor().b);
    }

    CCNodeRGBA* n = node();
    n->setColor(ccc3(100, 100, 100));
    CCTintBy* tint = CCTintBy::create(1, 50, -30, 0);
    runToEnd(tint, n);
    // Undoing works exactly here because no channel reaches a limit. After clamping it would not:
    // 200 + 100 ends at 255, and taking 100 off leaves 155.
    runToEnd(tint->reverse(), n);
    EXPECT_EQ(100, n->getColor().r);
    EXPECT_EQ(100, n->getColor().g);
}

TEST_F(PropertyActionTest, ColourActionsLeaveNodesWithoutColourAlone)
{
    std::vector<CCActionInterval*> actions = {CCFadeIn::create(1), CCFadeOut::create(1), CCFadeTo::create(1, 9),
                                              CCTintTo::create(1, 1, 2, 3), CCTintBy::create(1, 1, 2, 3)};
    for (CCActionInterval* a : actions)
    {
        CCNode* n = plainNode();
        a->startWithTarget(n);
        int frames = 0;
        while (!a->isDone())
        {
            a->step(0.25f);
            ++frames;
        }
        // With nothing to colour, the action must still keep time: one step at elapsed 0 and four
        // of 0.25.
        EXPECT_EQ(5, frames) << typeid(*a).name();
        a->stop();
    }
}

TEST_F(PropertyActionTest, CopiesRunLikeTheirOriginals)
{
    ccBezierConfig curve;
    curve.controlPoint_1 = CCPoint(5, 30);
    curve.controlPoint_2 = CCPoint(25, -10);
    curve.endPosition = CCPoint(40, 4);

    std::vector<CCActionInterval*> actions = {
        CCMoveBy::create(1, CCPoint(3, 4)),      CCMoveTo::create(1, CCPoint(-7, 9)),
        CCRotateTo::create(1, 200, -30),         CCRotateBy::create(1, 45, 10),
        CCScaleTo::create(1, 2, 3),              CCScaleBy::create(1, 0.5f, 4),
        CCSkewTo::create(1, 20, -40),            CCSkewBy::create(1, 15, 25),
        CCJumpBy::create(1, CCPoint(10, 0), 5, 2), CCJumpTo::create(1, CCPoint(8, 8), 3, 1),
        CCBezierBy::create(1, curve),            CCBezierTo::create(1, curve),
        CCBlink::create(1, 3),                   CCFadeTo::create(1, 60),
        CCTintTo::create(1, 10, 20, 30),         CCTintBy::create(1, -40, 40, 5),
    };
    for (CCActionInterval* original : actions)
    {
        original->setTag(4);
        CCActionInterval* copy = static_cast<CCActionInterval*>(original->copy());
        // A copy arrives with a reference owned by the caller, which is handed to the pool like
        // those of the originals.
        copy->autorelease();
        EXPECT_EQ(typeid(*original), typeid(*copy));
        EXPECT_EQ(4, copy->getTag());
        // The copy is taken before the original starts, and it must not have a target until it is
        // started itself.
        EXPECT_EQ(nullptr, copy->getTarget());

        CCNodeRGBA* a = node(1, 2);
        CCNodeRGBA* b = node(1, 2);
        // Both nodes get the same values away from the defaults, so a copy that lost a setting or
        // handles its start differently ends up in another state.
        for (CCNodeRGBA* n : {a, b})
        {
            n->setRotation(300);
            n->setSkewX(100);
            n->setScale(1.5f);
            n->setColor(ccc3(90, 90, 90));
        }
        a->setVisible(false);
        b->setVisible(false);
        original->startWithTarget(a);
        copy->startWithTarget(b);
        for (float t : {0.0f, 0.4f, 1.0f})
        {
            original->update(t);
            copy->update(t);
            const char* name = typeid(*original).name();
            // Exact comparison is right even for floats, because both actions do the same
            // arithmetic on the same inputs.
            EXPECT_EQ(a->getPosition().x, b->getPosition().x) << name;
            EXPECT_EQ(a->getPosition().y, b->getPosition().y) << name;
            EXPECT_EQ(a->getRotationX(), b->getRotationX()) << name;
            EXPECT_EQ(a->getRotationY(), b->getRotationY()) << name;
            EXPECT_EQ(a->getScaleX(), b->getScaleX()) << name;
            EXPECT_EQ(a->getScaleY(), b->getScaleY()) << name;
            EXPECT_EQ(a->getSkewX(), b->getSkewX()) << name;
            EXPECT_EQ(a->getSkewY(), b->getSkewY()) << name;
            EXPECT_EQ(a->isVisible(), b->isVisible()) << name;
            EXPECT_EQ(a->getOpacity(), b->getOpacity()) << name;
            EXPECT_EQ(a->getColor().r, b->getColor().r) << name;
            EXPECT_EQ(a->getColor().g, b->getColor().g) << name;
        }
    }

    // Absolute changes of these kinds have no reverse.
    EXPECT_EQ(nullptr, CCRotateTo::create(1, 5)->reverse());
    // The caller gets null rather than an empty action, so it must check before running the
    // result. Move-to and Bezier-to differ: they can be reversed after a run.
    EXPECT_EQ(nullptr, CCScaleTo::create(1, 5)->reverse());
    EXPECT_EQ(nullptr, CCSkewTo::create(1, 5, 5)->reverse());
    EXPECT_EQ(nullptr, CCFadeTo::create(1, 5)->reverse());
    EXPECT_EQ(nullptr, CCTintTo::create(1, 5, 5, 5)->reverse());
}

} // namespace
