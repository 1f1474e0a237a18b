/*
 * Moves, bends, shrinks or hides the separate tiles of a node's grid as an action progresses. The
 * usual path is an update that walks the grid, takes a tile's original corners, changes them and
 * writes them back with setTile, so a frame does not depend on the one before. Shuffling and
 * turning off tiles also need an order table, and the splits need the window size; both are
 * prepared in startWithTarget, which must therefore run before update. The fades leave the
 * direction to testFunc, whose result decides whether a tile is hidden, shrunk or restored. Random
 * choices come from the process-wide std::rand, so seeding for one effect changes what the others
 * draw next.
 */
#include "actions/CCActionTiledGrid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CCDirector.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCZone.h"
#include "effects/CCGrid.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

namespace {

const float kPi = 3.1415927f;
// Leaves the process generator unseeded, continuing its sequence.
const unsigned int kNoReseed = 0xFFFFFFFFu;

// A whole offset from -range to range - 1. A range below 1 has no offsets to
// draw from (and would divide by zero), so it leaves the tile in place.
float randomOffset(int range)
{
    if (range < 1)
    {
        return 0.0f;
    }
    // With a range of 3, rand() % 6 gives 0 to 5 and the result runs from -3 to 2; +3 itself is
    // not reached.
    return static_cast<float>(std::rand() % (range * 2) - range);
}

// Draws a separate offset for each corner and axis, so a tile is distorted rather than moved as a
// whole, and neighbouring tiles come apart. The sequence of draws is part of the result:
// reordering these lines changes the picture that a given seed produces.
void displaceQuad(ccQuad3& coords, int range, bool displaceZ)
{
    coords.bl.x += randomOffset(range);
    coords.br.x += randomOffset(range);
    coords.tl.x += randomOffset(range);
    coords.tr.x += randomOffset(range);

    coords.bl.y += randomOffset(range);
    coords.br.y += randomOffset(range);
    coords.tl.y += randomOffset(range);
    coords.tr.y += randomOffset(range);

    if (displaceZ)
    {
        coords.bl.z += randomOffset(range);
        coords.br.z += randomOffset(range);
        coords.tl.z += randomOffset(range);
        coords.tr.z += randomOffset(range);
    }
}

// Fisher-Yates over the process generator. Counts down without wrapping
// below zero, so an empty table is left alone.
void shuffleOrder(unsigned int* pArray, unsigned int nLen)
{
    // The test reads k before the decrement, so for a length of 3 the body sees 2, 1 and 0. The
    // last pass swaps entry 0 with itself but still takes one number from the generator.
    for (unsigned int k = nLen; k-- > 0;)
    {
        // The modulus is k + 1, not k, so an entry may stay where it is and the divisor cannot be
        // zero.
        const unsigned int m = static_cast<unsigned int>(std::rand()) % (k + 1);
        const unsigned int v = pArray[k];
        pArray[k] = pArray[m];
        pArray[m] = v;
    }
}

// Seeds (unless told not to) and builds a shuffled order of all tiles.
void buildTileOrder(unsigned int seed, const CCSize& gridSize, unsigned int& count,
                    std::vector<unsigned int>& order)
{
    // Zero is an ordinary seed here and gives the same order on each run; only kNoReseed skips the
    // call.
    if (seed != kNoReseed)
    {
        std::srand(seed);
    }
    const float product = gridSize.width * gridSize.height;
    // Converting a negative float to unsigned is undefined, so a non-positive product becomes an
    // empty table instead.
    count = product > 0.0f ? static_cast<unsigned int>(product) : 0u;
    order.assign(count, 0u);
    for (unsigned int k = 0; k < count; ++k)
    {
        // Begins with each tile number exactly once. Shuffling only swaps entries, so the table
        // remains a permutation and no two tiles share a destination.
        order[k] = k;
    }
    if (count > 0)
    {
        shuffleOrder(order.data(), count);
    }
}

// A quad with its four corners at one point has no area, so writing it hides the tile.
ccQuad3 zeroQuad()
{
    ccQuad3 coords;
    std::memset(&coords, 0, sizeof(coords));
    return coords;
}

} // namespace

