/*
 * Drives engine actions by hand: a test binds an action with startWithTarget, feeds it frame times
 * through step, reads the result from the target node and unbinds it with stop. No scheduler is
 * involved, so the frame times are exactly those in the test. Nodes come from the fixture's
 * node(), which keeps ownership, while actions are mostly autoreleased. The window size in the
 * shared director is global state that the follow test sets and TearDown puts back.
 */
#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "TrackedObject.h"
#include "actions/CCAction.h"
#include "base_nodes/CCNode.h"

#include "actions/CCActionInterval.h"

using namespace cocos2d;

namespace {

// Releases the nodes of a test after everything else let go of them.
class ActionTest : public EngineObjectTest
{
protected:
    void TearDown() override
    {
        CCDirector::sharedDirector()->setWinSizeInPoints(CCSizeZero);
        // Autoreleased sets and actions may still hold the nodes.
        CCPoolManager::purgePoolManager();
        for (CCNode* n : m_nodes)
        {
            n->release();
        }
        EngineObjectTest::TearDown();
    }

    CCNode* node(float x = 0, float y = 0)
    {
        // The vector holds the creation reference, so tests use the returned node freely but must
        // not release it themselves.
        m_nodes.push_back(new CCNode());
        m_nodes.back()->setPosition(CCPoint(x, y));
        return m_nodes.back();
    }

