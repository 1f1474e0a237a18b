/*
 * Moves a node along a cardinal spline and manages the list of control points that defines it.
 * startWithTarget turns the number of points into the share of time per segment; update then picks
 * the segment and its four points, ccCardinalSplineAt blends them, and updatePosition places the
 * node. The relative variant overrides that last step to add the start position, so the path code
 * is shared. The position set last is remembered, which lets update tell moves made by others from
 * its own.
 */
#include "actions/CCActionCatmullRom.h"

#include <algorithm>

#include "base_nodes/CCNode.h"
#include "cocoa/CCZone.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

namespace {

// Frees the points as well as the vector, since both are allocated separately. A null list is
// accepted, which covers an array that was never initialised.
void deletePoints(std::vector<CCPoint*>* pPoints)
{
    if (!pPoints)
    {
        return;
    }
    for (CCPoint* p : *pPoints)
    {
        delete p;
    }
    delete pPoints;
}

// Works only for classes whose initWithDuration takes a tension. The Catmull-Rom classes declare a
// two-argument version that hides the inherited one, so they have their own create code.
template <class T>
T* createSpline(float duration, CCPointArray* points, float tension)
{
    T* pRet = new T();
    if (pRet->initWithDuration(duration, points, tension))
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

const float kCatmullRomTension = 0.5f;

} // namespace

// ---------------------------------------------------------------------------
// CCPointArray

CCPointArray::CCPointArray()
    : m_pControlPoints(nullptr)
{
}

CCPointArray::~CCPointArray()
{
    deletePoints(m_pControlPoints);
}

CCPointArray* CCPointArray::create(unsigned int capacity)
{
    CCPointArray* ret = new CCPointArray();
    if (ret->initWithCapacity(capacity))
    {
        ret->autorelease();
        return ret;
    }
    CC_SAFE_DELETE(ret);
    return nullptr;
}

bool CCPointArray::initWithCapacity(unsigned int capacity)
{
    CC_UNUSED_PARAM(capacity);
    // Any points from before are freed, so calling this on a filled array empties it.
    deletePoints(m_pControlPoints);
    m_pControlPoints = new std::vector<CCPoint*>();
    return true;
}

const std::vector<CCPoint*>* CCPointArray::getControlPoints()
{
    return m_pControlPoints;
}

void CCPointArray::setControlPoints(std::vector<CCPoint*>* controlPoints)
{
    // Without this check, handing the array its own list would free the list and then keep a
    // pointer to it.
    if (controlPoints == m_pControlPoints)
    {
        return;
    }
    deletePoints(m_pControlPoints);
    m_pControlPoints = controlPoints;
}

// Copies each point, so changes to the copy do not reach this array. The result is not
// autoreleased: the caller owns it and has to release it. The list made by initWithCapacity is
// freed again when setControlPoints installs the filled one.
CCObject* CCPointArray::copyWithZone(CCZone* zone)
{
    CC_UNUSED_PARAM(zone);
    std::vector<CCPoint*>* newArray = new std::vector<CCPoint*>();
    if (m_pControlPoints)
    {
        newArray->reserve(m_pControlPoints->size());
        for (CCPoint* p : *m_pControlPoints)
        {
            newArray->push_back(new CCPoint(*p));
        }
    }
    CCPointArray* points = new CCPointArray();
    points->initWithCapacity(10);
    points->setControlPoints(newArray);
    return points;
}

void CCPointArray::addControlPoint(CCPoint controlPoint)
{
    if (!m_pControlPoints)
    {
        initWithCapacity(0);
    }
    m_pControlPoints->push_back(new CCPoint(controlPoint));
}

void CCPointArray::insertControlPoint(CCPoint& controlPoint, unsigned int index)
{
    if (!m_pControlPoints)
    {
        initWithCapacity(0);
    }
    // An index equal to the size is allowed and appends the point.
    if (index > m_pControlPoints->size())
    {
        return;
    }
    m_pControlPoints->insert(m_pControlPoints->begin() + index, new CCPoint(controlPoint));
}

CCPoint CCPointArray::getControlPointAtIndex(unsigned int index)
{
    unsigned int n = count();
    // The empty case has to go first: n - 1 on an unsigned 0 would wrap to the largest value, and
    // the limit below would let every index through.
    if (n == 0)
    {
        return CCPointZero;
    }
    index = std::min(index, n - 1);
    return *m_pControlPoints->at(index);
}

void CCPointArray::replaceControlPoint(CCPoint& controlPoint, unsigned int index)
{
    if (index >= count())
    {
        return;
    }
    // The values are written into the existing point object, so a pointer obtained through
    // getControlPoints stays valid and sees the change.
    CCPoint* temp = m_pControlPoints->at(index);
    temp->x = controlPoint.x;
    temp->y = controlPoint.y;
}

void CCPointArray::removeControlPointAtIndex(unsigned int index)
{
    if (index >= count())
    {
        return;
    }
    std::vector<CCPoint*>::iterator iter = m_pControlPoints->begin() + index;
    // The pointer is saved first because erase invalidates the iterator; the vector itself does
    // not delete what its elements point to.
    CCPoint* pRemovedPoint = *iter;
    m_pControlPoints->erase(iter);
    delete pRemovedPoint;
}

unsigned int CCPointArray::count()
{
    return m_pControlPoints ? (unsigned int)m_pControlPoints->size() : 0;
}

CCPointArray* CCPointArray::reverse()
{
    std::vector<CCPoint*>* newArray = new std::vector<CCPoint*>();
    if (m_pControlPoints)
    {
        newArray->reserve(m_pControlPoints->size());
        for (auto iter = m_pControlPoints->rbegin(); iter != m_pControlPoints->rend(); ++iter)
        {
            newArray->push_back(new CCPoint(**iter));
        }
    }
    CCPointArray* config = CCPointArray::create(0);
    config->setControlPoints(newArray);
    return config;
}

void CCPointArray::reverseInline()
{
    unsigned int l = count();
    // Swaps the coordinates from both ends inwards and leaves the point objects in place. With 5
    // points i runs over 0 and 1, and the middle point stays.
    for (unsigned int i = 0; i < l / 2; ++i)
    {
        std::swap(*m_pControlPoints->at(i), *m_pControlPoints->at(l - i - 1));
    }
}

// ---------------------------------------------------------------------------
// Spline evaluation

CCPoint ccCardinalSplineAt(const CCPoint& p0, const CCPoint& p1, const CCPoint& p2, const CCPoint& p3, float tension, float t)
{
    float t2 = t * t;
    float t3 = t2 * t;

    // Scales the tangents: tension 0.5 gives 0.25, and tension 1 gives 0, which removes the
    // influence of p0 and p3.
    float s = (1 - tension) / 2;

    // The four weights add up to 1. At t = 0 only b2 is non-zero, giving p1, and at t = 1 only b3,
    // giving p2, so neighbouring segments join. At t = 0.5 with s = 0.25, b1 and b4 are -0.03125
    // and b2 and b3 are 0.53125.
    float b1 = s * ((-t3 + (2 * t2)) - t);                    // s(-t3 + 2 t2 - t) P0
    float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);         // s(-t3 + t2) P1 + (2 t3 - 3 t2 + 1) P1
    float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);     // s(t3 - 2 t2 + t) P2 + (-2 t3 + 3 t2) P2
    float b4 = s * (t3 - t2);                                  // s(t3 - t2) P3

    float x = (p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4);
    float y = (p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);

    return CCPoint(x, y);
}