// ---------------------------------------------------------------- shaky

CCShakyTiles3D::CCShakyTiles3D()
    : m_nRange(0)
    , m_bShakeZ(false)
{
}

CCShakyTiles3D* CCShakyTiles3D::create(float duration, const CCSize& gridSize, int nRange, bool bShakeZ)
{
    // The constructor only sets harmless defaults; initWithDuration runs while the arguments of
    // the next call are evaluated, so the helper receives the object together with the finished
    // result.
    CCShakyTiles3D* pAction = new CCShakyTiles3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize, nRange, bShakeZ));
}

// The base class goes first, and if it refuses, the range and flag keep their earlier values. The
// range is not checked here: below 1 it simply leaves the tiles still, because randomOffset then
// returns 0.
bool CCShakyTiles3D::initWithDuration(float duration, const CCSize& gridSize, int nRange, bool bShakeZ)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nRange = nRange;
    m_bShakeZ = bShakeZ;
    return true;
}

CCObject* CCShakyTiles3D::copyWithZone(CCZone* pZone)
{
    // The first callback copies the base part, the second initialises the copy from this action's
    // settings. The other copyWithZone methods here follow the same pattern, so a setting added to
    // an init method must be added to its copy callback too.
    return ccCopyInto<CCShakyTiles3D>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCShakyTiles3D* pCopy) {
            pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nRange, m_bShakeZ);
        });
}

// Progress does not matter: a fresh set of offsets is drawn on each call, which makes the tiles
// tremble. Starting from the original tile keeps a corner within the range however long the action
// runs.
void CCShakyTiles3D::update(float time)
{
    CC_UNUSED_PARAM(time);
    for (int i = 0; i < m_sGridSize.width; ++i)
    {
        for (int j = 0; j < m_sGridSize.height; ++j)
        {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccQuad3 coords = originalTile(pos);
            displaceQuad(coords, m_nRange, m_bShakeZ);
            setTile(pos, coords);
        }
    }
}

// ------------------------------------------------------------ shattered

CCShatteredTiles3D::CCShatteredTiles3D()
    : m_nRange(0)
    , m_bOnce(false)
    , m_bShatterZ(false)
{
}

CCShatteredTiles3D* CCShatteredTiles3D::create(float duration, const CCSize& gridSize, int nRange,
                                               bool bShatterZ)
{
    CCShatteredTiles3D* pAction = new CCShatteredTiles3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize, nRange, bShatterZ));
}

bool CCShatteredTiles3D::initWithDuration(float duration, const CCSize& gridSize, int nRange, bool bShatterZ)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    // Clearing the flag lets the next update scatter the tiles. A copy is initialised through here
    // as well, so it makes its own scatter instead of counting as already done.
    m_bOnce = false;
    m_nRange = nRange;
    m_bShatterZ = bShatterZ;
    return true;
}

CCObject* CCShatteredTiles3D::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCShatteredTiles3D>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCShatteredTiles3D* pCopy) {
            pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nRange, m_bShatterZ);
        });
}

// Scatters the tiles on the first call only. Later calls return at once, and the grid keeps the
// corners written then, so the pieces hold still where shaky tiles would go on moving.
void CCShatteredTiles3D::update(float time)
{
    CC_UNUSED_PARAM(time);
    if (m_bOnce)
    {
        return;
    }
    for (int i = 0; i < m_sGridSize.width; ++i)
    {
        for (int j = 0; j < m_sGridSize.height; ++j)
        {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccQuad3 coords = originalTile(pos);
            displaceQuad(coords, m_nRange, m_bShatterZ);
            setTile(pos, coords);
        }
    }
    m_bOnce = true;
}

