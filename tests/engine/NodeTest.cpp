// Scene-graph nodes: local transforms and their caching, drawing order,
// the child list, the enter/exit cascades with scheduling and actions, and
// colour and opacity cascading.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "base_nodes/CCNode.h"
#include "base_nodes/CCNodeRGBA.h"
#include "ccMacros.h"
#include "cocoa/CCAutoreleasePool.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"

using namespace cocos2d;

namespace {

// Names in the order they were recorded. Tests compare whole logs, so a missing, extra or
// misplaced entry fails.
typedef std::vector<std::string> Log;

// Gives each test an empty autorelease pool and a 480 by 320 director. The pool is emptied before
// the director is released, so autoreleased nodes and actions are let go while the director still
// exists.
class NodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCPoolManager::purgePoolManager();
        CCDirector::sharedDirector()->setWinSizeInPoints(CCSize(480, 320));
    }

    void TearDown() override
    {
        CCPoolManager::purgePoolManager();
        CCDirector::sharedDirector()->release();
    }

    // Stands in for the main loop: one call advances the timers and steps each running action
    // once. Nothing moves between calls, so the tests can count steps exactly.
    static void tick(float dt) { CCDirector::sharedDirector()->getScheduler()->update(dt); }
};

// A node that logs its draw and its scheduled callbacks, and exposes the
// transform cache's flag.
class ProbeNode : public CCNode
{
public:
    // The pool owns the returned node, so a test must retain it if it has to outlive a purge. With
    // a null log, draws go unrecorded.
    static ProbeNode* make(Log* log, const std::string& name)
    {
        ProbeNode* node = new ProbeNode(log, name);
        node->init();
        node->autorelease();
        return node;
    }

    void draw() override
    {
        if (m_log)
        {
            m_log->push_back(m_name);
        }
    }

    // Passed to schedule_selector, so it must keep its single float parameter.
    void tick(float dt)
    {
        ++ticks;
        lastDt = dt;
    }

    // Reads the flag without touching the cache. Asking for nodeToParentTransform() instead would
    // recompute the transform and clear the very flag under test.
    bool transformDirty() const { return m_bTransformDirty; }

    int ticks = 0;
    float lastDt = 0.0f;

private:
    ProbeNode(Log* log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }

    Log* m_log;
    std::string m_name;
};

// An action that never ends and counts its steps.
class CountingAction : public CCAction
{
public:
    static CountingAction* make()
    {
        CountingAction* action = new CountingAction();
        action->autorelease();
        return action;
    }
    void step(float) override { ++steps; }
    // Never being done keeps the action registered until something stops it, so a count of running
    // actions that falls to zero proves a cleanup.
    bool isDone() override { return false; }
    int steps = 0;
};

// The fields map a point (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
void expectTransform(const CCAffineTransform& t, float a, float b, float c, float d, float tx, float ty)
{
    EXPECT_FLOAT_EQ(t.a, a);
    EXPECT_FLOAT_EQ(t.b, b);
    EXPECT_FLOAT_EQ(t.c, c);
    EXPECT_FLOAT_EQ(t.d, d);
    EXPECT_FLOAT_EQ(t.tx, tx);
    EXPECT_FLOAT_EQ(t.ty, ty);
}

// ---- transforms ----------------------------------------------------------