// ---------------------------------------------------------------------------
// CCCardinalSplineTo

CCCardinalSplineTo::CCCardinalSplineTo()
    : m_pPoints(nullptr)
    , m_fDeltaT(0.f)
    , m_fTension(0.f)
{
}

CCCardinalSplineTo::~CCCardinalSplineTo()
{
    CC_SAFE_RELEASE(m_pPoints);
}

CCCardinalSplineTo* CCCardinalSplineTo::create(float duration, CCPointArray* points, float tension)
{
    return createSpline<CCCardinalSplineTo>(duration, points, tension);
}

bool CCCardinalSplineTo::initWithDuration(float duration, CCPointArray* points, float tension)
{
    // One point gives no segment to travel (and an infinite segment share).
    if (!points || points->count() < 2)
    {
        return false;
    }
    if (!CCActionInterval::initWithDuration(duration))
    {
        return false;
    }
    setPoints(points);
    m_fTension = tension;
    return true;
}

void CCCardinalSplineTo::setPoints(CCPointArray* points)
{
    // The point count is not checked here as it is in initWithDuration; startWithTarget divides by
    // the count minus one, so callers must supply at least two points.
    ccSetRetained(m_pPoints, points);
}

CCObject* CCCardinalSplineTo::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCCardinalSplineTo>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCCardinalSplineTo* pCopy) {
            // The qualified call names exactly this init for the copy. The copy gets the same
            // point array, not a duplicate, so editing the points of one action changes the
            // other's path as well.
            pCopy->CCCardinalSplineTo::initWithDuration(m_fDuration, m_pPoints, m_fTension);
        });
}

void CCCardinalSplineTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Three points make two segments, so each takes 0.5 of the progress. The value is fixed here
    // and does not follow points added while the action runs.
    m_fDeltaT = 1.0f / (m_pPoints->count() - 1);
    m_previousPosition = pTarget->getPosition();
    m_accumulatedDiff = CCPointZero;
}

void CCCardinalSplineTo::update(float time)
{
    if (!m_pTarget)
    {
        return;
    }

    int p;
    float lt;

    // At the end the index goes to the last point, and the limits below make pp1, pp2 and pp3 that
    // same point. The target thus lands on it without depending on the rounding of a division.
    if (time == 1)
    {
        p = (int)m_pPoints->count() - 1;
        lt = 1;
    }
    else
    {
        // The whole part selects the segment and the rest is the progress inside it. With three
        // points and progress 0.75, p is 1 and lt is (0.75 - 0.5) / 0.5 = 0.5, halfway between the
        // second and third points.
        p = (int)(time / m_fDeltaT);
        lt = (time - m_fDeltaT * (float)p) / m_fDeltaT;
    }

    // The first segment has no predecessor and the last ones no successors:
    // the end points stand in for them.
    const int last = (int)m_pPoints->count() - 1;
    CCPoint pp0 = m_pPoints->getControlPointAtIndex((unsigned int)std::min(std::max(p - 1, 0), last));
    CCPoint pp1 = m_pPoints->getControlPointAtIndex((unsigned int)std::min(std::max(p + 0, 0), last));
    CCPoint pp2 = m_pPoints->getControlPointAtIndex((unsigned int)std::min(std::max(p + 1, 0), last));
    CCPoint pp3 = m_pPoints->getControlPointAtIndex((unsigned int)std::min(std::max(p + 2, 0), last));

    CCPoint newPos = ccCardinalSplineAt(pp0, pp1, pp2, pp3, m_fTension, lt);

    // Moves others made to the target are carried along to the end.
    CCPoint diff = ccpSub(m_pTarget->getPosition(), m_previousPosition);
    // If something else shifts the target by (5, 0) between two updates, that offset is added once
    // here and then applied to every later position of this run.
    if (diff.x != 0 || diff.y != 0)
    {
        m_accumulatedDiff = ccpAdd(m_accumulatedDiff, diff);
    }
    newPos = ccpAdd(newPos, m_accumulatedDiff);

    updatePosition(newPos);
}

void CCCardinalSplineTo::updatePosition(CCPoint& newPos)
{
    m_pTarget->setPosition(newPos);
    // Must be the position actually set, because the next update compares the target's position
    // with it.
    m_previousPosition = newPos;
}

CCActionInterval* CCCardinalSplineTo::reverse()
{
    // Absolute points only need the opposite order; the relative variant has to recompute its
    // offsets.
    CCPointArray* pReverse = m_pPoints->reverse();
    return CCCardinalSplineTo::create(m_fDuration, pReverse, m_fTension);
}

// ---------------------------------------------------------------------------
// CCCardinalSplineBy

CCCardinalSplineBy::CCCardinalSplineBy()
{
}

CCCardinalSplineBy* CCCardinalSplineBy::create(float duration, CCPointArray* points, float tension)
{
    return createSpline<CCCardinalSplineBy>(duration, points, tension);
}

