// Grid actions: installing, replacing, reusing and stopping a node's grid,
// the vertex and tile accessors, and the amplitude wrappers.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "CCDirector.h"
#include "GLContext.h"
#include "actions/CCActionGrid.h"
#include "actions/CCActionInterval.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "effects/CCGrid.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;

namespace {

// Checks grid actions and amplitude wrappers by calling startWithTarget and update directly, so
// progress is exact and no frame loop is involved. Starting a grid action decides which grid the
// node carries; its update then reads original positions and writes deformed ones into that grid.
// The grid tests share a fixture with a GL context, the director and one node, and use two small
// lifting effects whose heights are easy to predict. The wrapper tests need no GL: a probe action
// records the rate and progress handed to it, and a static pointer exposes the probe that a
// reverse or copy created.
const int kWin = 64;

// Lifts every tile by ten times the progress, from the original tiles.
class TileLift : public CCTiledGrid3DAction
{
public:
    // The returned action is autoreleased, so a test may hold the raw pointer without releasing
    // it; the pool is not purged before TearDown.
    static TileLift* create(float d, const CCSize& size)
    {
        TileLift* a = new TileLift();
        a->initWithDuration(d, size);
        a->autorelease();
        return a;
    }
    void update(float t) override
    {
        // Tiles are counted, so the upper bounds are exclusive: a 2 x 2 grid has indices 0 and 1
        // on each axis.
        for (int i = 0; i < m_sGridSize.width; ++i)
        {
            for (int j = 0; j < m_sGridSize.height; ++j)
            {
                // Starting from the original tile keeps updates independent of each other.
                // Progress 0.3 followed by 0.5 ends at 5, not at 3 + 5 = 8.
                ccQuad3 q = originalTile(CCPoint(i, j));
                q.bl.z += 10 * t;
                q.br.z += 10 * t;
                q.tl.z += 10 * t;
                q.tr.z += 10 * t;
                setTile(CCPoint(i, j), q);
            }
        }
    }
};

// Lifts every vertex of a mesh by ten times the progress.
class MeshLift : public CCGrid3DAction
{
public:
    static MeshLift* create(float d, const CCSize& size)
    {
        MeshLift* a = new MeshLift();
        a->initWithDuration(d, size);
        a->autorelease();
        return a;
    }
    void update(float t) override
    {
        // Vertices sit on the tile borders, so there is one more per axis than there are tiles and
        // the bounds are inclusive: size 2 x 2 means 3 x 3 vertices.
        for (int i = 0; i <= m_sGridSize.width; ++i)
        {
            for (int j = 0; j <= m_sGridSize.height; ++j)
            {
                ccVertex3F v = originalVertex(CCPoint(i, j));
                v.z += 10 * t;
                setVertex(CCPoint(i, j), v);
            }
        }
    }
};

class GridActionTest : public ::testing::Test
{
protected:
    // Each test gets a new GL context, so state cached for the previous one has to be dropped
    // before anything draws or binds. A failed assertion here skips the test body, but TearDown
    // still runs.
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);
        CCPoolManager::purgePoolManager();
        CCDirector* director = CCDirector::sharedDirector();
        director->setWinSizeInPoints(CCSize(kWin, kWin));
        director->setProjection(kCCDirectorProjection2D);
        node = CCNode::create();
        // create() hands out an autoreleased node; this reference keeps it alive independently of
        // the pool and is given back in TearDown.
        node->retain();
    }

    void TearDown() override
    {
        // The node is still null when SetUp stopped at the context check.
        if (node)
            node->release();
        // Purging the pool lets go of the autoreleased actions and nodes before the director and
        // the shader cache go. The context is a member and is destroyed after TearDown, so GL
        // objects deleted here still have one.
        CCPoolManager::purgePoolManager();
        CCDirector::sharedDirector()->release();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    // Starts the action and applies it at progress t, as a runner would.
    static void run(CCFiniteTimeAction* action, CCNode* target, float t)
    {
        // Starting comes first because it puts the grid in place that update writes to. The value
        // t is progress from 0 to 1, not seconds.
        action->startWithTarget(target);
        action->update(t);
    }

    // Built with the fixture object, hence before SetUp, and destroyed after TearDown.
    velmora::test::GLContext gl{kWin, kWin};
    CCNode* node = nullptr;
};