TEST_F(NodeTest, LocalTransformFoldsAnchorRotationScaleAndSkew)
{
    struct Case
    {
        const char* name;
        CCPoint anchor;
        CCSize size;
        CCPoint position;
        float rotation, scale, skewX;
        bool ignoreAnchor;
        CCAffineTransform expected;
    };
    // Node rotation is clockwise in degrees, while the matrix angle is counterclockwise in
    // radians, hence the minus sign. The expected values use cosf and sinf of this angle rather
    // than 0 and -1, because the cosine comes out as a tiny non-zero number and EXPECT_FLOAT_EQ
    // allows only a few units in the last place.
    const float r90 = -CC_DEGREES_TO_RADIANS(90.0f);
    // The anchor shift is the anchor times the size: (50, 25) for a 100 by 50 node, so position
    // (200, 100) gives (150, 75). Scale 2 doubles the shift and gives (100, 50). Ignoring the
    // anchor leaves the position as it is. For the skewed node the shift is (10, 0), and tan 45
    // puts 1 into c.
    const Case cases[] = {
        {"anchor", CCPoint(0.5f, 0.5f), CCSize(100, 50), CCPoint(200, 100), 0, 1, 0, false, {1, 0, 0, 1, 150, 75}},
        {"ignoreAnchor", CCPoint(0.5f, 0.5f), CCSize(100, 50), CCPoint(200, 100), 0, 1, 0, true, {1, 0, 0, 1, 200, 100}},
        {"rotate90", CCPointZero, CCSizeZero, CCPointZero, 90, 1, 0, false,
         {cosf(r90), sinf(r90), -sinf(r90), cosf(r90), 0, 0}},
        {"scaledAnchor", CCPoint(0.5f, 0.5f), CCSize(100, 50), CCPoint(200, 100), 0, 2, 0, false,
         {2, 0, 0, 2, 100, 50}},
        // Skew applies first, then the anchor shift in the node's own space.
        {"skew45", CCPoint(1, 0), CCSize(10, 10), CCPoint(0, 0), 0, 1, 45, false, {1, 0, 1, 1, -10, 0}},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCNode* node = CCNode::create();
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setPosition(c.position);
        node->setRotation(c.rotation);
        node->setScale(c.scale);
        node->setSkewX(c.skewX);
        node->ignoreAnchorPointForPosition(c.ignoreAnchor);
        const CCAffineTransform& e = c.expected;
        CCAffineTransform t = node->nodeToParentTransform();
        EXPECT_FLOAT_EQ(t.a, e.a);
        EXPECT_FLOAT_EQ(t.b, e.b);
        EXPECT_FLOAT_EQ(t.c, e.c);
        EXPECT_FLOAT_EQ(t.d, e.d);
        EXPECT_NEAR(t.tx, e.tx, 1e-5f);
        EXPECT_NEAR(t.ty, e.ty, 1e-5f);
    }
}

TEST_F(NodeTest, TransformIsCachedUntilAPlacementSetterChangesSomething)
{
    ProbeNode* node = ProbeNode::make(nullptr, "n");
    node->setContentSize(CCSize(100, 50));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The first request computes the transform and clears the flag, which gives the checks below a
    // clean state to start from.
    node->nodeToParentTransform();
    EXPECT_FALSE(node->transformDirty());

    // Equal values are ignored; vertex z is not part of the 2D transform.
    node->setContentSize(CCSize(100, 50));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    node->setVertexZ(7);
    EXPECT_FALSE(node->transformDirty());

    // The anchor is a fraction of the size, so a new width moves it: 0.5 * 40 = 20 points, and
    // with the position at zero tx becomes -20.
    node->setContentSize(CCSize(40, 50));
    EXPECT_TRUE(node->transformDirty());
    EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().x, 20.0f);
    EXPECT_FLOAT_EQ(node->nodeToParentTransform().tx, -20.0f);
}

TEST_F(NodeTest, AdditionalTransformAppliesOnlyToTheNextRecomputation)
{
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(10, 0));
    // Caches the plain transform first, so the next check also shows that setting an additional
    // transform makes the cache stale.
    node->nodeToParentTransform();

    // The extra transform applies after the node's own, so it scales the position too: 10 * 2 =
    // 20.
    node->setAdditionalTransform(CCAffineTransformMake(2, 0, 0, 2, 0, 0));
    expectTransform(node->nodeToParentTransform(), 2, 0, 0, 2, 20, 0);
    // Still cached with it.
    expectTransform(node->nodeToParentTransform(), 2, 0, 0, 2, 20, 0);

    // Moving the node forces a recomputation, and the scale of 2 is gone from it: tx is 5, not 10.
    node->setPosition(CCPoint(5, 0));
    expectTransform(node->nodeToParentTransform(), 1, 0, 0, 1, 5, 0);
}