    std::vector<CCNode*> m_nodes;
};

TEST_F(ActionTest, BindingAndCopies)
{
    CCAction* action = CCAction::create();
    EXPECT_EQ(kCCActionTagInvalid, action->getTag());
    EXPECT_EQ(nullptr, action->getTarget());
    EXPECT_EQ(nullptr, action->getOriginalTarget());
    EXPECT_TRUE(action->isDone());
    EXPECT_STREQ("<CCAction | Tag = -1>", action->description());

    CCNode* n = node();
    action->setTag(7);
    action->startWithTarget(n);
    EXPECT_EQ(n, action->getTarget());
    action->stop();
    EXPECT_EQ(nullptr, action->getTarget());
    EXPECT_EQ(n, action->getOriginalTarget());

    // Copies keep tag and parameters, not the binding, and keep their class.
    CCAction* copy = static_cast<CCAction*>(action->copy());
    EXPECT_EQ(7, copy->getTag());
    EXPECT_EQ(nullptr, copy->getOriginalTarget());
    // copy() hands its caller the one reference and does not autorelease, which is why each copy
    // in these tests is released by hand.
    EXPECT_EQ(1u, copy->retainCount());
    copy->release();

    CCFiniteTimeAction finite;
    finite.setDuration(2.5f);
    finite.setTag(3);
    CCObject* finiteCopy = finite.copy();
    // The dynamic cast fails if copy() built a plain CCAction, which a static cast would hide.
    CCFiniteTimeAction* asFinite = dynamic_cast<CCFiniteTimeAction*>(finiteCopy);
    ASSERT_NE(nullptr, asFinite);
    EXPECT_EQ(2.5f, asFinite->getDuration());
    EXPECT_EQ(3, asFinite->getTag());
    EXPECT_EQ(nullptr, asFinite->reverse());
    finiteCopy->release();
}

struct FollowCase
{
    const char* name;
    CCRect boundary;
    CCPoint followed;
    CCPoint expected; // where the target ends up; it starts at (-1, -1)
};

TEST_F(ActionTest, FollowCentresTheFollowedNodeWithinTheBoundary)
{
    // Half of this screen is (240, 160), the point where the followed node should appear. The
    // expected positions below depend on it.
    CCDirector::sharedDirector()->setWinSizeInPoints(CCSize(480, 320));
    // Unbounded, the target goes to half the screen minus the followed position: (240 - 100, 160 -
    // 50) = (140, 110). A 1000 x 1000 boundary limits x to -520..0 and y to -680..0, since 480 -
    // 1000 = -520 and 320 - 1000 = -680. A boundary narrower than the screen is centred on that
    // axis: (480 - 400) / 2 = 40.
    const FollowCase cases[] = {
        {"no boundary", CCRectZero, CCPoint(100, 50), CCPoint(140, 110)},
        {"no boundary, far away", CCRectZero, CCPoint(2000, -300), CCPoint(-1760, 460)},
        {"boundary the screen's size", CCRect(0, 0, 480, 320), CCPoint(100, 50), CCPoint(-1, -1)},
        {"narrower than the screen", CCRect(0, 0, 400, 1000), CCPoint(100, 50), CCPoint(40, 0)},
        {"narrower, followed far right", CCRect(0, 0, 400, 1000), CCPoint(900, 600), CCPoint(40, -440)},
        {"large, clamped", CCRect(0, 0, 1000, 1000), CCPoint(100, 50), CCPoint(0, 0)},
        {"large, inside", CCRect(0, 0, 1000, 1000), CCPoint(700, 600), CCPoint(-460, -440)},
        {"large, past the far corner", CCRect(0, 0, 1000, 1000), CCPoint(5000, 5000), CCPoint(-520, -680)},
    };
    for (const FollowCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* followed = node(c.followed.x, c.followed.y);
        // Starting at (-1, -1) tells a target that was never moved from one that was clamped to
        // (0, 0).
        CCNode* layer = node(-1, -1);

        CCFollow* follow = CCFollow::create(followed, c.boundary);
        ASSERT_NE(nullptr, follow);
        EXPECT_EQ(!c.boundary.equals(CCRectZero), follow->isBoundarySet());
        follow->startWithTarget(layer);
        // One short step reaches the final position, because following does not ease towards it
        // over time.
        follow->step(0.016f);
        EXPECT_FLOAT_EQ(c.expected.x, layer->getPosition().x);
        EXPECT_FLOAT_EQ(c.expected.y, layer->getPosition().y);

        // A copy carries the same boundary and follows the same node.
        CCFollow* copy = static_cast<CCFollow*>(follow->copy());
        CCNode* other = node(-1, -1);
        copy->startWithTarget(other);
        copy->step(0.016f);
        EXPECT_TRUE(other->getPosition().equals(layer->getPosition()));
        copy->stop();
        EXPECT_EQ(nullptr, copy->getTarget());
        copy->release();

        follow->stop();
    }
}

TEST_F(ActionTest, FollowIsDoneWhileTheFollowedNodeIsNotRunning)
{
    CCNode* followed = node();
    unsigned int before = followed->retainCount();
    CCFollow* follow = CCFollow::create(followed);
    EXPECT_EQ(before + 1, followed->retainCount());
    EXPECT_TRUE(follow->isDone());
    // Calling onEnter directly marks the node as running without putting it into a scene.
    followed->onEnter();
    EXPECT_FALSE(follow->isDone());
    followed->onExit();
    EXPECT_TRUE(follow->isDone());
}

TEST_F(ActionTest, SpeedScalesTheInnerActionsTime)
{
    CCNode* n = node();
    // Each frame of 0.125 s counts as 0.25 s for the inner action. After the clock-starting step,
    // three frames give 0.75 s and the fourth gives exactly 1 s. These fractions are exact in
    // binary, so rounding cannot shift the end by a frame.
    CCSpeed* fast = CCSpeed::create(CCActionInterval::create(1.0f), 2.0f);
    fast->startWithTarget(n);
    fast->step(0.125f); // the first step only starts the clock
    for (int i = 0; i < 3; ++i)
    {
        fast->step(0.125f);
    }
    EXPECT_FALSE(fast->isDone());
    fast->step(0.125f); // 0.5 s of frames after the first one
    EXPECT_TRUE(fast->isDone());
    fast->stop();
    EXPECT_EQ(nullptr, fast->getTarget());
    EXPECT_EQ(nullptr, fast->getInnerAction()->getTarget());

    // At speed 0 the inner action receives 100 steps of 0 s and never gets nearer to its end.
    CCSpeed* still = CCSpeed::create(CCActionInterval::create(1.0f), 0.0f);
    still->startWithTarget(n);
    for (int i = 0; i < 100; ++i)
    {
        still->step(1.0f);
    }
    EXPECT_FALSE(still->isDone());

    // No reverse inside, no reverse outside.
    EXPECT_EQ(nullptr, fast->reverse());

    // The inner action is copied too, so the two speed actions do not share one clock.
    CCSpeed* copy = static_cast<CCSpeed*>(fast->copy());
    EXPECT_EQ(2.0f, copy->getSpeed());
    EXPECT_NE(fast->getInnerAction(), copy->getInnerAction());
    EXPECT_EQ(1.0f, copy->getInnerAction()->getDuration());
    copy->release();
}

} // namespace
