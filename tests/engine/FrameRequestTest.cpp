// What asks the frame timer for a frame: changes to what nodes show (and not
// setters that change nothing, or state nobody sees), running actions and
// scheduled callbacks (and not an idle action manager); and the director's
// frames, drawn only on request.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CCCamera.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "TextureTestSupport.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "misc_nodes/CCProgressTimer.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCFrameRequest.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;

namespace {

class FrameRequestTest : public velmora::test::TextureGLTest
{
protected:
    void TearDown() override
    {
        // Nodes and textures made in a test are autoreleased. Popping the pool here releases them
        // before the base class takes down what it set up.
        CCPoolManager::sharedPoolManager()->pop();
        TextureGLTest::TearDown();
    }

    static CCTexture2D* texture()
    {
        // 16 by 16 pixels of four bytes each, 1024 bytes in all, matching the RGBA8888 format
        // named below.
        const velmora::test::Bytes pixels(16 * 16 * 4, 200);
        CCTexture2D* tex = new CCTexture2D();
        tex->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSize(16, 16));
        // The pool takes over the creator's reference, so whoever wants to keep the texture must
        // retain it.
        tex->autorelease();
        return tex;
    }
};

// A sprite in a colour layer, both as made, and what a change does.
struct Nodes {
    // Neither pointer owns its node: the pool holds both, and the layer also holds the sprite as
    // its child.
    CCLayerColor* layer;
    CCSprite* sprite;
};