TEST_F(NodeTest, WorldAndNodeSpaceConvertThroughEveryAncestor)
{
    CCNode* root = CCNode::create();
    root->setPosition(CCPoint(100, 50));
    root->setScale(2);
    CCNode* child = CCNode::create();
    child->setPosition(CCPoint(10, 10));
    child->setRotation(90);
    root->addChild(child);

    CCPoint world = child->convertToWorldSpace(CCPoint(1, 0));
    // (1, 0) rotated clockwise is (0, -1); then +(10, 10), x2, +(100, 50).
    EXPECT_NEAR(world.x, 120.0f, 1e-4f);
    EXPECT_NEAR(world.y, 68.0f, 1e-4f);

    // The way back must undo both nodes' transforms, so it returns the starting point (1, 0).
    CCPoint back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 1.0f, 1e-4f);
    EXPECT_NEAR(back.y, 0.0f, 1e-4f);

    // The box is in the parent's space: its origin is the child's own position, without the root's
    // scale or offset. The child has no size, so the rotation does not shift the origin.
    CCRect box = child->boundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 10.0f);
}

TEST_F(NodeTest, TransformPutsVertexZIntoTheModelViewMatrix)
{
    // With an identity loaded, the matrix read back holds the node's transform alone. The push and
    // pop around it leave the stack as it was.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(3, 4));
    node->setVertexZ(-5);

    kmGLPushMatrix();
    node->transform();
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    kmGLPopMatrix();

    // kazmath matrices are stored by column, so elements 12, 13 and 14 are the x, y and z
    // translation.
    EXPECT_FLOAT_EQ(m.mat[12], 3.0f);
    EXPECT_FLOAT_EQ(m.mat[13], 4.0f);
    EXPECT_FLOAT_EQ(m.mat[14], -5.0f);
}

// ---- drawing order -------------------------------------------------------

TEST_F(NodeTest, VisitDrawsNegativeZBeforeTheParentAndTiesInArrivalOrder)
{
    Log log;
    ProbeNode* parent = ProbeNode::make(&log, "parent");
    parent->addChild(ProbeNode::make(&log, "first+1"), 1);
    parent->addChild(ProbeNode::make(&log, "minus1"), -1);
    parent->addChild(ProbeNode::make(&log, "second+1"), 1);

    parent->visit();
    EXPECT_EQ(log, (Log{"minus1", "parent", "first+1", "second+1"}));

    // A reordered child gets a fresh arrival and follows the visited ones.
    log.clear();
    // Index 1 relies on the visit above having sorted the array to minus1, first+1, second+1.
    // Before that visit, first+1 was at index 0. The z stays 1, so only the arrival order can
    // change the result.
    parent->reorderChild((CCNode*)parent->getChildren()->objectAtIndex(1), 1);
    parent->visit();
    EXPECT_EQ(log, (Log{"minus1", "parent", "second+1", "first+1"}));
}

TEST_F(NodeTest, SortingANodeWithoutChildrenDoesNothing)
{
    // A reorder asked of a node that never had children marks it dirty;
    // sorting it then has nothing to sort.
    Log log;
    ProbeNode* lonely = ProbeNode::make(&log, "lonely");
    ProbeNode* stranger = ProbeNode::make(&log, "stranger");
    // Reordering does not adopt the stranger: the child count is still 0 at the end, and only the
    // lonely node is drawn.
    lonely->reorderChild(stranger, 3);
    lonely->sortAllChildren();
    lonely->visit();
    EXPECT_EQ(log, (Log{"lonely"}));
    EXPECT_EQ(0u, lonely->getChildrenCount());
}

TEST_F(NodeTest, InvisibleNodeSkipsItsSubtreeAndKeepsItsArrival)
{
    Log log;
    CCNode* root = CCNode::create();
    ProbeNode* hidden = ProbeNode::make(&log, "hidden");
    hidden->addChild(ProbeNode::make(&log, "child"));
    root->addChild(hidden);
    // Adding the child gave it a non-zero arrival. A visit that draws the node resets it to 0, so
    // an unchanged value shows that the hidden node was passed over completely.
    unsigned int arrival = hidden->getOrderOfArrival();
    ASSERT_NE(arrival, 0u);

    hidden->setVisible(false);
    root->visit();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(hidden->getOrderOfArrival(), arrival);

    hidden->setVisible(true);
    root->visit();
    EXPECT_EQ(log, (Log{"hidden", "child"}));
    EXPECT_EQ(hidden->getOrderOfArrival(), 0u);
}

