/*
 * Puts a deformable grid on a node for the run of an effect, gives effects access to its vertices
 * or tiles, and varies their strength over time. Starting a grid action either continues on the
 * node's present grid or installs a fresh one supplied by the virtual getGrid. The accessors then
 * find that grid again through the target. The amplitude wrappers set the inner action's strength
 * and then update it. The reuse count lives on the grid, so CCReuseGrid has to run after one
 * effect has installed its grid and before the next effect starts.
 */
#include "actions/CCActionGrid.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

#include "base_nodes/CCNode.h"
#include "cocoa/CCZone.h"
#include "effects/CCGrid.h"
#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace
{

// Stands in for a tile when the target has no tiled grid, so callers get defined values instead of
// uninitialised memory.
ccQuad3 zeroQuad()
{
    ccQuad3 quad;
    std::memset(&quad, 0, sizeof(quad));
    return quad;
}

} // namespace

// ---------------------------------------------------------------------------
// CCGridAction

CCGridAction::CCGridAction()
    : m_sGridSize(0, 0)
{
}

CCGridAction* CCGridAction::create(float duration, const CCSize& gridSize)
{
    CCGridAction* pAction = new CCGridAction();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize));
}

bool CCGridAction::initWithDuration(float duration, const CCSize& gridSize)
{
    if (!CCActionInterval::initWithDuration(duration))
    {
        return false;
    }
    m_sGridSize = gridSize;
    return true;
}

// Subclasses supply the kind of grid they deform. With this null, a plain CCGridAction can only
// continue on a reusable grid of its size; otherwise starting it takes the grid off the node.
CCGridBase* CCGridAction::getGrid(void)
{
    return nullptr;
}

void CCGridAction::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);

    // Asked for even if the old grid ends up being kept, because its runtime type is what the old
    // one is compared with.
    CCGridBase* pNewGrid = getGrid();
    CCGridBase* pTargetGrid = pTarget->getGrid();

    if (pTargetGrid && pTargetGrid->getReuseGrid() > 0)
    {
        const CCSize& size = pTargetGrid->getGridSize();
        // typeid on the dereferenced pointers compares the actual classes, so a CCGrid3D does not
        // match a CCTiledGrid3D. An action without a grid kind of its own accepts either.
        const bool sameKind = !pNewGrid || typeid(*pNewGrid) == typeid(*pTargetGrid);
        if (pTargetGrid->isActive() && sameKind && size.width == m_sGridSize.width &&
            size.height == m_sGridSize.height)
        {
            // Continue from the previous effect's deformation.
            pTargetGrid->reuse();
            // The old grid stays attached and active, so the steps below must not run.
            return;
        }
        // Deforming an inactive grid shows nothing and one of another size or
        // kind addresses the wrong vertices, so the effect gets a fresh grid.
        CCLog("grid reuse needs an active grid of the same size and kind; using a new grid");
    }

    if (pTargetGrid && pTargetGrid->isActive())
    {
        // Switched off before setGrid, since the node may let go of the old grid there and the
        // pointer could then be stale.
        pTargetGrid->setActive(false);
    }

    if (!pNewGrid)
    {
        // Without a grid the node draws undeformed and the effect's vertex
        // and tile accessors find nothing to move.
        CCLog("no grid could be created for a grid action; the effect is skipped");
        pTarget->setGrid(nullptr);
        return;
    }

    pTarget->setGrid(pNewGrid);
    // CCStopGrid, or the next grid action that does not reuse this grid, switches it off again.
    pNewGrid->setActive(true);
}

CCActionInterval* CCGridAction::reverse(void)
{
    // CCReverseTime plays the progress backwards, so an effect needs no inverse of its own.
    return CCReverseTime::create(this);
}

CCObject* CCGridAction::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCGridAction>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCGridAction* pCopy) { pCopy->initWithDuration(m_fDuration, m_sGridSize); });
}

// ---------------------------------------------------------------------------
// CCGrid3DAction

CCGridBase* CCGrid3DAction::getGrid(void)
{
    return CCGrid3D::create(m_sGridSize);
}

// Looked up for each access instead of being cached, because another action can replace the node's
// grid in the meantime. The result is null without a target, without a grid, or when the grid is
// of another kind.
CCGrid3D* CCGrid3DAction::targetGrid(void)
{
    return m_pTarget ? dynamic_cast<CCGrid3D*>(m_pTarget->getGrid()) : nullptr;
}

