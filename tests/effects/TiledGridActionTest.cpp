// Tile effects on a real tiled grid: turn-off order and seeding, the four
// directional fades, shuffling, splits, depth effects, shaking and copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CCDirector.h"
#include "GLContext.h"
#include "actions/CCActionTiledGrid.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "effects/CCGrid.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;

namespace {

// Runs tile effects on a 64 x 64 window and compares the deformed tiles with the grid's originals.
// A test starts an action, which puts a grid on the node, then calls update with a chosen progress
// and reads tiles back through the fixture. Every start may swap the node's grid, so the grid is
// fetched anew for each read and belongs to the action started last. Random effects are pinned by
// seeds or checked by properties such as permutation and range. Quads are compared byte by byte
// where a tile must be untouched or gone.
bool isZero(const ccQuad3& q)
{
    const ccQuad3 zero = {};
    return std::memcmp(&q, &zero, sizeof(q)) == 0;
}

// Stricter than a float comparison: the slightest rounding counts as a change, and 0.0 differs
// from -0.0. Use it where the effect must write back the original values themselves.
bool sameQuad(const ccQuad3& a, const ccQuad3& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

CCPoint at(int i, int j)
{
    return CCPoint(static_cast<float>(i), static_cast<float>(j));
}

class TiledGridActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache reset follows because each test has its own GL context and cached bindings
        // from an earlier one no longer hold.
        ASSERT_TRUE(gl.valid());
        ccGLInvalidateStateCache();
        // A 64 x 64 window: the grid texture is exactly the window, so a
        // grid of 4 x 4 has tiles of 16 x 16 pixels.
        CCDirector::sharedDirector()->setWinSizeInPoints(CCSize(64, 64));
        // Created with new, so the fixture owns the one reference and no retain is needed before
        // the release in TearDown.
        node = new CCNode();
        node->init();
    }

    void TearDown() override
    {
        // The node goes first, then the pool lets go of the autoreleased actions; the context
        // outlives both as a fixture member.
        node->release();
        CCPoolManager::purgePoolManager();
    }

    // Starts the action on the node (installing its grid) and keeps it.
    template <class T>
    T* start(T* action)
    {
        // An ASSERT cannot be used here, since it returns without a value and this function has to
        // return the action.
        EXPECT_NE(nullptr, action);
        action->startWithTarget(node);
        return action;
    }

    // The cast is unchecked: call this only after an action that installs a tiled grid has been
    // started.
    CCTiledGrid3D* grid() { return static_cast<CCTiledGrid3D*>(node->getGrid()); }

    velmora::test::GLContext gl{64, 64};
    CCNode* node = nullptr;
};