// ---- children ------------------------------------------------------------

TEST_F(NodeTest, AddChildRefusesNullParentedAndAncestorNodes)
{
    CCNode* root = CCNode::create();
    CCNode* child = CCNode::create();
    CCNode* other = CCNode::create();
    root->addChild(child);

    root->addChild(nullptr);
    other->addChild(child); // already has a parent
    child->addChild(root);  // would close a cycle
    child->addChild(child);

    // Each refused call must leave both nodes involved as they were, so counts and parents are
    // checked on both sides.
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(root->getParent(), nullptr);
    root->visit(); // terminates
}

TEST_F(NodeTest, ChildLookupAndRemovalByTag)
{
    CCNode* root = CCNode::create();
    EXPECT_EQ(root->getChildByTag(5), nullptr);
    // The children array does not exist until the first child is added, so callers must expect
    // null here and not an empty array.
    EXPECT_EQ(root->getChildren(), nullptr);

    CCNode* a = CCNode::create();
    CCNode* b = CCNode::create();
    // Both children carry tag 5 on purpose: lookup and removal act on the first match only, so
    // removing by tag once uncovers b.
    root->addChild(a, 0, 5);
    root->addChild(b, 0, 5);
    EXPECT_EQ(root->getChildByTag(5), a);

    root->removeChildByTag(5);
    EXPECT_EQ(root->getChildByTag(5), b);
    EXPECT_EQ(a->getParent(), nullptr);

    root->removeChildByTag(42); // absent: nothing
    b->removeFromParent();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    b->removeFromParent(); // parentless: nothing
}

TEST_F(NodeTest, DestroyedParentLeavesItsSurvivingChildrenOrphaned)
{
    CCNode* parent = new CCNode();
    CCNode* child = new CCNode();
    // The child's count is 1 from new plus one held by the children array. The parent's end clears
    // the child's parent pointer, but the array's hold goes only with the pool, so the count is
    // checked after the purge.
    parent->addChild(child);
    parent->release();
    EXPECT_EQ(child->getParent(), nullptr);
    CCPoolManager::purgePoolManager(); // the children array's autorelease
    EXPECT_EQ(child->retainCount(), 1u);
    child->release();
}

// ---- lifecycle, scheduling and actions -----------------------------------

TEST_F(NodeTest, WorkRegisteredBeforeEnterWaitsUntilTheNodeRuns)
{
    ProbeNode* node = ProbeNode::make(nullptr, "n");
    CountingAction* action = CountingAction::make();
    node->runAction(action);
    node->scheduleOnce(schedule_selector(ProbeNode::tick), 2.0f);

    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    EXPECT_TRUE(scheduler->isTargetPaused(node));
    // Four seconds pass while the node is paused. They must not count towards the 2 second delay,
    // nor step the action.
    tick(1.0f);
    tick(3.0f);
    EXPECT_EQ(action->steps, 0);
    EXPECT_EQ(node->ticks, 0);

    node->onEnter();
    EXPECT_TRUE(node->isRunning());
    tick(1.0f); // starts the timer, steps the action
    tick(1.5f);
    tick(1.0f); // 2.5 s since the start: the one call
    // A further 5 seconds bring no second call, since the timer fires once. The action has then
    // had one step for each of the four ticks since onEnter.
    tick(5.0f);
    EXPECT_EQ(node->ticks, 1);
    EXPECT_EQ(action->steps, 4);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    // The action manager holds the node until its actions stop.
    node->onExit();
    node->cleanup();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesAndWithCleanupStopsTheSubtree)
{
    CCNode* root = CCNode::create();
    root->onEnter();

    ProbeNode* kept = ProbeNode::make(nullptr, "kept");
    ProbeNode* grandchild = ProbeNode::make(nullptr, "grandchild");
    CCNode* cleaned = CCNode::create();
    cleaned->addChild(grandchild);
    root->addChild(kept);
    root->addChild(cleaned);
    // Adding to a running root enters the whole added subtree, so the grandchild runs although it
    // was attached to its parent earlier.
    ASSERT_TRUE(grandchild->isRunning());

    kept->schedule(schedule_selector(ProbeNode::tick));
    kept->runAction(CountingAction::make());
    grandchild->schedule(schedule_selector(ProbeNode::tick));
    grandchild->runAction(CountingAction::make());

    // These holds keep both nodes usable after the root lets go of them, and are matched by the
    // releases at the end.
    cleaned->retain();
    kept->retain();
    // Cleanup goes down the subtree, so the grandchild loses its timer and action. The plain
    // removal below only exits its nodes: the kept node is paused with its action still
    // registered.
    root->removeChild(cleaned, true);
    root->removeAllChildrenWithCleanup(false);

    EXPECT_FALSE(kept->isRunning());
    EXPECT_FALSE(grandchild->isRunning());
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    EXPECT_TRUE(scheduler->isTargetPaused(kept));
    EXPECT_EQ(kept->numberOfRunningActions(), 1u);
    EXPECT_EQ(grandchild->numberOfRunningActions(), 0u);

    tick(0.1f);
    tick(0.1f);
    EXPECT_EQ(kept->ticks, 0);
    EXPECT_EQ(grandchild->ticks, 0);

    // Entering again resumes what was only paused.
    kept->onEnter();
    // The first tick may only start a timer, so two are made before the count is checked.
    tick(0.1f);
    tick(0.1f);
    EXPECT_GT(kept->ticks, 0);
    // The kept node has no parent by now, so the test must exit and clean it up itself. Otherwise
    // its timer and action would stay registered.
    kept->onExit();
    kept->cleanup();
    kept->release();
    cleaned->release();
}

