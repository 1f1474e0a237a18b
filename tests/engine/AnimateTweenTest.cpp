// Frame animation on sprites and tweens of named properties.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLContext.h"
#include "TrackedObject.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionTween.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"

using namespace cocos2d;

namespace {

// Frame i of a test animation is the 10 x 10 rectangle at x = 10 i.
int frameIndex(CCSpriteFrame* f)
{
    // The index is coded in the rectangle, so frames can be told apart without a texture.
    return (int)(f->getRect().origin.x / 10);
}

// A sprite that logs the index of every frame it is given.
class FrameLoggingSprite : public CCSprite
{
public:
    static FrameLoggingSprite* create()
    {
        // The new sprite belongs to the autorelease pool, and the purge in TearDown destroys it.
        FrameLoggingSprite* s = new FrameLoggingSprite();
        s->init();
        s->autorelease();
        return s;
    }
    // Logs first and then passes the frame on, so the sprite really changes. That keeps shown, the
    // history, and current(), the state read back from the sprite, independent of each other.
    void setDisplayFrame(CCSpriteFrame* f) override
    {
        shown.push_back(frameIndex(f));
        CCSprite::setDisplayFrame(f);
    }
    int current() { return (int)(getTextureRect().origin.x / 10); }

    std::vector<int> shown;
};

// A node with a tweenable property that logs what it receives.
class TweenTarget : public CCNode, public CCActionTweenDelegate
{
public:
    void updateTweenAction(float value, const char* key) override
    {
        values.push_back(value);
        // Storing a std::string copies the characters, so the log does not depend on how long the
        // tween's key lives.
        keys.push_back(key);
    }
    std::vector<float> values;
    std::vector<std::string> keys;
};

// Sprites need a GL context, which the fixture owns as a member. Members are destroyed after
// TearDown, so the context still exists while TearDown lets go of sprites and shaders.
class AnimateTweenTest : public EngineObjectTest
{
protected:
    void SetUp() override
    {
        EngineObjectTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a context.
        ASSERT_TRUE(gl.valid());
    }
    void TearDown() override
    {
        // The pool goes first, because autoreleased sprites may still hold shader programs from
        // the cache purged next.
        CCPoolManager::purgePoolManager();
        CCShaderCache::purgeSharedShaderCache();
        EngineObjectTest::TearDown();
    }

    // Frames 0, 1, ... with the given delay units each.
    static CCAnimation* animation(std::vector<float> units, float delayPerUnit, unsigned int loops)
    {
        CCArray* frames = CCArray::create();
        for (size_t i = 0; i < units.size(); ++i)
        {
            CCAnimationFrame* f = new CCAnimationFrame();
            // The null texture is enough here: the tests look at rectangles and delay units, not
            // at pixels.
            f->initWithSpriteFrame(CCSpriteFrame::createWithTexture(nullptr, CCRect(10.0f * i, 0, 10, 10)), units[i], nullptr);
            f->autorelease();
            frames->addObject(f);
        }
        return CCAnimation::create(frames, delayPerUnit, loops);
    }