ccVertex3F CCGrid3DAction::vertex(const CCPoint& position)
{
    CCGrid3D* pGrid = targetGrid();
    return pGrid ? pGrid->vertex(position) : vertex3(0, 0, 0);
}

ccVertex3F CCGrid3DAction::originalVertex(const CCPoint& position)
{
    CCGrid3D* pGrid = targetGrid();
    return pGrid ? pGrid->originalVertex(position) : vertex3(0, 0, 0);
}

// Does nothing when there is no matching grid. Together with the zero vertices returned above,
// this lets an effect whose grid is missing run to its end harmlessly.
void CCGrid3DAction::setVertex(const CCPoint& position, const ccVertex3F& vertex)
{
    CCGrid3D* pGrid = targetGrid();
    if (pGrid)
    {
        pGrid->setVertex(position, vertex);
    }
}

// ---------------------------------------------------------------------------
// CCTiledGrid3DAction

CCTiledGrid3DAction* CCTiledGrid3DAction::create(float duration, const CCSize& gridSize)
{
    CCTiledGrid3DAction* pAction = new CCTiledGrid3DAction();
    return ccAutoreleasedOrNull(pAction, pAction->initWithDuration(duration, gridSize));
}

CCGridBase* CCTiledGrid3DAction::getGrid(void)
{
    return CCTiledGrid3D::create(m_sGridSize);
}

// The tiled counterpart of the lookup in CCGrid3DAction: a plain CCGrid3D on the node yields null
// here, so tile reads give zeros and writes are dropped.
CCTiledGrid3D* CCTiledGrid3DAction::targetGrid(void)
{
    return m_pTarget ? dynamic_cast<CCTiledGrid3D*>(m_pTarget->getGrid()) : nullptr;
}

ccQuad3 CCTiledGrid3DAction::tile(const CCPoint& position)
{
    CCTiledGrid3D* pGrid = targetGrid();
    return pGrid ? pGrid->tile(position) : zeroQuad();
}

ccQuad3 CCTiledGrid3DAction::originalTile(const CCPoint& position)
{
    CCTiledGrid3D* pGrid = targetGrid();
    return pGrid ? pGrid->originalTile(position) : zeroQuad();
}

void CCTiledGrid3DAction::setTile(const CCPoint& position, const ccQuad3& coords)
{
    CCTiledGrid3D* pGrid = targetGrid();
    if (pGrid)
    {
        pGrid->setTile(position, coords);
    }
}

// ---------------------------------------------------------------------------
// Amplitude wrappers

// The three wrappers differ only in the strength curve of update.
#define CC_AMPLITUDE_WRAPPER_COMMON(Class)                                        \
    Class::Class()                                                                \
        : m_fRate(1.0f)                                                           \
        , m_pOther(nullptr)                                                             \
    {                                                                             \
    }                                                                             \
                                                                                  \
    Class::~Class() { CC_SAFE_RELEASE(m_pOther); }                                \
                                                                                  \
    Class* Class::create(CCActionInterval* pAction, float duration)               \
    {                                                                             \
        Class* pRet = new Class();                                                \
        return ccAutoreleasedOrNull(pRet, pRet->initWithAction(pAction, duration)); \
    }                                                                             \
                                                                                  \
    bool Class::initWithAction(CCActionInterval* pAction, float duration)         \
    {                                                                             \
        if (!pAction || !CCActionInterval::initWithDuration(duration))            \
        {                                                                         \
            return false;                                                         \
        }                                                                         \
        m_fRate = 1.0f;                                                           \
        pAction->retain();                                                        \
        CC_SAFE_RELEASE(m_pOther);                                                \
        m_pOther = pAction;                                                       \
        return true;                                                              \
    }                                                                             \
                                                                                  \
    void Class::startWithTarget(CCNode* pTarget)                                  \
    {                                                                             \
        CCActionInterval::startWithTarget(pTarget);                               \
        m_pOther->startWithTarget(pTarget);                                       \
    }                                                                             \
                                                                                  \
    /* A copy wraps a copy of the inner action, so that it has an effect. */      \
    CCObject* Class::copyWithZone(CCZone* pZone)                                  \
    {                                                                             \
        return ccCopyInto<Class>(                                                 \
            pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },      \
            [this](Class* pCopy) {                                                \
                CCActionInterval* pInner = static_cast<CCActionInterval*>(m_pOther->copy()); \
                pInner->autorelease();                                            \
                pCopy->initWithAction(pInner, m_fDuration);                       \
                pCopy->m_fRate = m_fRate;                                         \
            });                                                                   \
    }                                                                             \
                                                                                  \
    /* Null when the inner action has no reverse. */                              \
    CCActionInterval* Class::reverse(void)                                        \
    {                                                                             \
        return Class::create(m_pOther->reverse(), m_fDuration);                   \
    }