TEST_F(NodeTest, EnterRunsFromTheLeavesUpAndExitFromTheRootDown)
{
    // Logging after the base onEnter and before the base onExit makes the log show how the base
    // class walks the tree. With the log line first in onEnter, the root would be recorded before
    // its child.
    struct Recorder : public CCNode
    {
        Recorder(Log* log, std::string name)
            : log(log)
            , name(std::move(name))
        {
        }
        void onEnter() override
        {
            CCNode::onEnter();
            log->push_back("enter " + name);
        }
        void onExit() override
        {
            log->push_back("exit " + name);
            CCNode::onExit();
        }
        Log* log;
        std::string name;
    };
    Log log;
    Recorder* root = new Recorder(&log, "root");
    Recorder* child = new Recorder(&log, "child");
    root->addChild(child);
    // The parent holds the child from here on, so releasing the root at the end frees both.
    child->release();

    root->onEnter();
    root->onExit();
    EXPECT_EQ(log, (Log{"enter child", "enter root", "exit root", "exit child"}));

    // A child added to a running node is entered at once.
    root->onEnter();
    Recorder* late = new Recorder(&log, "late");
    log.clear();
    root->addChild(late);
    late->release();
    EXPECT_EQ(log, (Log{"enter late"}));
    root->onExit();
    root->release();
}

// ---- colour and opacity --------------------------------------------------

CCNodeRGBA* rgbaNode(bool cascadeOpacity, bool cascadeColor)
{
    // Both flags are set explicitly so that no test depends on the defaults.
    CCNodeRGBA* node = new CCNodeRGBA();
    node->init();
    node->autorelease();
    node->setCascadeOpacityEnabled(cascadeOpacity);
    node->setCascadeColorEnabled(cascadeColor);
    return node;
}

TEST_F(NodeTest, OpacityTakesTheParentsDisplayedOpacityOnlyWhenTheParentCascades)
{
    struct Case
    {
        bool parentCascades;
        GLubyte set;
        GLubyte displayed;
    };
    // Displayed opacity is the set value times the parent's displayed one over 255, rounded down:
    // 255 * 128 / 255 = 128 and 100 * 128 / 255 = 50. When the parent does not cascade, the factor
    // is 255 and 100 stays 100.
    const Case cases[] = {{true, 255, 128}, {true, 100, 50}, {false, 100, 100}};

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cascades " << c.parentCascades << " set " << int(c.set));
        CCNodeRGBA* parent = rgbaNode(c.parentCascades, false);
        parent->setOpacity(128);
        CCNodeRGBA* node = rgbaNode(true, false);
        parent->addChild(node);

        node->setOpacity(c.set);
        // The value that was set is kept apart from the displayed one, so cascading never alters
        // what getOpacity() returns.
        EXPECT_EQ(node->getOpacity(), c.set);
        EXPECT_EQ(node->getDisplayedOpacity(), c.displayed);
    }
}

