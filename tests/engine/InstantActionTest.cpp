// Show, hide, toggle, place, remove, flip and the call-function family.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "CCDirector.h"
#include "GLContext.h"
#include "TrackedObject.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "base_nodes/CCNodeRGBA.h"
#include "script_support/CCScriptSupport.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;

namespace {

typedef std::vector<std::string> Log;

// The receiver of call-function actions.
class Receiver : public CCObject
{
public:
    void plain() { log.push_back("plain"); }
    void withNode(CCNode* n) { log.push_back(n ? "node " + std::to_string(n->getTag()) : "node null"); }
    // The data pointer must point to a std::string; it is read without a check.
    void withData(CCNode* n, void* d) { log.push_back("data " + std::to_string(n->getTag()) + " " + *static_cast<std::string*>(d)); }
    // Logs the reference count at the time of the call, which shows how many holders the argument
    // has.
    void withObject(CCObject* o) { log.push_back("object " + std::to_string(o ? o->retainCount() : 0)); }
    // Removing with cleanup stops the node's actions while one of them is still running this call.
    // The log entry comes after it, so it also shows that control returned here.
    void removeNode(CCNode* n)
    {
        n->removeFromParentAndCleanup(true);
        log.push_back("removed");
    }

    Log log;
};

// Records the script events of call-function actions.
class RecordingScriptEngine : public CCScriptEngineProtocol
{
public:
    explicit RecordingScriptEngine(Log* log)
        : m_log(log)
    {
    }
    void removeScriptObjectByCCObject(CCObject*) override {}
    // Together with the call event below, this is all that gets logged; the other methods only
    // complete the interface with neutral answers.
    void removeScriptHandler(int nHandler) override { m_log->push_back("remove " + std::to_string(nHandler)); }
    int executeNodeEvent(CCNode*, int) override { return 0; }
    int executeNotificationEvent(CCNotificationCenter*, const char*) override { return 0; }
    int executeCallFuncActionEvent(CCCallFunc*, CCObject* pTarget) override
    {
        // Tells apart an action that hands over its node from one that does not.
        m_log->push_back(pTarget ? "call with node" : "call");
        return 0;
    }
    int executeSchedule(int, float, CCNode*) override { return 0; }
    int executeLayerTouchesEvent(CCLayer*, int, CCSet*) override { return 0; }
    int executeLayerTouchEvent(CCLayer*, int, CCTouch*) override { return 0; }
    int executeLayerKeypadEvent(CCLayer*, int) override { return 0; }
    int executeAccelerometerEvent(CCLayer*, CCAcceleration*) override { return 0; }
    bool handleAssert(bool, const char*) override { return true; }

private:
    Log* m_log;
};

class InstantActionTest : public EngineObjectTest
{
protected:
    // The order matters: running actions are dropped first, then the pool lets go of the
    // autoreleased ones, and only then do the nodes lose the fixture's reference. All of this
    // happens while receiver, a member the actions point to, still exists.
    void TearDown() override
    {
        manager()->removeAllActions();
        CCPoolManager::purgePoolManager();
        for (CCNode* n : m_nodes)
            n->release();
        EngineObjectTest::TearDown();
    }

    // The fixture keeps the reference from new until TearDown, so a test can use the pointer even
    // after the node has left its parent.
    CCNode* node(int tag = 0)
    {
        m_nodes.push_back(new CCNodeRGBA());
        m_nodes.back()->setTag(tag);
        return m_nodes.back();
    }

    static CCActionManager* manager() { return CCDirector::sharedDirector()->getActionManager(); }

    // Starts the action and gives it the frames a runner would.
    static void run(CCFiniteTimeAction* a, CCNode* n, float dt = 0.1f)
    {
        // Drives an action without the manager. An instant action reports done from the start, so
        // the loop must step before it asks; a plain while loop would never let it act. The
        // counter ends an action that never finishes.
        a->startWithTarget(n);
        int frames = 0;
        do
        {
            a->step(dt);
        } while (!a->isDone() && ++frames < 1000);
        a->stop();
    }