// -------------------------------------------------------------- shuffle

CCShuffleTiles::CCShuffleTiles()
    : m_nSeed(0)
    , m_nTilesCount(0)
{
}

CCShuffleTiles::~CCShuffleTiles()
{
}

CCShuffleTiles* CCShuffleTiles::create(float duration, const CCSize& gridSize, unsigned int seed)
{
    CCShuffleTiles* pAction = new CCShuffleTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize, seed));
}

// Empties the tables but does not fill them, since the order is drawn in startWithTarget. Until
// then update finds no tiles and returns without touching the grid.
bool CCShuffleTiles::initWithDuration(float duration, const CCSize& gridSize, unsigned int seed)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nSeed = seed;
    m_nTilesCount = 0;
    m_pTilesOrder.clear();
    m_pTiles.clear();
    return true;
}

CCObject* CCShuffleTiles::copyWithZone(CCZone* pZone)
{
    // Only the settings are passed on, not the order. The copy draws its own when started, and
    // gets the same one if the seed is the same and is not kNoReseed.
    return ccCopyInto<CCShuffleTiles>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCShuffleTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nSeed); });
}

// The start of the action reaches shuffleOrder through buildTileOrder, not through this method, so
// a change made only here does not affect the order used.
void CCShuffleTiles::shuffle(unsigned int* pArray, unsigned int nLen)
{
    shuffleOrder(pArray, nLen);
}

// Returns how many columns and rows the tile at pos must travel. Tiles are numbered column by
// column, x * rows + y. In a grid of 4 columns and 3 rows, tile (2, 1) has number 7; if entry 7
// holds 5, the destination is (5 / 3, 5 % 3) = (1, 2) and the result is (-1, 1).
CCSize CCShuffleTiles::getDelta(const CCSize& pos)
{
    const float index = pos.width * m_sGridSize.height + pos.height;
    const unsigned int rows = static_cast<unsigned int>(m_sGridSize.height);
    const unsigned int at = static_cast<unsigned int>(index);
    // Zero rows would divide by zero below, and a number past the table has no destination; both
    // mean no movement.
    if (rows == 0 || at >= m_pTilesOrder.size())
    {
        return CCSize(0.0f, 0.0f);
    }
    const unsigned int d = m_pTilesOrder[at];
    const CCPoint dest(static_cast<float>(d / rows), static_cast<float>(d % rows));
    return CCSize(static_cast<float>(static_cast<int>(dest.x - pos.width)),
                  static_cast<float>(static_cast<int>(dest.y - pos.height)));
}

// Shifts the tile that belongs at pos by t->position, which update has filled with an offset
// counted in tiles, not with a place in the grid. The four corners get the same shift, so the tile
// keeps its shape, and z is left alone.
void CCShuffleTiles::placeTile(const CCPoint& pos, Tile* t)
{
    CCTiledGrid3D* pGrid = targetGrid();
    if (!pGrid || !t)
    {
        return;
    }
    const CCPoint& step = pGrid->getStep();
    ccQuad3 coords = originalTile(pos);
    // The cast drops the fraction towards zero, so tiles move in whole units: with a step of 32,
    // an offset of 0.3 gives 9.6 and moves the tile by 9, and -0.3 moves it by -9.
    const float dx = static_cast<float>(static_cast<int>(t->position.x * step.x));
    const float dy = static_cast<float>(static_cast<int>(t->position.y * step.y));

    coords.bl.x += dx;
    coords.br.x += dx;
    coords.tl.x += dx;
    coords.tr.x += dx;

    coords.bl.y += dy;
    coords.br.y += dy;
    coords.tl.y += dy;
    coords.tr.y += dy;

    setTile(pos, coords);
}