TEST_F(TiledGridActionTest, TurnOffTilesVanishInASeededOrder)
{
    const CCSize size(4, 3);
    CCTurnOffTiles* action = start(CCTurnOffTiles::create(1.0f, size));
    ASSERT_NE(nullptr, grid());
    ASSERT_EQ(12u, action->getTilesCount());
    // Copied, so it can be compared with the orders of the actions started later.
    const std::vector<unsigned int> order = action->getTilesOrder();

    // Every tile once.
    std::vector<unsigned int> sorted = order;
    // Sorted, a permutation of the 12 tiles reads 0 to 11; a duplicate or a gap breaks the match
    // at some k.
    std::sort(sorted.begin(), sorted.end());
    for (unsigned int k = 0; k < sorted.size(); ++k) {
        EXPECT_EQ(k, sorted[k]);
    }

    action->update(0.0f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(sameQuad(grid()->originalTile(at(i, j)), grid()->tile(at(i, j))));

    // A quarter of the way: exactly the first three tiles of the order are off.
    action->update(0.25f);
    // 0.25 * 12 = 3 tiles are off. Tile numbers run up the columns, three rows each, so number 7
    // is column 7 / 3 = 2, row 7 % 3 = 1.
    for (unsigned int k = 0; k < order.size(); ++k) {
        const CCPoint pos = at(order[k] / 3, order[k] % 3);
        EXPECT_EQ(k < 3, isZero(grid()->tile(pos))) << "tile " << k;
    }

    action->update(1.0f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(isZero(grid()->tile(at(i, j))));

    // No seed means seed 0: another action and an explicit seed 0 agree.
    std::srand(12345);
    CCTurnOffTiles* again = start(CCTurnOffTiles::create(1.0f, size));
    EXPECT_EQ(order, again->getTilesOrder());
    CCTurnOffTiles* seeded = start(CCTurnOffTiles::create(1.0f, size, 0));
    EXPECT_EQ(order, seeded->getTilesOrder());
}

TEST_F(TiledGridActionTest, TurnOffProgressOutsideZeroToOneIsClamped)
{
    // Eases that overshoot hand in progress below 0 and above 1.
    CCTurnOffTiles* action = start(CCTurnOffTiles::create(1.0f, CCSize(4, 3)));
    ASSERT_NE(nullptr, grid());
    struct Case {
        float progress;
        // -1e9 times 12 tiles is far outside the range of an int, so clamping has to come before
        // any conversion to a tile count. NaN fails every ordinary comparison and is expected to
        // count as no progress.
        bool allOff;
    } cases[] = {{-0.3f, false}, {-1e9f, false}, {1.4f, true}, {NAN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        // The same action serves all cases in turn, so NaN, coming after 1.4, also shows that
        // tiles already off are put back.
        action->update(c.progress);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(c.allOff, isZero(grid()->tile(at(i, j))));
    }
}

TEST_F(TiledGridActionTest, AnAllOnesSeedContinuesTheRunningSequence)
{
    // With this seed the action does not seed the generator, so the order depends on the state set
    // here; repeating the call before the second action repeats the order.
    std::srand(77);
    CCTurnOffTiles* first = start(CCTurnOffTiles::create(1.0f, CCSize(4, 4), 0xFFFFFFFFu));
    std::srand(77);
    CCTurnOffTiles* second = start(CCTurnOffTiles::create(1.0f, CCSize(4, 4), 0xFFFFFFFFu));
    EXPECT_EQ(first->getTilesOrder(), second->getTilesOrder());

    // Unseeded again: the generator has moved on, so the order changes.
    CCTurnOffTiles* third = start(CCTurnOffTiles::create(1.0f, CCSize(4, 4), 0xFFFFFFFFu));
    // No srand came before the third action, so it draws from where the second one stopped.
    EXPECT_NE(first->getTilesOrder(), third->getTilesOrder());
}

TEST_F(TiledGridActionTest, DirectionalFadesKeepAndDropTheRightTiles)
{
    const CCSize size(4, 4);

    // At t = 0 every fade shows every tile whole.
    {
        // The other three fades derive from the top-right one, which lets one array of base
        // pointers drive them all.
        CCFadeOutTRTiles* fades[] = {
            CCFadeOutTRTiles::create(1.0f, size), CCFadeOutBLTiles::create(1.0f, size),
            CCFadeOutUpTiles::create(1.0f, size), CCFadeOutDownTiles::create(1.0f, size)};
        for (CCFadeOutTRTiles* fade : fades) {
            start(fade)->update(0.0f);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    EXPECT_TRUE(sameQuad(grid()->originalTile(at(i, j)), grid()->tile(at(i, j))));
        }
    }

    // Just after the start.
    start(CCFadeOutTRTiles::create(1.0f, size))->update(0.01f);
    // The fade to the top right starts at the opposite corner, so tile (0, 0) is gone almost at
    // once.
    EXPECT_TRUE(isZero(grid()->tile(at(0, 0))));

    start(CCFadeOutUpTiles::create(1.0f, size))->update(0.01f);
    // The upward fade works by rows: the whole bottom row goes together, whatever the column.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(isZero(grid()->tile(at(i, 0))));

    // Until the very end: BL never fades (0, 0), Down never fades row 0.
    for (float t : {0.5f, 0.99f, 1.0f}) {
        start(CCFadeOutBLTiles::create(1.0f, size))->update(t);
        EXPECT_TRUE(sameQuad(grid()->originalTile(at(0, 0)), grid()->tile(at(0, 0)))) << t;
        start(CCFadeOutDownTiles::create(1.0f, size))->update(t);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(sameQuad(grid()->originalTile(at(i, 0)), grid()->tile(at(i, 0)))) << t;
    }

    // At t = 1 the top-right tile is still drawn, shrunk towards its centre.
    start(CCFadeOutTRTiles::create(1.0f, size))->update(1.0f);
    // Column plus row over width plus height is (3 + 3) / (4 + 4) = 0.75, and 0.75 to the sixth
    // power is about 0.178.
    const float distance = powf(6.0f / 8.0f, 6);
    // About 8 * 0.822 = 6.58 pixels come off each side, leaving a square of roughly 2.85 pixels
    // out of 16.
    const float inset = 8.0f * (1.0f - distance); // half a 16-pixel tile
    const ccQuad3 o = grid()->originalTile(at(3, 3));
    const ccQuad3 q = grid()->tile(at(3, 3));
    // The bottom-left corner moves up and right, the top-right one down and left, by the same
    // amount, so the centre stays put.
    EXPECT_FLOAT_EQ(o.bl.x + inset, q.bl.x);
    EXPECT_FLOAT_EQ(o.bl.y + inset, q.bl.y);
    EXPECT_FLOAT_EQ(o.tr.x - inset, q.tr.x);
    EXPECT_FLOAT_EQ(o.tr.y - inset, q.tr.y);

    // The up fade flattens: x untouched, y pulled in.
    start(CCFadeOutUpTiles::create(1.0f, size))->update(1.0f);
    const ccQuad3 u = grid()->tile(at(0, 3));
    const ccQuad3 uo = grid()->originalTile(at(0, 3));
    EXPECT_FLOAT_EQ(uo.bl.x, u.bl.x);
    EXPECT_FLOAT_EQ(uo.tr.x, u.tr.x);
    // The bottom edge rises and the top edge sinks; just the direction is checked, not the amount.
    EXPECT_LT(uo.bl.y, u.bl.y);
    EXPECT_GT(uo.tr.y, u.tr.y);
}

TEST_F(TiledGridActionTest, ShuffleMovesEveryTileOntoAnotherTilesPlace)
{
    // The fixed seed makes the arrangement repeatable from run to run.
    CCShuffleTiles* action = start(CCShuffleTiles::create(1.0f, CCSize(4, 4), 7));
    ASSERT_EQ(16u, action->getTilesCount());

    action->update(0.0f);
    std::vector<std::pair<float, float>> original, placed;
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_TRUE(sameQuad(grid()->originalTile(at(i, j)), grid()->tile(at(i, j))));
        }
    }
    action->update(1.0f);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const ccQuad3 o = grid()->originalTile(at(i, j));
            const ccQuad3 q = grid()->tile(at(i, j));
            // The bottom-left corner identifies a place, since no two tiles of the grid share it.
            original.push_back({o.bl.x, o.bl.y});
            placed.push_back({q.bl.x, q.bl.y});
            // Guards against a shuffle that does nothing, which would pass the comparison of
            // places too.
            moved = moved || !sameQuad(o, q);
            // The tile moves whole.
            EXPECT_FLOAT_EQ(q.tr.x - q.bl.x, o.tr.x - o.bl.x);
        }
    }
    std::sort(original.begin(), original.end());
    std::sort(placed.begin(), placed.end());
    // Equal sorted lists mean each place is taken exactly once, with no overlap or hole. The
    // comparison is exact: places are multiples of 16, which floats hold without rounding.
    EXPECT_EQ(original, placed);
    EXPECT_TRUE(moved);
}