TEST_F(FrameRequestTest, ChangesToWhatNodesShowAskForAFrameAndTheRestDoNot)
{
    struct Case {
        const char* what;
        std::function<void(Nodes&)> change;
        bool asks;
    };
    // The cases marked false either set the value a new node already has, such as the white tint,
    // or set something that is not drawn, such as the tag.
    const std::vector<Case> cases = {
        {"moved", [](Nodes& n) { n.sprite->setPosition(CCPoint(3, 4)); }, true},
        {"moved to where it is", [](Nodes& n) { n.sprite->setPosition(CCPoint(0, 0)); }, false},
        {"scaled", [](Nodes& n) { n.sprite->setScaleY(2); }, true},
        {"rotated", [](Nodes& n) { n.sprite->setRotation(30); }, true},
        {"skewed", [](Nodes& n) { n.sprite->setSkewX(10); }, true},
        {"anchor moved", [](Nodes& n) { n.sprite->setAnchorPoint(CCPoint(0, 0)); }, true},
        {"hidden", [](Nodes& n) { n.sprite->setVisible(false); }, true},
        {"shown while shown", [](Nodes& n) { n.sprite->setVisible(true); }, false},
        {"z order", [](Nodes& n) { n.sprite->setZOrder(4); }, true},
        {"child added", [](Nodes& n) { n.sprite->addChild(CCNode::create()); }, true},
        {"removed", [](Nodes& n) { n.sprite->removeFromParent(); }, true},
        {"tinted", [](Nodes& n) { n.sprite->setColor(ccc3(10, 20, 30)); }, true},
        {"tinted white again", [](Nodes& n) { n.sprite->setColor(ccWHITE); }, false},
        {"faded", [](Nodes& n) { n.sprite->setOpacity(100); }, true},
        {"layer recoloured", [](Nodes& n) { n.layer->setColor(ccc3(1, 2, 3)); }, true},
        {"layer resized", [](Nodes& n) { n.layer->setContentSize(CCSize(5, 5)); }, true},
        {"flipped", [](Nodes& n) { n.sprite->setFlipX(true); }, true},
        {"texture rectangle", [](Nodes& n) { n.sprite->setTextureRect(CCRect(0, 0, 8, 8)); }, true},
        {"texture", [](Nodes& n) { n.sprite->setTexture(texture()); }, true},
        {"blending", [](Nodes& n) { n.sprite->setBlendFunc(ccBlendFunc{GL_ONE, GL_ZERO}); }, true},
        {"camera", [](Nodes& n) { n.sprite->getCamera()->setEyeXYZ(0, 0, 5); }, true},
        {"tag", [](Nodes& n) { n.sprite->setTag(7); }, false},
        {"user data", [](Nodes& n) { n.sprite->setUserData(&n); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so a change such as hiding the sprite cannot affect the cases
        // after it.
        Nodes nodes;
        nodes.layer = CCLayerColor::create(ccc4(0, 0, 255, 255), 20, 20);
        nodes.sprite = CCSprite::createWithTexture(texture());
        nodes.sprite->setPosition(CCPoint(0, 0));
        nodes.layer->addChild(nodes.sprite);
        // Building the nodes asks for frames too. Taking the request clears it, so what is read
        // after the change comes from the change alone.
        ccTakeFrameRequest();

        c.change(nodes);
        EXPECT_EQ(c.asks, ccTakeFrameRequest());
    }
}

TEST_F(FrameRequestTest, AProgressBarAsksWhenItsProgressChanges)
{
    CCProgressTimer* bar = CCProgressTimer::create(CCSprite::createWithTexture(texture()));
    bar->setType(kCCProgressTimerTypeBar);
    // Gives the bar a known value, so that setting 10 again below changes nothing while 60 does.
    bar->setPercentage(10);
    ccTakeFrameRequest();
    bar->setPercentage(10);
    EXPECT_FALSE(ccTakeFrameRequest());
    bar->setPercentage(60);
    EXPECT_TRUE(ccTakeFrameRequest());
    bar->setMidpoint(CCPoint(0, 0.5f));
    EXPECT_TRUE(ccTakeFrameRequest());
}

// Counts the calls of a selector.
class Callee : public CCObject
{
public:
    // Called through the timed selector, while update below is called through the per-frame
    // schedule; separate counters keep the two routes apart.
    void call(float) { ++calls; }
    void update(float) override { ++updates; }
    int calls = 0;
    int updates = 0;
};

TEST_F(FrameRequestTest, TheSchedulerAsksWhenSomethingRunsAndAnIdleActionManagerDoesNot)
{
    CCScheduler* scheduler = new CCScheduler();
    CCActionManager* actions = new CCActionManager();
    // The action manager is itself a per-frame target, called on each tick even with no actions.
    // If that call alone counted as something running, an idle program would draw all the time.
    scheduler->scheduleUpdateForTarget(actions, kCCPrioritySystem, false);
    ccTakeFrameRequest();

    // Nothing to run.
    scheduler->update(0.1f);
    EXPECT_FALSE(ccTakeFrameRequest());

    // An action asks on every step, until it is done.
    CCNode* node = CCNode::create();
    actions->addAction(CCMoveBy::create(0.25f, CCPoint(10, 0)), node, false);
    ccTakeFrameRequest();
    // The first step only starts the action at 0, so the elapsed times are 0, 0.1, 0.2 and 0.3.
    // The fourth passes the 0.25 duration and ends it, and that last step must still ask for a
    // frame.
    for (int i = 0; i < 4; ++i) {
        scheduler->update(0.1f);
        EXPECT_TRUE(ccTakeFrameRequest()) << i;
    }
    EXPECT_EQ(0u, actions->numberOfRunningActionsInTarget(node));
    scheduler->update(0.1f);
    EXPECT_FALSE(ccTakeFrameRequest());

    // A selector asks when it is called, not between its calls.
    Callee* callee = new Callee();
    // The timer starts the same way: its first tick sets the elapsed time to 0, and the calls come
    // once 0.25 is passed. That is at index 3, and after a restart from 0 at index 6.
    scheduler->scheduleSelector(schedule_selector(Callee::call), callee, 0.25f, false);
    std::vector<bool> asked;
    for (int i = 0; i < 7; ++i) {
        scheduler->update(0.1f);
        asked.push_back(ccTakeFrameRequest());
    }
    EXPECT_EQ(2, callee->calls);
    EXPECT_EQ((std::vector<bool>{false, false, false, true, false, false, true}), asked);
    // Removes the timer, so the request checked next can come from the per-frame update alone.
    scheduler->unscheduleAllForTarget(callee);

    // A per-frame update asks every frame.
    scheduler->scheduleUpdateForTarget(callee, 0, false);
    scheduler->update(0.1f);
    EXPECT_TRUE(ccTakeFrameRequest());
    EXPECT_EQ(1, callee->updates);

    // Unscheduled before the releases, so the scheduler keeps no entry for an object that is about
    // to go.
    scheduler->unscheduleAll();
    callee->release();
    actions->release();
    scheduler->release();
}

TEST_F(FrameRequestTest, TheDirectorsTimerFramesDrawOnlyOnRequest)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->setWinSizeInPoints(CCSize(64, 64));
    director->runWithScene(CCScene::create());
    // The director is shared by the whole process, so its counters are read as a starting point
    // and later compared by difference.
    const unsigned int total = director->getTotalFrames();
    const unsigned int drawn = director->getDrawnFrames();

    // The scene switch draws; then nothing asks.
    director->mainLoop();
    director->mainLoop();
    director->mainLoop();
    // The total counts each pass of the loop, drawn or not: three passes, one of them drawn.
    EXPECT_EQ(total + 3, director->getTotalFrames());
    EXPECT_EQ(drawn + 1, director->getDrawnFrames());

    ccRequestFrame();
    director->mainLoop();
    EXPECT_EQ(drawn + 2, director->getDrawnFrames());
    // A frame asked for by name always draws.
    director->drawScene();
    EXPECT_EQ(drawn + 3, director->getDrawnFrames());
    // Three idle or switching passes, one requested and one direct draw make five.
    EXPECT_EQ(total + 5, director->getTotalFrames());

    // Ending takes effect on the next pass of the loop, so one more is run here to carry out the
    // cleanup within this test.
    director->end();
    director->mainLoop();
}

}  // namespace