// The base class is started first so that the target has its grid. The order table must be
// complete before the loop below, because getDelta reads it.
void CCShuffleTiles::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);

    // A restart replaces the tables of the earlier start.
    buildTileOrder(m_nSeed, m_sGridSize, m_nTilesCount, m_pTilesOrder);

    m_pTiles.clear();
    m_pTiles.reserve(m_nTilesCount);
    // Tiles are stored column by column. update walks the grid the same way and takes them by a
    // running index, so the two loops must keep the same nesting.
    for (int i = 0; i < m_sGridSize.width; ++i)
    {
        for (int j = 0; j < m_sGridSize.height; ++j)
        {
            Tile t;
            // Holds the tile's place only until the first update, which overwrites it with an
            // offset; startPosition keeps the place.
            t.position = CCPoint(static_cast<float>(i), static_cast<float>(j));
            t.startPosition = t.position;
            t.delta = getDelta(CCSize(static_cast<float>(i), static_cast<float>(j)));
            m_pTiles.push_back(t);
        }
    }
}

void CCShuffleTiles::update(float time)
{
    size_t k = 0;
    for (int i = 0; i < m_sGridSize.width; ++i)
    {
        for (int j = 0; j < m_sGridSize.height; ++j)
        {
            // The table may be shorter than the grid, for example when it is still empty before a
            // start; the remaining tiles are then left as they are.
            if (k >= m_pTiles.size())
            {
                return;
            }
            Tile& t = m_pTiles[k++];
            // Moves in a straight line from no offset at time 0 to the full delta at time 1. A
            // delta of (-1, 1) gives (-0.5, 0.5) halfway.
            t.position = ccpMult(CCPoint(t.delta.width, t.delta.height), time);
            placeTile(CCPoint(static_cast<float>(i), static_cast<float>(j)), &t);
        }
    }
}

// ----------------------------------------------------------- tile fades

CCFadeOutTRTiles* CCFadeOutTRTiles::create(float duration, const CCSize& gridSize)
{
    CCFadeOutTRTiles* pAction = new CCFadeOutTRTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize));
}

CCObject* CCFadeOutTRTiles::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCFadeOutTRTiles>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCFadeOutTRTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

// Tells how whole a tile is: 0 is hidden, below 1 is shrunk, 1 or more is untouched. A front at x
// + y = time * (columns + rows) travels from the bottom left to the top right. On an 8 by 8 grid
// at time 0.5 the front is at 8: tile (4, 4) gives 1, while (2, 2) gives (4 / 8)^6, about 0.016.
// The sixth power keeps the band of half-shrunk tiles narrow.
float CCFadeOutTRTiles::testFunc(const CCSize& pos, float time)
{
    const CCPoint n = ccpMult(CCPoint(m_sGridSize.width, m_sGridSize.height), time);
    // At time 0 the front has not left the corner and the division below would be by zero, so the
    // tile counts as whole.
    if ((n.x + n.y) == 0.0f)
    {
        return 1.0f;
    }
    return powf((pos.width + pos.height) / (n.x + n.y), 6);
}

// Writing the original back is needed even for tiles outside the effect, because an earlier frame
// may have shrunk or hidden them, as when progress runs backwards.
void CCFadeOutTRTiles::turnOnTile(const CCPoint& pos)
{
    setTile(pos, originalTile(pos));
}

void CCFadeOutTRTiles::turnOffTile(const CCPoint& pos)
{
    setTile(pos, zeroQuad());
}

// Pulls the four corners towards the tile's centre by 1 - distance of half a step. With a step of
// 32 and a distance of 0.25, a corner moves 16 * 0.75 = 12 on both axes, leaving a tile 8 wide and
// 8 high.
void CCFadeOutTRTiles::transformTile(const CCPoint& pos, float distance)
{
    CCTiledGrid3D* pGrid = targetGrid();
    if (!pGrid)
    {
        return;
    }
    ccQuad3 coords = originalTile(pos);
    const CCPoint& step = pGrid->getStep();
    const float k = 1.0f - distance;

    coords.bl.x += (step.x / 2) * k;
    coords.bl.y += (step.y / 2) * k;

    coords.br.x -= (step.x / 2) * k;
    coords.br.y += (step.y / 2) * k;

    coords.tl.x += (step.x / 2) * k;
    coords.tl.y -= (step.y / 2) * k;

    coords.tr.x -= (step.x / 2) * k;
    coords.tr.y -= (step.y / 2) * k;

    setTile(pos, coords);
}