TEST_F(TiledGridActionTest, EmptyGridsNeitherLoopNorCrash)
{
    // A zero-sized grid has no tiles: shuffling an empty table must not
    // run away below zero.
    CCShuffleTiles* shuffle = CCShuffleTiles::create(1.0f, CCSize(0, 0), 1);
    ASSERT_NE(nullptr, shuffle);
    // Starting is the step at risk: an unsigned count of 0 minus 1 wraps to a huge number, so a
    // loop counting down from the last tile would not end.
    shuffle->startWithTarget(node);
    shuffle->update(0.5f);
    EXPECT_EQ(0u, shuffle->getTilesCount());

    CCTurnOffTiles* off = CCTurnOffTiles::create(1.0f, CCSize(0, 0));
    ASSERT_NE(nullptr, off);
    off->startWithTarget(node);
    // Progress 1 asks for all tiles to be off, which here is none.
    off->update(1.0f);
    EXPECT_EQ(0u, off->getTilesCount());
}

TEST_F(TiledGridActionTest, SplitsSlideAlternateRowsAndColumnsAWholeWindow)
{
    start(CCSplitRows::create(1.0f, 3))->update(1.0f);
    for (int j = 0; j < 3; ++j) {
        // At full progress a row has moved by the whole window width: even rows 64 pixels to the
        // left, odd rows 64 to the right.
        const float shift = (j % 2 == 0) ? -64.0f : 64.0f;
        const ccQuad3 o = grid()->originalTile(at(0, j));
        const ccQuad3 q = grid()->tile(at(0, j));
        EXPECT_FLOAT_EQ(o.bl.x + shift, q.bl.x) << "row " << j;
        EXPECT_FLOAT_EQ(o.tr.x + shift, q.tr.x) << "row " << j;
        EXPECT_FLOAT_EQ(o.bl.y, q.bl.y) << "row " << j;
    }

    start(CCSplitCols::create(1.0f, 3))->update(0.5f);
    for (int i = 0; i < 3; ++i) {
        // Half the progress gives half the window height, 32 pixels: even columns go down, odd
        // ones up.
        const float shift = (i % 2 == 0) ? -32.0f : 32.0f;
        const ccQuad3 o = grid()->originalTile(at(i, 0));
        const ccQuad3 q = grid()->tile(at(i, 0));
        EXPECT_FLOAT_EQ(o.tl.y + shift, q.tl.y) << "column " << i;
        EXPECT_FLOAT_EQ(o.tl.x, q.tl.x) << "column " << i;
    }
}