// The parent's copyWithZone passes on the duration, points and tension. m_startPosition is left
// out because startWithTarget sets it.
CCObject* CCCardinalSplineBy::copyWithZone(CCZone* pZone)
{
    // A copy moves relative to its own start, like this action.
    return ccCopyInto<CCCardinalSplineBy>(pZone, [this](CCZone* z) { CCCardinalSplineTo::copyWithZone(z); });
}

void CCCardinalSplineBy::startWithTarget(CCNode* pTarget)
{
    CCCardinalSplineTo::startWithTarget(pTarget);
    m_startPosition = pTarget->getPosition();
}

void CCCardinalSplineBy::updatePosition(CCPoint& newPos)
{
    CCPoint p = ccpAdd(newPos, m_startPosition);
    m_pTarget->setPosition(p);
    // The sum with the start position is stored, not newPos. Otherwise the next update would take
    // the start offset for a move made by others and add it again.
    m_previousPosition = p;
}

CCActionInterval* CCCardinalSplineBy::reverse()
{
    // Works on a copy because replaceControlPoint changes points in place and m_pPoints may be
    // shared with other actions. As an example, take the points (0,0), (10,0), (10,5).
    CCPointArray* copyConfig = static_cast<CCPointArray*>(m_pPoints->copy());
    const unsigned int n = copyConfig->count();

    // The path as steps from each point to the next.
    CCPoint p = copyConfig->getControlPointAtIndex(0);
    for (unsigned int i = 1; i < n; ++i)
    {
        CCPoint current = copyConfig->getControlPointAtIndex(i);
        // p still holds the original previous point, not the step just written over it. The
        // example becomes (0,0), (10,0), (0,5).
        CCPoint diff = ccpSub(current, p);
        copyConfig->replaceControlPoint(diff, i);
        p = current;
    }

    // The steps backwards, summed up again from the negated first point.
    CCPointArray* pReverse = copyConfig->reverse();
    copyConfig->release();

    // The first point is now at the back; it is negated and moved to the front as the new start.
    // The example goes from (0,5), (10,0), (0,0) to (0,0), (0,5), (10,0).
    p = pReverse->getControlPointAtIndex(n - 1);
    pReverse->removeControlPointAtIndex(n - 1);
    p = ccpNeg(p);
    pReverse->insertControlPoint(p, 0);

    for (unsigned int i = 1; i < n; ++i)
    {
        // Each step is negated and added to the sum so far, which turns steps back into offsets
        // from the start. The example ends as (0,0), (0,-5), (-10,-5), leading from (10,5) back to
        // the origin.
        CCPoint current = pReverse->getControlPointAtIndex(i);
        current = ccpNeg(current);
        CCPoint abs = ccpAdd(current, p);
        pReverse->replaceControlPoint(abs, i);
        p = abs;
    }

    return CCCardinalSplineBy::create(m_fDuration, pReverse, m_fTension);
}

// ---------------------------------------------------------------------------
// CCCatmullRomTo, CCCatmullRomBy

CCCatmullRomTo* CCCatmullRomTo::create(float dt, CCPointArray* points)
{
    CCCatmullRomTo* pRet = new CCCatmullRomTo();
    if (pRet->initWithDuration(dt, points))
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

bool CCCatmullRomTo::initWithDuration(float dt, CCPointArray* points)
{
    return CCCardinalSplineTo::initWithDuration(dt, points, kCatmullRomTension);
}

CCObject* CCCatmullRomTo::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCCatmullRomTo>(pZone, [this](CCZone* z) { CCCardinalSplineTo::copyWithZone(z); });
}

CCCatmullRomBy* CCCatmullRomBy::create(float dt, CCPointArray* points)
{
    CCCatmullRomBy* pRet = new CCCatmullRomBy();
    if (pRet->initWithDuration(dt, points))
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return nullptr;
}

// Calls the init of the class two levels up, since the relative behaviour lies in startWithTarget
// and updatePosition and needs no settings of its own.
bool CCCatmullRomBy::initWithDuration(float dt, CCPointArray* points)
{
    return CCCardinalSplineTo::initWithDuration(dt, points, kCatmullRomTension);
}

CCObject* CCCatmullRomBy::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCCatmullRomBy>(pZone, [this](CCZone* z) { CCCardinalSplineBy::copyWithZone(z); });
}

NS_CC_END