// Chooses one of three treatments from testFunc, and writes the tile in whichever case applies, so
// nothing is left over from the previous frame.
void CCFadeOutTRTiles::update(float time)
{
    for (int i = 0; i < m_sGridSize.width; ++i)
    {
        for (int j = 0; j < m_sGridSize.height; ++j)
        {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            const float distance = testFunc(CCSize(static_cast<float>(i), static_cast<float>(j)), time);
            if (distance == 0.0f)
            {
                turnOffTile(pos);
            }
            else if (distance < 1.0f)
            {
                transformTile(pos, distance);
            }
            else
            {
                turnOnTile(pos);
            }
        }
    }
}

CCFadeOutBLTiles* CCFadeOutBLTiles::create(float duration, const CCSize& gridSize)
{
    CCFadeOutBLTiles* pAction = new CCFadeOutBLTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize));
}

CCObject* CCFadeOutBLTiles::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCFadeOutBLTiles>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCFadeOutBLTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

// The inverse of the top-right test: the front starts at columns + rows and shrinks to 0, and
// tiles beyond it fade first, from the top right down. On an 8 by 8 grid at time 0.5 the front is
// at 8, so tile (6, 6) gives (8 / 12)^6, about 0.09, and (4, 4) is still whole.
float CCFadeOutBLTiles::testFunc(const CCSize& pos, float time)
{
    const CCPoint n = ccpMult(CCPoint(m_sGridSize.width, m_sGridSize.height), (1.0f - time));
    // Tile (0, 0) would divide by zero, so it is reported as whole whatever the time.
    if ((pos.width + pos.height) == 0.0f)
    {
        return 1.0f;
    }
    return powf((n.x + n.y) / (pos.width + pos.height), 6);
}

CCFadeOutUpTiles* CCFadeOutUpTiles::create(float duration, const CCSize& gridSize)
{
    CCFadeOutUpTiles* pAction = new CCFadeOutUpTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize));
}

CCObject* CCFadeOutUpTiles::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCFadeOutUpTiles>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCFadeOutUpTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

// Looks at the row only, so a whole row changes together, starting from the bottom. With 10 rows
// at time 0.5 the front is at row 5: row 4 gives (4 / 5)^6, about 0.26, and row 5 gives 1.
float CCFadeOutUpTiles::testFunc(const CCSize& pos, float time)
{
    const CCPoint n = ccpMult(CCPoint(m_sGridSize.width, m_sGridSize.height), time);
    if (n.y == 0.0f)
    {
        return 1.0f;
    }
    return powf(pos.height / n.y, 6);
}

// Moves the corners vertically only, so a tile closes like a slat and keeps its full width. With a
// step of 32 high and a distance of 0.5, both edges move by 8 and a strip 16 high remains.
void CCFadeOutUpTiles::transformTile(const CCPoint& pos, float distance)
{
    CCTiledGrid3D* pGrid = targetGrid();
    if (!pGrid)
    {
        return;
    }
    ccQuad3 coords = originalTile(pos);
    const CCPoint& step = pGrid->getStep();
    const float k = 1.0f - distance;

    coords.bl.y += (step.y / 2) * k;
    coords.br.y += (step.y / 2) * k;
    coords.tl.y -= (step.y / 2) * k;
    coords.tr.y -= (step.y / 2) * k;

    setTile(pos, coords);
}

CCFadeOutDownTiles* CCFadeOutDownTiles::create(float duration, const CCSize& gridSize)
{
    CCFadeOutDownTiles* pAction = new CCFadeOutDownTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize));
}