TEST_F(GridActionTest, StartInstallsAnActiveGridOfTheActionsKindAndSize)
{
    struct Case
    {
        const char* name;
        // A factory rather than an action, because each case starts two separate instances.
        std::function<CCGridAction*()> make;
        // A reference is enough: type_info objects live until the program ends.
        const std::type_info& gridType;
    };
    const std::vector<Case> cases = {
        {"tiled", [] { return TileLift::create(1, CCSize(4, 3)); }, typeid(CCTiledGrid3D)},
        {"tiled base", [] { return CCTiledGrid3DAction::create(1, CCSize(4, 3)); }, typeid(CCTiledGrid3D)},
        {"mesh", [] { return MeshLift::create(1, CCSize(4, 3)); }, typeid(CCGrid3D)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, so the grid found next must come from this start.
        node->setGrid(nullptr);
        c.make()->startWithTarget(node);
        CCGridBase* first = node->getGrid();
        ASSERT_NE(nullptr, first);
        // typeid on the dereferenced pointer gives the dynamic type, so a grid of a derived or
        // sibling class would not pass.
        EXPECT_EQ(std::string(c.gridType.name()), typeid(*first).name());
        EXPECT_TRUE(first->isActive());
        EXPECT_FLOAT_EQ(4, first->getGridSize().width);
        EXPECT_FLOAT_EQ(3, first->getGridSize().height);

        // A second start replaces the grid and switches the old one off.
        first->retain();
        // The extra reference taken above keeps the replaced grid readable, and stops its address
        // from being handed to the new grid, which would spoil the comparison.
        c.make()->startWithTarget(node);
        EXPECT_NE(first, node->getGrid());
        EXPECT_TRUE(node->getGrid()->isActive());
        EXPECT_FALSE(first->isActive());
        first->release();
    }
}

TEST_F(GridActionTest, EffectsDeformFromTheOriginalsAndReverseRunsBackwards)
{
    TileLift* lift = TileLift::create(1, CCSize(2, 2));
    run(lift, node, 0.3f);
    // A second update on the same action: 10 * 0.5 = 5 shows that the earlier lift of 3 was not
    // added.
    lift->update(0.5f);
    EXPECT_FLOAT_EQ(5, lift->tile(CCPoint(1, 1)).tr.z);
    EXPECT_FLOAT_EQ(0, lift->originalTile(CCPoint(1, 1)).tr.z);

    CCActionInterval* back = TileLift::create(1, CCSize(2, 2))->reverse();
    ASSERT_NE(nullptr, back);
    // Reversed progress 0 is forward progress 1, so the tiles begin fully lifted at 10 and come
    // down to 0 at the end.
    run(back, node, 0);
    CCTiledGrid3D* grid = static_cast<CCTiledGrid3D*>(node->getGrid());
    EXPECT_FLOAT_EQ(10, grid->tile(CCPoint(0, 1)).bl.z);
    back->update(1);
    EXPECT_FLOAT_EQ(0, grid->tile(CCPoint(0, 1)).bl.z);

    MeshLift* mesh = MeshLift::create(1, CCSize(2, 2));
    run(mesh, node, 0.2f);
    // Index 2 is the last vertex of a two-tile axis; its height is 10 * 0.2 = 2.
    EXPECT_FLOAT_EQ(2, mesh->vertex(CCPoint(2, 2)).z);
    EXPECT_FLOAT_EQ(0, mesh->originalVertex(CCPoint(2, 2)).z);
}

TEST_F(GridActionTest, ReuseContinuesOnTheSameGridFromItsDeformation)
{
    // Leaves the tiles at height 10, which the reusing action must then take as its originals.
    run(TileLift::create(1, CCSize(3, 2)), node, 1);
    CCGridBase* grid = node->getGrid();

    run(CCReuseGrid::create(1), node, 1);
    EXPECT_EQ(1, grid->getReuseGrid());

    TileLift* next = TileLift::create(1, CCSize(3, 2));
    // Starting uses up the single reuse: the count drops from 1 to 0 and the node keeps its grid.
    // The lift then begins at 10 and adds 10 * 0.5, giving 15.
    run(next, node, 0.5f);
    EXPECT_EQ(grid, node->getGrid());
    EXPECT_EQ(0, grid->getReuseGrid());
    EXPECT_FLOAT_EQ(10, next->originalTile(CCPoint(2, 1)).tl.z);
    EXPECT_FLOAT_EQ(15, next->tile(CCPoint(2, 1)).tl.z);

    // With the count used up the following action starts afresh.
    run(TileLift::create(1, CCSize(3, 2)), node, 0);
    EXPECT_NE(grid, node->getGrid());
}

TEST_F(GridActionTest, ReuseOfAnUnfitGridFallsBackToAFreshGrid)
{
    // Another size: reusing would address the wrong tiles.
    run(TileLift::create(1, CCSize(3, 2)), node, 1);
    CCGridBase* wrongSize = node->getGrid();
    run(CCReuseGrid::create(1), node, 1);
    TileLift* bigger = TileLift::create(1, CCSize(4, 4));
    // The count asks for reuse, but 3 x 2 tiles cannot serve a 4 x 4 effect. Tile (3, 3) does not
    // even exist in the old grid.
    run(bigger, node, 0.5f);
    ASSERT_NE(wrongSize, node->getGrid());
    EXPECT_TRUE(node->getGrid()->isActive());
    EXPECT_FLOAT_EQ(4, node->getGrid()->getGridSize().width);
    // A fresh grid has flat originals; originals carried over from the lifted grid would read 10
    // here.
    EXPECT_FLOAT_EQ(0, bigger->originalTile(CCPoint(3, 3)).tl.z);
    EXPECT_FLOAT_EQ(5, bigger->tile(CCPoint(3, 3)).tl.z);

    // A mesh where tiles are wanted.
    run(MeshLift::create(1, CCSize(4, 4)), node, 1);
    CCGridBase* mesh = node->getGrid();
    run(CCReuseGrid::create(1), node, 1);
    // Size, activity and reuse count all fit this time, so the kind of grid alone rules out the
    // reuse.
    run(TileLift::create(1, CCSize(4, 4)), node, 0.5f);
    ASSERT_NE(mesh, node->getGrid());
    EXPECT_EQ(std::string(typeid(CCTiledGrid3D).name()), typeid(*node->getGrid()).name());

    // An inactive grid: deforming it would show nothing.
    CCGridBase* inactive = node->getGrid();
    inactive->setActive(false);
    // The count is set by hand because CCReuseGrid would leave an inactive grid at 0. Size and
    // kind match, so being inactive is the one obstacle left.
    inactive->setReuseGrid(1);
    run(TileLift::create(1, CCSize(4, 4)), node, 0.5f);
    EXPECT_NE(inactive, node->getGrid());
    EXPECT_TRUE(node->getGrid()->isActive());
}

TEST_F(GridActionTest, StopGridSwitchesOffButKeepsTheGrid)
{
    // Nothing to stop: no grid, then an inactive one.
    run(CCStopGrid::create(), node, 1);
    EXPECT_EQ(nullptr, node->getGrid());

    run(TileLift::create(1, CCSize(2, 2)), node, 1);
    CCGridBase* grid = node->getGrid();
    run(CCStopGrid::create(), node, 1);
    EXPECT_EQ(grid, node->getGrid());
    EXPECT_FALSE(grid->isActive());
    // Stopping twice must not switch the grid back on.
    run(CCStopGrid::create(), node, 1);
    EXPECT_FALSE(grid->isActive());

    // Reuse counts only go to an active grid.
    run(CCReuseGrid::create(2), node, 1);
    EXPECT_EQ(0, grid->getReuseGrid());

    // Copies are the same instant actions, not empty ones.
    grid->setActive(true);
    // The count of 2 has to travel with the copy; one that lost it would leave the grid at 0.
    // copy() returns a reference the caller owns, hence the release, while the original is left to
    // the pool.
    CCReuseGrid* reuseCopy = static_cast<CCReuseGrid*>(CCReuseGrid::create(2)->copy());
    run(reuseCopy, node, 1);
    EXPECT_EQ(2, grid->getReuseGrid());
    reuseCopy->release();
    CCStopGrid* stopCopy = static_cast<CCStopGrid*>(CCStopGrid::create()->copy());
    run(stopCopy, node, 1);
    EXPECT_FALSE(grid->isActive());
    stopCopy->release();
}

TEST_F(GridActionTest, EffectThenStopGridInASequence)
{
    // The trailing nullptr ends the variable argument list.
    CCActionInterval* seq = CCSequence::create(TileLift::create(0.5f, CCSize(2, 2)), CCStopGrid::create(), nullptr);
    seq->startWithTarget(node);
    // In cocos2d the first step of an interval action starts its clock and ignores the delta, so
    // time is counted from the next one.
    seq->step(0);
    // At most 20 steps of 0.1 make 2 seconds, four times the duration, so a sequence that never
    // finishes fails the test instead of hanging it.
    for (int i = 0; i < 20 && !seq->isDone(); ++i)
    {
        seq->step(0.1f);
        // The grid is checked just while the sequence runs, since the step that finishes it also
        // runs the stop.
        if (!seq->isDone())
        {
            ASSERT_NE(nullptr, node->getGrid());
            EXPECT_TRUE(node->getGrid()->isActive());
        }
    }
    ASSERT_TRUE(seq->isDone());
    CCTiledGrid3D* grid = static_cast<CCTiledGrid3D*>(node->getGrid());
    ASSERT_NE(nullptr, grid);
    EXPECT_FALSE(grid->isActive());
    // Height 10 means the lift was brought to progress 1 before the stop took over, even though
    // steps need not land exactly on 0.5 seconds.
    EXPECT_FLOAT_EQ(10, grid->tile(CCPoint(1, 0)).br.z);
}

TEST_F(GridActionTest, AccessorsOnAGridOfTheOtherKindReadZerosAndWriteNothing)
{
    run(MeshLift::create(1, CCSize(2, 2)), node, 1);
    TileLift* tiles = TileLift::create(1, CCSize(2, 2));
    // Setting the target without starting avoids installing a tiled grid, so the tile action faces
    // the mesh.
    tiles->setTarget(node);
    ccQuad3 q = tiles->tile(CCPoint(0, 0));
    // The top-right corner is read because the bottom-left one of tile (0, 0) lies at the origin
    // and would be zero on a real grid too.
    EXPECT_EQ(0, q.tr.x);
    EXPECT_EQ(0, q.tr.y);
    tiles->update(1); // writes are dropped, nothing breaks
    // The mesh still has the height from its own run, 10 * 1, untouched by the tile writes.
    EXPECT_FLOAT_EQ(10, static_cast<CCGrid3D*>(node->getGrid())->vertex(CCPoint(1, 1)).z);

    node->setGrid(nullptr);
    MeshLift* mesh = MeshLift::create(1, CCSize(2, 2));
    // Same trick with no grid at all: update runs through all nine vertices, and reads and writes
    // must both cope with the missing grid.
    mesh->setTarget(node);
    mesh->update(1);
    EXPECT_EQ(0, mesh->vertex(CCPoint(1, 1)).z);
}

TEST_F(GridActionTest, ActionWithoutAGridLeavesTheNodeUndeformed)
{
    run(TileLift::create(1, CCSize(2, 2)), node, 1);
    CCGridBase* old = node->getGrid();
    // Starting the plain action removes this grid from the node, and its state is read afterwards.
    old->retain();

    // The base action makes no grid: the old one must not keep showing.
    CCGridAction* plain = CCGridAction::create(1, CCSize(2, 2));
    ASSERT_NE(nullptr, plain);
    run(plain, node, 0.5f);
    EXPECT_EQ(nullptr, node->getGrid());
    EXPECT_FALSE(old->isActive());
    old->release();

    // A grid the renderer cannot index.
    run(TileLift::create(1, CCSize(1000, 1000)), node, 0.5f);
    EXPECT_EQ(nullptr, node->getGrid());
}

TEST_F(GridActionTest, CopyKeepsDurationAndGridSize)
{
    // Width and height differ so that a copy swapping them would be noticed.
    CCGridAction* original = CCTiledGrid3DAction::create(2.5f, CCSize(5, 7));
    CCGridAction* copy = static_cast<CCGridAction*>(original->copy());
    EXPECT_FLOAT_EQ(2.5f, copy->getDuration());
    EXPECT_FLOAT_EQ(5, copy->getGridSize().width);
    EXPECT_FLOAT_EQ(7, copy->getGridSize().height);
    copy->release();
}

// An interval action that records the amplitude rate it was given.
class AmplitudeProbe : public CCActionInterval
{
public:
    static AmplitudeProbe* create(float d, bool reversible = true)
    {
        AmplitudeProbe* p = new AmplitudeProbe();
        p->initWithDuration(d);
        p->m_reversible = reversible;
        p->autorelease();
        return p;
    }
    void setAmplitudeRate(float amp) override { rate = amp; }
    float getAmplitudeRate() override { return rate; }
    void update(float t) override { last = t; }
    CCActionInterval* reverse() override
    {
        // Stands for an action that cannot be reversed; wrappers have to pass the null on instead
        // of wrapping it.
        if (!m_reversible)
            return nullptr;
        AmplitudeProbe* r = create(m_fDuration);
        r->reversed = true;
        lastMade = r;
        return r;
    }
    // Returns an owned object, as copy() requires, whereas reverse() returns an autoreleased one.
    // Just the duration is carried over, so rate and last start at -1 again.
    CCObject* copyWithZone(CCZone*) override
    {
        AmplitudeProbe* p = new AmplitudeProbe();
        p->initWithDuration(m_fDuration);
        lastMade = p;
        return p;
    }

    // The latest reverse or copy, so that tests can watch it being driven.
    static AmplitudeProbe* lastMade;

    // -1 lies outside the range 0 to 1 that the tests drive, so a value never delivered cannot
    // pass for a real one.
    float rate = -1;
    float last = -1;
    bool reversed = false;

private:
    bool m_reversible = true;
};

// Holds no reference. It is valid only while a wrapper, the pool or a caller keeps the probe
// alive, and the next reverse or copy overwrites it.
AmplitudeProbe* AmplitudeProbe::lastMade = nullptr;

class AmplitudeTest : public ::testing::Test
{
protected:
    void SetUp() override { CCPoolManager::purgePoolManager(); }
    void TearDown() override { CCPoolManager::purgePoolManager(); }
};

struct WrapperCase
{
    const char* name;
    std::function<CCActionInterval*(CCActionInterval*, float)> make;
    // The amplitude rate expected at a given progress, written out independently of the wrapper.
    std::function<float(float)> strength;
    const std::type_info& type;
};

std::vector<WrapperCase> wrapperCases()
{
    // At progress 0.25 the three curves give 0.5, 0.25 and 0.75; at 0.75 they give 0.5, 0.75 and
    // 0.25. The first one peaks at 1 halfway.
    return {
        {"accel-deccel", [](CCActionInterval* a, float d) { return CCAccelDeccelAmplitude::create(a, d); },
         [](float t) { return t <= 0.5f ? 2 * t : 2 - 2 * t; }, typeid(CCAccelDeccelAmplitude)},
        {"accel", [](CCActionInterval* a, float d) { return CCAccelAmplitude::create(a, d); },
         [](float t) { return t; }, typeid(CCAccelAmplitude)},
        {"deccel", [](CCActionInterval* a, float d) { return CCDeccelAmplitude::create(a, d); },
         [](float t) { return 1 - t; }, typeid(CCDeccelAmplitude)},
    };
}

TEST_F(AmplitudeTest, WrappersScaleTheStrengthAndUpdateWithTheProgress)
{
    CCNode* node = CCNode::create();
    for (const WrapperCase& c : wrapperCases())
    {
        SCOPED_TRACE(c.name);
        AmplitudeProbe* inner = AmplitudeProbe::create(5);
        // The durations differ on purpose: the wrapper must report its own 2, not the 5 of the
        // action inside.
        CCActionInterval* wrapper = c.make(inner, 2);
        ASSERT_NE(nullptr, wrapper);
        EXPECT_FLOAT_EQ(2, wrapper->getDuration());
        wrapper->startWithTarget(node);
        EXPECT_EQ(node, inner->getTarget());
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        {
            wrapper->update(t);
            EXPECT_FLOAT_EQ(c.strength(t), inner->rate) << "t = " << t;
            // Progress arrives unchanged; a wrapper bends the strength and leaves the timing
            // alone.
            EXPECT_FLOAT_EQ(t, inner->last);
        }
    }
}

TEST_F(AmplitudeTest, ActionWithoutAmplitudeStillRuns)
{
    CCNode* node = CCNode::create();
    for (const WrapperCase& c : wrapperCases())
    {
        // The move is relative to where the node stands at the start, so the previous case's
        // distance has to be undone.
        node->setPosition(CCPointZero);
        CCActionInterval* wrapper = c.make(CCMoveBy::create(1, CCPoint(8, 0)), 1);
        wrapper->startWithTarget(node);
        wrapper->update(0.5f);
        // Half of 8 is 4 for all three wrappers: an action that ignores the rate moves as if
        // unwrapped.
        EXPECT_FLOAT_EQ(4, node->getPositionX()) << c.name;
    }
}

TEST_F(AmplitudeTest, ReverseAndCopyKeepClassAndDuration)
{
    for (const WrapperCase& c : wrapperCases())
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr, c.make(nullptr, 1));
        EXPECT_EQ(nullptr, c.make(AmplitudeProbe::create(1, false), 1)->reverse());

        CCNode* node = CCNode::create();
        CCActionInterval* wrapper = c.make(AmplitudeProbe::create(5), 2);
        CCActionInterval* back = wrapper->reverse();
        ASSERT_NE(nullptr, back);
        // Has to be read before the copy below, which replaces the pointer.
        AmplitudeProbe* reversedInner = AmplitudeProbe::lastMade;
        EXPECT_TRUE(reversedInner->reversed);
        EXPECT_EQ(std::string(c.type.name()), typeid(*back).name());
        EXPECT_FLOAT_EQ(2, back->getDuration());
        back->startWithTarget(node);
        back->update(0.25f);
        // Reversing turns the inner action round but keeps the wrapper's curve: the reversed accel
        // still gives 0.25 at 0.25, not 0.75.
        EXPECT_FLOAT_EQ(c.strength(0.25f), reversedInner->rate);
        EXPECT_FLOAT_EQ(0.25f, reversedInner->last);

        // A copy drives its own copy of the inner action.
        CCActionInterval* copy = static_cast<CCActionInterval*>(wrapper->copy());
        AmplitudeProbe* copiedInner = AmplitudeProbe::lastMade;
        // Different probes mean that driving the copy cannot disturb the action inside the
        // reversed wrapper.
        ASSERT_NE(reversedInner, copiedInner);
        EXPECT_EQ(std::string(c.type.name()), typeid(*copy).name());
        EXPECT_FLOAT_EQ(2, copy->getDuration());
        copy->startWithTarget(node);
        EXPECT_EQ(node, copiedInner->getTarget());
        copy->update(0.75f);
        EXPECT_FLOAT_EQ(c.strength(0.75f), copiedInner->rate);
        EXPECT_FLOAT_EQ(0.75f, copiedInner->last);
        // The copy is owned by the caller; wrapper and back belong to the pool.
        copy->release();
    }
}

} // namespace