TEST_F(TiledGridActionTest, DepthEffectsFollowTheirAmplitudeRate)
{
    // Rate 0: flat at any time.
    CCWavesTiles3D* waves = start(CCWavesTiles3D::create(1.0f, CCSize(4, 4), 2, 40.0f));
    CCJumpTiles3D* jumps = CCJumpTiles3D::create(1.0f, CCSize(4, 4), 2, 40.0f);
    // The jumps come second, so their grid is the one on the node when the loop ends; the
    // full-rate checks below depend on that order.
    for (CCActionInterval* a : {static_cast<CCActionInterval*>(waves), static_cast<CCActionInterval*>(jumps)}) {
        start(a);
        a->setAmplitudeRate(0.0f);
        EXPECT_FLOAT_EQ(0.0f, a->getAmplitudeRate());
        a->update(0.3f);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_FLOAT_EQ(0.0f, grid()->tile(at(i, j)).tr.z);
    }

    // Full rate: jumping neighbours move in opposite phase.
    jumps->setAmplitudeRate(1.0f);
    jumps->update(0.125f); // a quarter of a jump: sin = 1
    // The sign follows the parity of column plus row: (0, 0) and (1, 1) are even and rise to 40,
    // (1, 0) is odd and sinks to -40. Two jumps at 0.125 make a quarter period.
    EXPECT_NEAR(40.0f, grid()->tile(at(0, 0)).bl.z, 1e-3f);
    EXPECT_NEAR(-40.0f, grid()->tile(at(1, 0)).bl.z, 1e-3f);
    EXPECT_NEAR(40.0f, grid()->tile(at(1, 1)).tr.z, 1e-3f);

    // Waves lift all four corners of a tile together.
    start(waves);
    waves->setAmplitudeRate(1.0f);
    waves->update(0.1f);
    const ccQuad3 q = grid()->tile(at(2, 1));
    const ccQuad3 o = grid()->originalTile(at(2, 1));
    // The phase comes from the tile's original position. Tile (2, 1) starts at (32, 16), so the
    // sine takes about 1.257 + 0.48 = 1.737 and the height is about 39.5.
    const float z = sinf(0.1f * 3.1415927f * 2 * 2 + (o.bl.y + o.bl.x) * 0.01f) * 40.0f;
    EXPECT_FLOAT_EQ(z, q.bl.z);
    EXPECT_FLOAT_EQ(z, q.tr.z);
}