    // Retained by the actions; its own first reference is never released.
    Receiver receiver;
    std::vector<CCNode*> m_nodes;
};

TEST_F(InstantActionTest, ShowTakesEffectAtTheNextActionPass)
{
    CCNode* n = node();
    n->setVisible(false);
    CCShow* show = CCShow::create();
    EXPECT_TRUE(show->isDone());
    EXPECT_EQ(0.0f, show->getDuration());
    // The last argument is the paused flag; false lets the action run at the next update.
    manager()->addAction(show, n, false);
    EXPECT_FALSE(n->isVisible()) << "starting an instant action changes nothing yet";
    // One pass both steps the action and removes it, since it is already done.
    manager()->update(1.0f / 30);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(0u, manager()->numberOfRunningActionsInTarget(n));
}

TEST_F(InstantActionTest, VisibilityPlaceAndTheirReverses)
{
    CCNode* n = node();
    run(CCHide::create(), n);
    EXPECT_FALSE(n->isVisible());
    run(CCShow::create(), n);
    EXPECT_TRUE(n->isVisible());
    run(CCToggleVisibility::create(), n);
    EXPECT_FALSE(n->isVisible());

    // Toggling twice in a sequence leaves the node as it was.
    run(CCSequence::create(CCToggleVisibility::create(), CCToggleVisibility::create(), NULL), n);
    // The node was hidden before the sequence, so it is shown and hidden again; if only one toggle
    // had run, it would be visible.
    EXPECT_FALSE(n->isVisible());

    run(CCPlace::create(CCPoint(3, -4)), n);
    EXPECT_FLOAT_EQ(3, n->getPosition().x);
    EXPECT_FLOAT_EQ(-4, n->getPosition().y);

    // Dereferencing the pointer makes typeid give the class of the object itself, not the declared
    // return type.
    EXPECT_EQ(typeid(CCHide), typeid(*CCShow::create()->reverse()));
    EXPECT_EQ(typeid(CCShow), typeid(*CCHide::create()->reverse()));
    EXPECT_EQ(typeid(CCToggleVisibility), typeid(*CCToggleVisibility::create()->reverse()));
    CCFiniteTimeAction* placeBack = CCPlace::create(CCPoint(8, 9))->reverse();
    run(placeBack, n);
    EXPECT_FLOAT_EQ(9, n->getPosition().y) << "a place reverses to itself";

    // Reversing turns the flag around: flip holds false and flipY holds true. The copy holds false
    // as well, so its own reverse further down sets the flag to true.
    CCFlipX* flip = static_cast<CCFlipX*>(CCFlipX::create(true)->reverse());
    CCFlipY* flipY = static_cast<CCFlipY*>(CCFlipY::create(false)->reverse());
    CCFlipX* flipCopy = static_cast<CCFlipX*>(flip->copy());
    // copy() returns a reference that the caller owns, and this passes it to the pool.
    flipCopy->autorelease();
    // Flips on a node that is not a sprite do nothing.
    for (CCFiniteTimeAction* a : {static_cast<CCFiniteTimeAction*>(flip), static_cast<CCFiniteTimeAction*>(flipY)})
        run(a, n);

    // A sprite needs a live GL context, which the checks on plain nodes above do without.
    velmora::test::GLContext gl(16, 16);
    ASSERT_TRUE(gl.valid());
    CCSprite* sprite = CCSprite::create();
    ASSERT_NE(nullptr, sprite);
    // Starts flipped, so that setting the flag to false is a visible change.
    sprite->setFlipX(true);
    run(flip, sprite); // reverse of flip-x true
    EXPECT_FALSE(sprite->isFlipX());
    run(flipY, sprite);
    EXPECT_TRUE(sprite->isFlipY());
    run(flipCopy->reverse(), sprite);
    EXPECT_TRUE(sprite->isFlipX());
    // The sprite and the cached shaders have to go while gl still exists; it is destroyed when
    // this test body ends.
    CCPoolManager::purgePoolManager();
    CCShaderCache::purgeSharedShaderCache();
}

TEST_F(InstantActionTest, CallInASequenceRunsOnceWhenTheFadeEnds)
{
    // The cast holds because node() creates nothing but CCNodeRGBA objects.
    CCNodeRGBA* n = static_cast<CCNodeRGBA*>(node());
    n->init();
    CCSequence* seq = CCSequence::create(CCFadeOut::create(0.3f),
                                         CCCallFunc::create(&receiver, callfunc_selector(Receiver::plain)), NULL);
    manager()->addAction(seq, n, false);
    int frames = 0;
    while (manager()->numberOfRunningActionsInTarget(n) > 0 && frames < 100)
    {
        manager()->update(0.1f);
        ++frames;
        // Ties the call to the fade in every frame: no call while any opacity is left, and exactly
        // one from the frame in which it reaches 0.
        EXPECT_EQ(n->getOpacity() == 0 ? 1u : 0u, receiver.log.size()) << "frame " << frames;
    }
    // The first step of an interval action only sets its clock to 0, so the frames stand at 0,
    // 0.1, 0.2 and 0.3.
    EXPECT_EQ(4, frames);
    EXPECT_EQ((Log{"plain"}), receiver.log);
}

TEST_F(InstantActionTest, CallFunctionFamilyPassesItsArgumentsAndKeepsThemAlive)
{
    CCNode* n = node(5);
    std::string data = "d";
    TrackedObject* object = new TrackedObject(&log, "object");
    // Taken before the actions exist, so the checks below count only the references they add.
    unsigned int receiverRefs = receiver.retainCount();

    std::vector<CCCallFunc*> calls = {
        CCCallFunc::create(&receiver, callfunc_selector(Receiver::plain)),
        CCCallFuncN::create(&receiver, callfuncN_selector(Receiver::withNode)),
        CCCallFuncND::create(&receiver, callfuncND_selector(Receiver::withData), &data),
        CCCallFuncO::create(&receiver, callfuncO_selector(Receiver::withObject), object),
    };
    object->release(); // the action keeps it
    // One reference for each of the four actions.
    EXPECT_EQ(receiverRefs + 4, receiver.retainCount());
    // The tracked object writes to this log when it is destroyed, so an empty log shows that the
    // action still holds it.
    EXPECT_TRUE(log.empty());

    for (CCCallFunc* c : calls)
        run(c, n);
    // "object 1" means that the action is the only holder left after the release above.
    EXPECT_EQ((Log{"plain", "node 5", "data 5 d", "object 1"}), receiver.log);

    // Copies call the same functions with the same arguments and retain too.
    receiver.log.clear();
    for (CCCallFunc* c : calls)
    {
        CCCallFunc* copy = static_cast<CCCallFunc*>(c->copy());
        EXPECT_EQ(typeid(*c), typeid(*copy));
        run(copy, n);
        copy->release();
    }
    // Now "object 2", because the original and its copy both hold the object during the call.
    EXPECT_EQ((Log{"plain", "node 5", "data 5 d", "object 2"}), receiver.log);

    // The family shares one type identity.
    long id = static_cast<CCCallFuncN*>(calls[1])->getClassTypeInfo();
    EXPECT_EQ(id, static_cast<CCCallFuncND*>(calls[2])->getClassTypeInfo());
    EXPECT_EQ(id, static_cast<CCCallFuncO*>(calls[3])->getClassTypeInfo());

    // Destroys the four actions, so the pointers in calls must not be used from here on. The
    // receiver's count falls back to its start, and the tracked object goes with its last holder.
    CCPoolManager::purgePoolManager();
    EXPECT_EQ(receiverRefs, receiver.retainCount());
    EXPECT_EQ((Log{"object"}), log);

    // Without a function or a receiver there is nothing to call.
    run(CCCallFunc::create(nullptr, callfunc_selector(Receiver::plain)), n);
    run(CCCallFuncN::create(&receiver, nullptr), n);
    // Still the four entries from the copies, so neither call added anything.
    EXPECT_EQ(4u, receiver.log.size());
}

TEST_F(InstantActionTest, ScriptHandlersAreCalledAndForgotten)
{
    Log script;
    CCScriptEngineManager::sharedManager()->setScriptEngine(new RecordingScriptEngine(&script));
    CCNode* n = node();
    run(CCCallFunc::create(7), n);
    run(CCCallFuncN::create(8), n);
    // The actions give up their handlers when they are destroyed. This has to happen before the
    // engine is removed, or the two "remove" lines would have nowhere to go.
    CCPoolManager::purgePoolManager();
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    ASSERT_EQ(4u, script.size());
    // Only the last two entries are sorted; the first two must already be in the order of the
    // calls.
    std::sort(script.begin() + 2, script.end()); // the pool's order
    EXPECT_EQ((Log{"call", "call with node", "remove 7", "remove 8"}), script);
}

TEST_F(InstantActionTest, NodeRemovingItselfFromInsideItsOwnSequence)
{
    CCNode* parent = node();
    CCNode* child = node(3);
    parent->addChild(child);

    manager()->addAction(CCSequence::create(CCCallFuncN::create(&receiver, callfuncN_selector(Receiver::removeNode)),
                                            CCMoveBy::create(1, CCPoint(10, 0)), NULL),
                         child, false);
    // The first step of the sequence takes the child out of its parent while the manager is
    // working through that child's actions. The fixture's reference keeps the child alive for the
    // checks that follow.
    manager()->update(0.1f);
    EXPECT_EQ((Log{"removed"}), receiver.log);
    EXPECT_EQ(nullptr, child->getParent());
    EXPECT_EQ(0u, manager()->numberOfRunningActionsInTarget(child));
    manager()->update(0.1f);
    EXPECT_FLOAT_EQ(0, child->getPosition().x) << "the move was stopped with the node";

    // Remove-self after a delay, keeping the node's other actions when asked.
    CCNode* second = node();
    parent->addChild(second);
    // False asks for removal without cleanup, so the node's other actions are to go on.
    CCRemoveSelf* remove = CCRemoveSelf::create(false);
    EXPECT_EQ(typeid(CCRemoveSelf), typeid(*remove->reverse()));
    manager()->addAction(CCSequence::create(CCDelayTime::create(0.25f), remove, NULL), second, false);
    manager()->addAction(CCMoveBy::create(1, CCPoint(1, 0)), second, false);
    // The first update only starts the clock, so after three the delay stands at 0.2, short of
    // 0.25. The fourth brings it to 0.3 and the removal runs.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(parent, second->getParent()) << "frame " << i;
        manager()->update(0.1f);
    }
    manager()->update(0.1f);
    EXPECT_EQ(nullptr, second->getParent());
    // The sequence has ended, and the one action left is the move, which lasts a full second.
    EXPECT_EQ(1u, manager()->numberOfRunningActionsInTarget(second));
}

} // namespace