CCObject* CCFadeOutDownTiles::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCFadeOutDownTiles>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCFadeOutDownTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

// Here the front sinks from the top row and the rows above it close. With 10 rows at time 0.5 it
// is at row 5: row 8 gives (5 / 8)^6, about 0.06, while rows 1 to 5 give 1 or more.
float CCFadeOutDownTiles::testFunc(const CCSize& pos, float time)
{
    const CCPoint n = ccpMult(CCPoint(m_sGridSize.width, m_sGridSize.height), (1.0f - time));
    // Row 0 cannot be a divisor, so it is reported as whole whatever the time.
    if (pos.height == 0.0f)
    {
        return 1.0f;
    }
    return powf(n.y / pos.height, 6);
}

// ------------------------------------------------------------- turn off

CCTurnOffTiles::CCTurnOffTiles()
    : m_nSeed(0)
    , m_nTilesCount(0)
{
}

CCTurnOffTiles::~CCTurnOffTiles()
{
}

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize)
{
    // Seed 0 does reseed the generator, so actions made this way turn tiles off in the same order
    // for the same grid size.
    return create(duration, gridSize, 0);
}

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize, unsigned int seed)
{
    CCTurnOffTiles* pAction = new CCTurnOffTiles();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize, seed));
}

// The seed is only stored; the generator is not touched until the action starts. Clearing the
// order leaves update with nothing to do before that.
bool CCTurnOffTiles::initWithDuration(float duration, const CCSize& gridSize, unsigned int seed)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nSeed = seed;
    m_nTilesCount = 0;
    m_pTilesOrder.clear();
    return true;
}

CCObject* CCTurnOffTiles::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCTurnOffTiles>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCTurnOffTiles* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nSeed); });
}

void CCTurnOffTiles::shuffle(unsigned int* pArray, unsigned int nLen)
{
    shuffleOrder(pArray, nLen);
}

void CCTurnOffTiles::turnOnTile(const CCPoint& pos)
{
    setTile(pos, originalTile(pos));
}

void CCTurnOffTiles::turnOffTile(const CCPoint& pos)
{
    setTile(pos, zeroQuad());
}

// The order is drawn once per start and then stays fixed, so the set of hidden tiles only grows as
// progress rises, instead of flickering between random choices.
void CCTurnOffTiles::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    buildTileOrder(m_nSeed, m_sGridSize, m_nTilesCount, m_pTilesOrder);
}

void CCTurnOffTiles::update(float time)
{
    const unsigned int rows = static_cast<unsigned int>(m_sGridSize.height);
    // The row count divides the tile numbers below, so a grid without rows has to stop here.
    if (rows == 0)
    {
        return;
    }
    // Eased progress may leave [0, 1]: a negative product must not wrap
    // round to a huge count.
    const float wanted = time * static_cast<float>(m_nTilesCount);
    // The number of tiles to hide, rounded down: 20 tiles at time 0.37 give 7.4, so the first 7
    // entries of the order are off. Progress of 1 or more hides all of them, and 0 or less none.
    unsigned int l = 0;
    if (wanted >= static_cast<float>(m_nTilesCount))
    {
        l = m_nTilesCount;
    }
    else if (wanted > 0.0f)
    {
        l = static_cast<unsigned int>(wanted);
    }
    // Both groups are written on each call, so tiles come back if progress falls.
    for (unsigned int k = 0; k < m_nTilesCount && k < m_pTilesOrder.size(); ++k)
    {
        const unsigned int d = m_pTilesOrder[k];
        // Undoes the column-by-column numbering: with 3 rows, tile 7 is column 2, row 1.
        const CCPoint pos(static_cast<float>(d / rows), static_cast<float>(d % rows));
        if (k < l)
        {
            turnOffTile(pos);
        }
        else
        {
            turnOnTile(pos);
        }
    }
}