// The wrapper's duration is given separately and sets the pace: the inner action receives the
// wrapper's progress, whatever its own duration. The rate starts at 1, which makes the strength
// change linearly, and a copy keeps the rate of its source. The inner action is retained before an
// earlier one is released, so passing the same one again is fine.
CC_AMPLITUDE_WRAPPER_COMMON(CCAccelDeccelAmplitude)
CC_AMPLITUDE_WRAPPER_COMMON(CCAccelAmplitude)
CC_AMPLITUDE_WRAPPER_COMMON(CCDeccelAmplitude)

#undef CC_AMPLITUDE_WRAPPER_COMMON

void CCAccelDeccelAmplitude::update(float time)
{
    // Builds a triangle that rises to 1 at the middle and falls back to 0. Time 0.75 becomes 1.5,
    // then 0.5, then 1 - 0.5 = 0.5, the same strength as at time 0.25.
    float f = time * 2;
    if (f > 1)
    {
        f -= 1;
        f = 1 - f;
    }
    // The strength has to be set before the update that uses it; the other way round, the inner
    // action would lag one update behind.
    m_pOther->setAmplitudeRate(powf(f, m_fRate));
    m_pOther->update(time);
}

void CCAccelAmplitude::update(float time)
{
    // Strength grows from 0 to 1. With rate 2, time 0.5 gives 0.25; a rate of 0 would hold it at 1
    // throughout.
    m_pOther->setAmplitudeRate(powf(time, m_fRate));
    m_pOther->update(time);
}

void CCDeccelAmplitude::update(float time)
{
    // The falling counterpart: with rate 2, time 0.25 gives 0.75 squared, about 0.56.
    m_pOther->setAmplitudeRate(powf(1 - time, m_fRate));
    m_pOther->update(time);
}

// ---------------------------------------------------------------------------
// CCStopGrid and CCReuseGrid

CCStopGrid* CCStopGrid::create(void)
{
    CCStopGrid* pAction = new CCStopGrid();
    pAction->autorelease();
    return pAction;
}

CCObject* CCStopGrid::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCStopGrid>(pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); });
}

// The grid is only switched off and stays attached to the node. A later grid action finds it
// inactive and therefore does not continue on it, even if its reuse count is above 0.
void CCStopGrid::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    CCGridBase* pGrid = pTarget ? pTarget->getGrid() : nullptr;
    if (pGrid && pGrid->isActive())
    {
        pGrid->setActive(false);
    }
}

CCReuseGrid* CCReuseGrid::create(int times)
{
    CCReuseGrid* pAction = new CCReuseGrid();
    return ccAutoreleasedOrNull(pAction, pAction->initWithTimes(times));
}

bool CCReuseGrid::initWithTimes(int times)
{
    // Taken as given, without a range check; a grid qualifies for reuse only while its total count
    // is above 0.
    m_nTimes = times;
    return true;
}

CCObject* CCReuseGrid::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCReuseGrid>(
        pZone, [this](CCZone* z) { CCActionInstant::copyWithZone(z); },
        [this](CCReuseGrid* pCopy) { pCopy->initWithTimes(m_nTimes); });
}

void CCReuseGrid::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    CCGridBase* pGrid = pTarget ? pTarget->getGrid() : nullptr;
    // Without an active grid there is nothing to continue from, so the request is dropped and not
    // kept for a grid installed later.
    if (pGrid && pGrid->isActive())
    {
        // Adds to the count already there, so requests accumulate: 1 left over plus 2 more makes
        // 3.
        pGrid->setReuseGrid(pGrid->getReuseGrid() + m_nTimes);
    }
}

NS_CC_END