TEST_F(NodeTest, OpacityCascadeReachesEveryColouredChildButOnlyCascadersPassItOn)
{
    CCNodeRGBA* node = rgbaNode(true, false);
    node->setOpacity(200);
    CCNodeRGBA* cascading = rgbaNode(true, false);
    CCNodeRGBA* plain = rgbaNode(false, false);
    plain->setOpacity(100);
    CCNodeRGBA* underCascading = rgbaNode(false, false);
    CCNodeRGBA* underPlain = rgbaNode(false, false);
    cascading->addChild(underCascading);
    plain->addChild(underPlain);
    node->addChild(cascading);
    node->addChild(plain);

    // Passes 255 in as the parent's opacity. The node shows 200, the plain child 100 * 200 / 255 =
    // 78, and the node under the cascading child 200. The plain child passes nothing on, so the
    // one under it stays at 255.
    node->updateDisplayedOpacity(255);
    EXPECT_EQ(node->getDisplayedOpacity(), 200);
    EXPECT_EQ(cascading->getDisplayedOpacity(), 200);
    EXPECT_EQ(plain->getDisplayedOpacity(), 78);
    EXPECT_EQ(underCascading->getDisplayedOpacity(), 200);
    EXPECT_EQ(underPlain->getDisplayedOpacity(), 255);

    // Without cascading only the node's own values change.
    node->setCascadeOpacityEnabled(false);
    // The child still shows the 200 from before. Had the 10 been passed on, it would show 10.
    node->setOpacity(10);
    EXPECT_EQ(cascading->getDisplayedOpacity(), 200);
}

TEST_F(NodeTest, ColourCascadesPerChannelAndSkipsPlainNodesWithTheirSubtrees)
{
    CCNodeRGBA* parent = rgbaNode(false, true);
    parent->setColor(ccc3(128, 128, 128));
    CCNodeRGBA* node = rgbaNode(false, true);
    parent->addChild(node);
    // Each channel is scaled by the parent's 128: red gives 255 * 128 / 255 = 128, while green and
    // blue stay 0.
    node->setColor(ccc3(255, 0, 0));
    EXPECT_EQ(node->getDisplayedColor().r, 128);
    EXPECT_EQ(node->getDisplayedColor().g, 0);
    EXPECT_EQ(node->getColor().r, 255);

    // A plain node has no colour to pass on, so the cascade stops there and does not look at the
    // coloured node below it.
    CCNode* plain = CCNode::create();
    CCNodeRGBA* hidden = rgbaNode(false, false);
    plain->addChild(hidden);
    node->addChild(plain);
    CCNodeRGBA* direct = rgbaNode(false, false);
    node->addChild(direct);
    node->updateDisplayedColor(ccc3(255, 255, 255));
    EXPECT_EQ(direct->getDisplayedColor().r, 255);
    EXPECT_EQ(direct->getDisplayedColor().g, 0);
    // Green tells the two cases apart: it would be 0 if the cascade had reached this node. Red is
    // 255 either way.
    EXPECT_EQ(hidden->getDisplayedColor().g, 255);
}

TEST_F(NodeTest, LayersAndNodesCascadeIntoEachOther)
{
    CCLayerRGBA* layer = CCLayerRGBA::create();
    layer->setCascadeOpacityEnabled(true);
    CCNodeRGBA* node = rgbaNode(true, false);
    CCLayerRGBA* inner = CCLayerRGBA::create();
    node->addChild(inner);
    layer->addChild(node);

    // The opacity goes from layer to node to inner layer, and each step multiplies by 255 / 255,
    // so 128 arrives unchanged.
    layer->setOpacity(128);
    EXPECT_EQ(node->getDisplayedOpacity(), 128);
    EXPECT_EQ(inner->getDisplayedOpacity(), 128);

    // With its own flag on, the inner layer takes its parent's displayed opacity into account when
    // its own is set: 100 * 128 / 255 = 50.
    inner->setCascadeOpacityEnabled(true);
    inner->setOpacity(100);
    EXPECT_EQ(inner->getDisplayedOpacity(), 50);
}

} // namespace