// ---------------------------------------------------------------- waves

CCWavesTiles3D::CCWavesTiles3D()
    : m_nWaves(0)
    , m_fAmplitude(0.0f)
    , m_fAmplitudeRate(1.0f)
{
}

CCWavesTiles3D* CCWavesTiles3D::create(float duration, const CCSize& gridSize, unsigned int waves,
                                       float amplitude)
{
    CCWavesTiles3D* pAction = new CCWavesTiles3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize, waves, amplitude));
}

bool CCWavesTiles3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int waves,
                                      float amplitude)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    // The rate multiplies the amplitude in update, and 1 means full strength. A copy is
    // initialised through here too, so it starts at 1 and does not take over the rate reached by
    // the original.
    m_fAmplitudeRate = 1.0f;
    return true;
}

CCObject* CCWavesTiles3D::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCWavesTiles3D>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCWavesTiles3D* pCopy) {
            pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nWaves, m_fAmplitude);
        });
}

void CCWavesTiles3D::update(float time)
{
    for (int i = 0; i < m_sGridSize.width; ++i)
    {
        for (int j = 0; j < m_sGridSize.height; ++j)
        {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccQuad3 coords = originalTile(pos);
            // The phase grows with x + y of the bottom-left corner, so the wave runs diagonally
            // across the grid and repeats about every 628 units of that sum. With 2 waves at time
            // 0.125, a tile whose corner is at the origin has sin(pi / 2) = 1 and stands at the
            // full amplitude.
            const float z = sinf(time * kPi * static_cast<float>(m_nWaves) * 2 +
                                 (coords.bl.y + coords.bl.x) * .01f) *
                            m_fAmplitude * m_fAmplitudeRate;
            // One height for the four corners keeps the tile flat. It replaces the original z,
            // unlike the jumps, which add to it.
            coords.bl.z = z;
            coords.br.z = z;
            coords.tl.z = z;
            coords.tr.z = z;
            setTile(pos, coords);
        }
    }
}

// ---------------------------------------------------------------- jumps

CCJumpTiles3D::CCJumpTiles3D()
    : m_nJumps(0)
    , m_fAmplitude(0.0f)
    , m_fAmplitudeRate(1.0f)
{
}

CCJumpTiles3D* CCJumpTiles3D::create(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                                     float amplitude)
{
    CCJumpTiles3D* pAction = new CCJumpTiles3D();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize, numberOfJumps, amplitude));
}

bool CCJumpTiles3D::initWithDuration(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                                     float amplitude)
{
    if (!CCTiledGrid3DAction::initWithDuration(duration, gridSize))
    {
        return false;
    }
    m_nJumps = numberOfJumps;
    m_fAmplitude = amplitude;
    // Full strength until something lowers the rate; as with the waves, a copy begins at 1 again.
    m_fAmplitudeRate = 1.0f;
    return true;
}

CCObject* CCJumpTiles3D::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCJumpTiles3D>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCJumpTiles3D* pCopy) {
            pCopy->initWithDuration(m_fDuration, m_sGridSize, m_nJumps, m_fAmplitude);
        });
}

void CCJumpTiles3D::update(float time)
{
    const float jumps = static_cast<float>(m_nJumps);
    const float sinz = sinf(time * kPi * jumps * 2) * m_fAmplitude * m_fAmplitudeRate;
    // Half a cycle apart from sinz, so the two heights are opposite: with 1 jump at time 0.25,
    // sinz is the full amplitude and sinz2 its negative. Neither depends on the tile, so both are
    // worked out once before the loops.
    const float sinz2 = sinf(kPi * (time * jumps * 2 + 1)) * m_fAmplitude * m_fAmplitudeRate;

    for (int i = 0; i < m_sGridSize.width; ++i)
    {
        for (int j = 0; j < m_sGridSize.height; ++j)
        {
            const CCPoint pos(static_cast<float>(i), static_cast<float>(j));
            ccQuad3 coords = originalTile(pos);
            // Picks the height in a checkerboard pattern, so tiles that share an edge move in
            // opposite directions.
            const float dz = ((i + j) % 2 == 0) ? sinz : sinz2;
            coords.bl.z += dz;
            coords.br.z += dz;
            coords.tl.z += dz;
            coords.tr.z += dz;
            setTile(pos, coords);
        }
    }
}