TEST_F(TiledGridActionTest, ShakingStaysInRangeAndShatteringHappensOnce)
{
    CCShakyTiles3D* shaky = start(CCShakyTiles3D::create(1.0f, CCSize(4, 4), 3, true));
    shaky->update(0.5f);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const ccQuad3 o = grid()->originalTile(at(i, j));
            const ccQuad3 q = grid()->tile(at(i, j));
            // One coordinate from each corner, mixing x, y and z, samples the shaking in all three
            // directions.
            for (float d : {q.bl.x - o.bl.x, q.br.y - o.br.y, q.tl.z - o.tl.z, q.tr.x - o.tr.x}) {
                EXPECT_GE(d, -3.0f);
                // A range of 3 allows the six whole offsets -3 to 2, so the upper bound is one
                // less than the range.
                EXPECT_LE(d, 2.0f);
                EXPECT_EQ(d, std::floor(d));
            }
        }
    }

    // A range below 1 has no offsets to draw: the tiles stay put.
    for (int range : {0, -2}) {
        // The number of offsets is twice the range, so 0 and -2 leave nothing to pick from, and a
        // remainder by 0 would be undefined.
        start(CCShakyTiles3D::create(1.0f, CCSize(4, 4), range, true))->update(0.5f);
        EXPECT_TRUE(sameQuad(grid()->originalTile(at(1, 1)), grid()->tile(at(1, 1)))) << range;
        start(CCShatteredTiles3D::create(1.0f, CCSize(4, 4), range, false))->update(0.5f);
        EXPECT_TRUE(sameQuad(grid()->originalTile(at(1, 1)), grid()->tile(at(1, 1)))) << range;
    }

    CCShatteredTiles3D* shattered = start(CCShatteredTiles3D::create(1.0f, CCSize(4, 4), 5, false));
    shattered->update(0.1f);
    std::vector<ccQuad3> first;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            first.push_back(grid()->tile(at(i, j)));
    // A second update with other progress must not draw new offsets; the tiles are compared with
    // those of the first.
    shattered->update(0.9f);
    size_t k = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_TRUE(sameQuad(first[k++], grid()->tile(at(i, j))));
    // Tiles were stored column by column, so index 5 is 1 * 4 + 1, tile (1, 1). With the z flag
    // off its depth must not change.
    EXPECT_EQ(0.0f, first[5].bl.z - grid()->originalTile(at(1, 1)).bl.z);

    // A copy shatters afresh.
    CCShatteredTiles3D* copy = static_cast<CCShatteredTiles3D*>(shattered->copy());
    // copy() returns an owned reference; giving it to the pool keeps the action alive until
    // TearDown without an explicit release.
    copy->autorelease();
    start(copy)->update(0.1f);
    bool anyMoved = false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            anyMoved = anyMoved || !sameQuad(grid()->originalTile(at(i, j)), grid()->tile(at(i, j)));
    // A copy that inherited the already-shattered state would leave its new grid flat and unmoved.
    // A single tile could draw zero offsets by chance, so one moved tile among the 16 is enough.
    EXPECT_TRUE(anyMoved);
}

TEST_F(TiledGridActionTest, CopiesKeepTheirClassAndParameters)
{
    CCWavesTiles3D* waves = CCWavesTiles3D::create(2.0f, CCSize(5, 3), 4, 12.0f);
    waves->setAmplitudeRate(0.25f);
    // Yields null if the copy is of some other class, which the next check reports.
    CCWavesTiles3D* copy = dynamic_cast<CCWavesTiles3D*>(waves->copy());
    ASSERT_NE(nullptr, copy);
    EXPECT_FLOAT_EQ(2.0f, copy->getDuration());
    EXPECT_TRUE(copy->getGridSize().equals(CCSize(5, 3)));
    EXPECT_FLOAT_EQ(12.0f, copy->getAmplitude());
    // The rate is not a parameter: the copy starts at the full 1, not at the 0.25 set on the
    // original.
    EXPECT_FLOAT_EQ(1.0f, copy->getAmplitudeRate());
    copy->release();

    CCFiniteTimeAction* fades[] = {CCFadeOutBLTiles::create(1.0f, CCSize(2, 2)),
                                   CCFadeOutDownTiles::create(1.0f, CCSize(2, 2)),
                                   CCSplitRows::create(1.0f, 4), CCTurnOffTiles::create(1.0f, CCSize(2, 2), 3)};
    for (CCFiniteTimeAction* a : fades) {
        CCObject* c = a->copy();
        // Compares dynamic types, so a bottom-left fade whose copy came out as its top-right base
        // class would be caught.
        EXPECT_EQ(typeid(*a), typeid(*c));
        // All four are grid actions underneath, which makes the downcast from the common pointer
        // type valid.
        EXPECT_TRUE(static_cast<CCGridAction*>(a)->getGridSize().equals(static_cast<CCGridAction*>(c)->getGridSize()));
        c->release();
    }
}

} // namespace