    velmora::test::GLContext gl{16, 16};
};

TEST_F(AnimateTweenTest, SplitTimesAreTheShareOfTheFramesBefore)
{
    // There are 8 units of 0.1 s, so one loop lasts 0.8 s. The last frame comes after 1 + 1 + 2
    // units and starts at 4 / 8 = 0.5 of the loop.
    CCAnimate* once = CCAnimate::create(animation({1, 1, 2, 4}, 0.1f, 1));
    ASSERT_NE(nullptr, once);
    EXPECT_FLOAT_EQ(0.8f, once->getDuration());
    const std::vector<float>& split = once->getSplitTimes();
    ASSERT_EQ(4u, split.size());
    const float expected[] = {0, 0.125f, 0.25f, 0.5f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(expected[i], split[i]) << "frame " << i;

    EXPECT_FLOAT_EQ(1.6f, CCAnimate::create(animation({1, 1, 2, 4}, 0.1f, 2))->getDuration());
    EXPECT_EQ(nullptr, CCAnimate::create(nullptr));

    // With no time per unit the shares still follow the units.
    CCAnimate* still = CCAnimate::create(animation({1, 3}, 0, 1));
    // One of the 4 units lies before the second frame. Shares worked out from seconds would be 0 /
    // 0 here.
    EXPECT_FLOAT_EQ(0.25f, still->getSplitTimes()[1]);
}

TEST_F(AnimateTweenTest, FramesAreShownWhenDueLoopAfterLoop)
{
    FrameLoggingSprite* sprite = FrameLoggingSprite::create();
    CCAnimate* anim = CCAnimate::create(animation({1, 1, 2, 4}, 0.1f, 2));
    anim->startWithTarget(sprite);

    // The time t spans both loops, so t * 2 gives the loop in its whole part and the place in the
    // loop in its fraction. For t = 0.3 that is 0.6, past the split times 0.25 and 0.5, so frames
    // 2 and 3 are due. The rows must run in this order, because the action remembers which frames
    // it has already shown.
    struct Step
    {
        float t;
        std::vector<int> shown;
    } steps[] = {
        {0.0f, {0}},
        {0.05f, {}},        // 0.1 of the first loop: nothing new
        {0.1f, {1}},        // 0.2
        {0.3f, {2, 3}},     // 0.6: two frames due, set in order
        {0.45f, {}},
        {0.5f, {0}},        // the second loop starts over
        {0.7f, {1, 2}},     // 0.4 of the second loop
        {1.0f, {3}},        // the end runs the last loop out
    };
    for (const Step& s : steps)
    {
        // Emptied before each update, so a row lists just the frames which that one call set.
        sprite->shown.clear();
        anim->update(s.t);
        EXPECT_EQ(s.shown, sprite->shown) << "t " << s.t;
    }
    EXPECT_EQ(3, sprite->current());
}

TEST_F(AnimateTweenTest, OriginalFrameComesBackOnlyWhenAsked)
{
    for (bool restore : {true, false})
    {
        for (float stopAt : {0.5f, 1.0f})
        {
            CCSprite* sprite = CCSprite::create();
            // Index 99 belongs to no frame of the animation, so finding it later proves that the
            // original came back.
            sprite->setTextureRect(CCRect(990, 0, 10, 10));
            CCAnimation* a = animation({1, 1, 1}, 0.1f, 1);
            a->setRestoreOriginalFrame(restore);
            CCAnimate* anim = CCAnimate::create(a);
            anim->startWithTarget(sprite);
            anim->update(stopAt);
            // Stopping is what restores the frame, not reaching the end, so a stop halfway through
            // restores it as well. Without restoring, t = 0.5 lies between the splits 1/3 and 2/3
            // and leaves frame 1, while t = 1 leaves frame 2.
            anim->stop();
            int expected = restore ? 99 : (stopAt == 1.0f ? 2 : 1);
            EXPECT_EQ(expected, (int)(sprite->getTextureRect().origin.x / 10))
                << "restore " << restore << " stop at " << stopAt;
        }
    }
}

TEST_F(AnimateTweenTest, ReverseShowsTheFramesBackwardsWithTheirOwnDelays)
{
    CCAnimation* a = animation({1, 2, 3}, 0.5f, 2);
    a->setRestoreOriginalFrame(true);
    CCAnimate* back = static_cast<CCAnimate*>(CCAnimate::create(a)->reverse());
    ASSERT_NE(nullptr, back);
    CCAnimation* r = back->getAnimation();
    EXPECT_EQ(2u, r->getLoops());
    EXPECT_FLOAT_EQ(0.5f, r->getDelayPerUnit());
    EXPECT_TRUE(r->getRestoreOriginalFrame());
    ASSERT_EQ(3u, r->getFrames()->count());
    for (unsigned int i = 0; i < 3; ++i)
    {
        CCAnimationFrame* f = static_cast<CCAnimationFrame*>(r->getFrames()->objectAtIndex(i));
        EXPECT_EQ(2 - (int)i, frameIndex(f->getSpriteFrame()));
        EXPECT_FLOAT_EQ(3.0f - i, f->getDelayUnits());
        EXPECT_NE(a->getFrames()->objectAtIndex(2 - i), f) << "frames are copies";
    }
    // The reversed units are 3, 2, 1, so the second frame starts at 3 / 6. The duration is 6 units
    // * 0.5 s * 2 loops = 6 s.
    EXPECT_FLOAT_EQ(0.5f, back->getSplitTimes()[1]);
    EXPECT_FLOAT_EQ(6.0f, back->getDuration());

    // A copy plays the same frames at the same times.
    CCAnimate* copy = static_cast<CCAnimate*>(back->copy());
    copy->autorelease();
    EXPECT_EQ(back->getSplitTimes(), copy->getSplitTimes());
    FrameLoggingSprite* sprite = FrameLoggingSprite::create();
    copy->startWithTarget(sprite);
    // With two loops, 0.49 is 0.98 of the first one, past the splits 0, 0.5 and 5/6. The second
    // loop would begin at 0.5 and log frame 2 again.
    copy->update(0.49f);
    EXPECT_EQ((std::vector<int>{2, 1, 0}), sprite->shown);
}

TEST_F(AnimateTweenTest, AnimateOnANodeThatIsNotASpriteDoesNothing)
{
    CCNode* n = new CCNode();
    CCAnimation* a = animation({1, 1}, 0.25f, 1);
    // Asks for restoring on purpose: start and stop must cope with a target that has no frame to
    // save or put back.
    a->setRestoreOriginalFrame(true);
    CCAnimate* anim = CCAnimate::create(a);
    anim->startWithTarget(n);
    int frames = 0;
    do
    {
        // Two units of 0.25 s last 0.5 s. The first step only starts the clock, so the steps reach
        // 0, 0.25 and 0.5 s, three in all.
        anim->step(0.25f);
        ++frames;
    } while (!anim->isDone());
    anim->stop();
    EXPECT_EQ(3, frames);
    n->release();
}

TEST_F(AnimateTweenTest, TweenSendsValuesWithTheKey)
{
    TweenTarget* target = new TweenTarget();
    // Of the five steps of 0.25 s the first counts as zero, so they land on 0, 0.25, 0.5, 0.75 and
    // 1 of the way from 0 to 10.
    CCActionTween* tween = CCActionTween::create(1, "sliderXPosition", 0, 10);
    tween->startWithTarget(target);
    for (int i = 0; i < 5; ++i)
        tween->step(0.25f);
    EXPECT_TRUE(tween->isDone());
    EXPECT_EQ((std::vector<float>{0, 2.5f, 5, 7.5f, 10}), target->values);
    EXPECT_EQ(std::vector<std::string>(5, "sliderXPosition"), target->keys);

    target->values.clear();
    CCActionInterval* back = tween->reverse();
    back->startWithTarget(target);
    // Calling update directly skips the clock and gives the two ends. The reversed tween starts at
    // 10 and ends at 0, with the same key.
    back->update(0);
    back->update(1);
    EXPECT_EQ((std::vector<float>{10, 0}), target->values);

    CCActionTween* copy = static_cast<CCActionTween*>(tween->copy());
    EXPECT_STREQ("sliderXPosition", copy->getKey());
    target->values.clear();
    copy->startWithTarget(target);
    copy->update(0.5f);
    EXPECT_EQ((std::vector<float>{5}), target->values);
    copy->release();

    // A target that takes no tweens still lets the tween run its time.
    CCNode* plain = new CCNode();
    CCActionTween* idle = CCActionTween::create(0.5f, "zoomScale", 1, 2);
    idle->startWithTarget(plain);
    idle->step(0.25f);
    idle->step(0.25f);
    idle->step(0.25f);
    EXPECT_TRUE(idle->isDone());
    plain->release();
    target->release();
}

} // namespace