// --------------------------------------------------------------- splits

CCSplitRows::CCSplitRows()
    : m_nRows(0)
{
}

CCSplitRows* CCSplitRows::create(float duration, unsigned int nRows)
{
    CCSplitRows* pAction = new CCSplitRows();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, nRows));
}

// The grid is one column wide with one tile per row. update loops over m_nRows instead of the grid
// size, so the two must stay equal, as they do when both are set here.
bool CCSplitRows::initWithDuration(float duration, unsigned int nRows)
{
    m_nRows = nRows;
    return CCTiledGrid3DAction::initWithDuration(duration, CCSize(1.0f, static_cast<float>(nRows)));
}

CCObject* CCSplitRows::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCSplitRows>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCSplitRows* pCopy) { pCopy->initWithDuration(m_fDuration, m_nRows); });
}

void CCSplitRows::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    // Read once per start, so a window resized while the action runs does not change how far the
    // rows travel.
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

// Slides even rows left and odd rows right, reaching a full window width at time 1. With a width
// of 480 at time 0.5, row 0 is shifted by -240 and row 1 by +240.
void CCSplitRows::update(float time)
{
    for (unsigned int j = 0; j < m_nRows; ++j)
    {
        const CCPoint pos(0.0f, static_cast<float>(j));
        ccQuad3 coords = originalTile(pos);
        const float direction = (j % 2 == 0) ? -1.0f : 1.0f;
        const float dx = direction * m_winSize.width * time;
        coords.bl.x += dx;
        coords.br.x += dx;
        coords.tl.x += dx;
        coords.tr.x += dx;
        setTile(pos, coords);
    }
}

CCSplitCols::CCSplitCols()
    : m_nCols(0)
{
}

CCSplitCols* CCSplitCols::create(float duration, unsigned int nCols)
{
    CCSplitCols* pAction = new CCSplitCols();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, nCols));
}

// The counterpart of the row split: one row with nCols tiles, and m_nCols must match the grid's
// width because update counts by it.
bool CCSplitCols::initWithDuration(float duration, unsigned int nCols)
{
    m_nCols = nCols;
    return CCTiledGrid3DAction::initWithDuration(duration, CCSize(static_cast<float>(nCols), 1.0f));
}

CCObject* CCSplitCols::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCSplitCols>(
        pZone, [this](CCZone* z) { CCTiledGrid3DAction::copyWithZone(z); },
        [this](CCSplitCols* pCopy) { pCopy->initWithDuration(m_fDuration, m_nCols); });
}

void CCSplitCols::startWithTarget(CCNode* pTarget)
{
    CCTiledGrid3DAction::startWithTarget(pTarget);
    // The distance is fixed at the start in pixels, and update needs it: a default size would give
    // the wrong travel.
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

// Slides even columns down and odd columns up by a share of the window height. With a height of
// 320 at time 0.25, column 0 is shifted by -80 and column 1 by +80.
void CCSplitCols::update(float time)
{
    for (unsigned int i = 0; i < m_nCols; ++i)
    {
        const CCPoint pos(static_cast<float>(i), 0.0f);
        ccQuad3 coords = originalTile(pos);
        const float direction = (i % 2 == 0) ? -1.0f : 1.0f;
        const float dy = direction * m_winSize.height * time;
        coords.bl.y += dy;
        coords.br.y += dy;
        coords.tl.y += dy;
        coords.tr.y += dy;
        setTile(pos, coords);
    }
}

NS_CC_END
