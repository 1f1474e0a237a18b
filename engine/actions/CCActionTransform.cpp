/*
 * Moves, turns, scales and skews a node over time, in a straight line, in jumps or along a curve.
 * Each action stores its request at initialisation, reads the node's state in startWithTarget and
 * combines both with the progress in update. The By forms take the request as a change; the To
 * forms take it as a destination and work out the change at each start. A start must therefore
 * precede update, and the base start runs first. Position actions also remember the last position
 * they wrote, to carry outside moves along; the others overwrite what they find.
 */
#include "actions/CCActionTransform.h"

#include <cmath>

#include "actions/CCActionIntervalSupport.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCZone.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

using interval_support::createWith;

namespace {

// A rotation or skew angle reduced by a period, keeping its sign.
float reduceAngle(float angle, float period)
{
    // fmodf ignores the divisor's sign and keeps the angle's, so both branches reduce alike: with
    // a period of 360, 450 becomes 90 and -450 becomes -90.
    return angle > 0 ? fmodf(angle, period) : fmodf(angle, -period);
}

// The shorter way round for an angular difference.
float shorterTurn(float diff)
{
    // Takes off at most one turn, enough for differences from -540 to 540. From 10 to 350 the
    // difference is 340, which becomes -20; exactly 180 is left as it is.
    if (diff > 180)
    {
        diff -= 360;
    }
    if (diff < -180)
    {
        diff += 360;
    }
    return diff;
}

} // namespace

// ---------------------------------------------------------------------------
// CCMoveBy, CCMoveTo

CCMoveBy* CCMoveBy::create(float duration, const CCPoint& deltaPosition)
{
    return createWith<CCMoveBy>(duration, deltaPosition);
}

bool CCMoveBy::initWithDuration(float duration, const CCPoint& deltaPosition)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        m_positionDelta = deltaPosition;
        return true;
    }
    return false;
}

CCObject* CCMoveBy::copyWithZone(CCZone* pZone)
{
    // The copy takes over the duration and offset but not the recorded positions, which its own
    // start fills in.
    return ccCopyInto<CCMoveBy>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCMoveBy* pCopy) { pCopy->initWithDuration(m_fDuration, m_positionDelta); });
}

void CCMoveBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Both positions begin equal, so the first update sees no outside move.
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

CCActionInterval* CCMoveBy::reverse()
{
    return CCMoveBy::create(m_fDuration, CCPoint(-m_positionDelta.x, -m_positionDelta.y));
}

void CCMoveBy::update(float t)
{
    if (m_pTarget)
    {
        // Moves others made meanwhile are carried along, not overwritten.
        CCPoint currentPos = m_pTarget->getPosition();
        // Example: an offset of (100, 0) from the origin writes x = 50 at half time. If something
        // then adds 10, the next update finds a diff of 10, shifts the start to 10, and the move
        // ends at 110.
        CCPoint diff = ccpSub(currentPos, m_previousPosition);
        m_startPosition = ccpAdd(m_startPosition, diff);
        CCPoint newPos = ccpAdd(m_startPosition, ccpMult(m_positionDelta, t));
        m_pTarget->setPosition(newPos);
        m_previousPosition = newPos;
    }
}

CCMoveTo* CCMoveTo::create(float duration, const CCPoint& position)
{
    return createWith<CCMoveTo>(duration, position);
}

bool CCMoveTo::initWithDuration(float duration, const CCPoint& position)
{
    // The offset is found at each start.
    if (CCActionInterval::initWithDuration(duration))
    {
        m_positionDelta = CCPointZero;
        m_endPosition = position;
        return true;
    }
    return false;
}

CCObject* CCMoveTo::copyWithZone(CCZone* pZone)
{
    // Hands over the absolute destination and not the offset of this run, so the copy measures its
    // own from wherever it starts.
    return ccCopyInto<CCMoveTo>(
        pZone, [this](CCZone* z) { CCMoveBy::copyWithZone(z); },
        [this](CCMoveTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_endPosition); });
}

void CCMoveTo::startWithTarget(CCNode* pTarget)
{
    CCMoveBy::startWithTarget(pTarget);
    // A node at x = 30 with the destination at 100 gets an offset of 70, which CCMoveBy's update
    // then covers. It is measured again at each start, so the action can be reused from another
    // place.
    m_positionDelta = ccpSub(m_endPosition, pTarget->getPosition());
}

// ---------------------------------------------------------------------------
// CCRotateTo, CCRotateBy

CCRotateTo::CCRotateTo()
    : m_fDstAngleX(0)
    , m_fStartAngleX(0)
    , m_fDiffAngleX(0)
    , m_fDstAngleY(0)
    , m_fStartAngleY(0)
    , m_fDiffAngleY(0)
{
}

CCRotateTo* CCRotateTo::create(float fDuration, float fDeltaAngle)
{
    return createWith<CCRotateTo>(fDuration, fDeltaAngle);
}

CCRotateTo* CCRotateTo::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    return createWith<CCRotateTo>(fDuration, fDeltaAngleX, fDeltaAngleY);
}

bool CCRotateTo::initWithDuration(float fDuration, float fDeltaAngle)
{
    if (CCActionInterval::initWithDuration(fDuration))
    {
        m_fDstAngleX = m_fDstAngleY = fDeltaAngle;
        return true;
    }
    return false;
}

bool CCRotateTo::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    if (CCActionInterval::initWithDuration(fDuration))
    {
        m_fDstAngleX = fDeltaAngleX;
        m_fDstAngleY = fDeltaAngleY;
        return true;
    }
    return false;
}

CCObject* CCRotateTo::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCRotateTo>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCRotateTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY); });
}

void CCRotateTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);

    // A rotation of 370 with a destination of 350 starts from 10; the difference of 340 becomes
    // -20, and the turn ends at -10, the same direction as 350.
    m_fStartAngleX = reduceAngle(pTarget->getRotationX(), 360.0f);
    m_fDiffAngleX = shorterTurn(m_fDstAngleX - m_fStartAngleX);

    m_fStartAngleY = reduceAngle(pTarget->getRotationY(), 360.0f);
    m_fDiffAngleY = shorterTurn(m_fDstAngleY - m_fStartAngleY);
}

void CCRotateTo::update(float time)
{
    if (m_pTarget)
    {
        // The first update writes the reduced start angle back, so a node at 370 is set to 10
        // without looking different. Rotation applied by others between updates is overwritten.
        m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * time);
    }
}

CCRotateBy::CCRotateBy()
    : m_fAngleX(0)
    , m_fStartAngleX(0)
    , m_fAngleY(0)
    , m_fStartAngleY(0)
{
}

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngle)
{
    return createWith<CCRotateBy>(fDuration, fDeltaAngle);
}

CCRotateBy* CCRotateBy::create(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    return createWith<CCRotateBy>(fDuration, fDeltaAngleX, fDeltaAngleY);
}

bool CCRotateBy::initWithDuration(float fDuration, float fDeltaAngle)
{
    return initWithDuration(fDuration, fDeltaAngle, fDeltaAngle);
}

bool CCRotateBy::initWithDuration(float fDuration, float fDeltaAngleX, float fDeltaAngleY)
{
    if (CCActionInterval::initWithDuration(fDuration))
    {
        // Kept as given, with no reduction: 720 means two full turns.
        m_fAngleX = fDeltaAngleX;
        m_fAngleY = fDeltaAngleY;
        return true;
    }
    return false;
}

CCObject* CCRotateBy::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCRotateBy>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCRotateBy* pCopy) { pCopy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY); });
}

void CCRotateBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // Taken without reduction, since the change is simply added to it and no shorter way is
    // sought.
    m_fStartAngleX = pTarget->getRotationX();
    m_fStartAngleY = pTarget->getRotationY();
}

void CCRotateBy::update(float time)
{
    if (m_pTarget)
    {
        m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * time);
        m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * time);
    }
}

CCActionInterval* CCRotateBy::reverse()
{
    return CCRotateBy::create(m_fDuration, -m_fAngleX, -m_fAngleY);
}

// ---------------------------------------------------------------------------
// CCScaleTo, CCScaleBy

CCScaleTo::CCScaleTo()
    : m_fScaleX(0)
    , m_fScaleY(0)
    , m_fStartScaleX(0)
    , m_fStartScaleY(0)
    , m_fEndScaleX(0)
    , m_fEndScaleY(0)
    , m_fDeltaX(0)
    , m_fDeltaY(0)
{
}

CCScaleTo* CCScaleTo::create(float duration, float s)
{
    return createWith<CCScaleTo>(duration, s);
}

CCScaleTo* CCScaleTo::create(float duration, float sx, float sy)
{
    return createWith<CCScaleTo>(duration, sx, sy);
}

bool CCScaleTo::initWithDuration(float duration, float s)
{
    return initWithDuration(duration, s, s);
}

bool CCScaleTo::initWithDuration(float duration, float sx, float sy)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        // For CCScaleBy, which shares these fields, the values are factors and not final scales.
        m_fEndScaleX = sx;
        m_fEndScaleY = sy;
        return true;
    }
    return false;
}

CCObject* CCScaleTo::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCScaleTo>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCScaleTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY); });
}

void CCScaleTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_fStartScaleX = pTarget->getScaleX();
    m_fStartScaleY = pTarget->getScaleY();
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void CCScaleTo::update(float time)
{
    if (m_pTarget)
    {
        m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * time);
        m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * time);
    }
}

CCScaleBy* CCScaleBy::create(float duration, float s)
{
    return createWith<CCScaleBy>(duration, s);
}

CCScaleBy* CCScaleBy::create(float duration, float sx, float sy)
{
    return createWith<CCScaleBy>(duration, sx, sy);
}

CCObject* CCScaleBy::copyWithZone(CCZone* pZone)
{
    // No second step is needed: the factors sit in the end scales, which CCScaleTo's copy passes
    // on.
    return ccCopyInto<CCScaleBy>(pZone, [this](CCZone* z) { CCScaleTo::copyWithZone(z); });
}

void CCScaleBy::startWithTarget(CCNode* pTarget)
{
    CCScaleTo::startWithTarget(pTarget);
    // The base start must come first, as it reads the start scales. Its own change is replaced:
    // with start 2 and factor 3 the change is 2 * 3 - 2 = 4, which ends at 6.
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

CCActionInterval* CCScaleBy::reverse()
{
    // Reciprocal factors: after a factor of 4, a factor of 0.25 brings the node back to its
    // earlier scale.
    return CCScaleBy::create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY);
}

// ---------------------------------------------------------------------------
// CCSkewTo, CCSkewBy

CCSkewTo::CCSkewTo()
    : m_fSkewX(0)
    , m_fSkewY(0)
    , m_fStartSkewX(0)
    , m_fStartSkewY(0)
    , m_fEndSkewX(0)
    , m_fEndSkewY(0)
    , m_fDeltaX(0)
    , m_fDeltaY(0)
{
}

CCSkewTo* CCSkewTo::create(float t, float sx, float sy)
{
    return createWith<CCSkewTo>(t, sx, sy);
}

bool CCSkewTo::initWithDuration(float t, float sx, float sy)
{
    if (CCActionInterval::initWithDuration(t))
    {
        // The request is kept twice because CCSkewBy's start overwrites the end skew, while copies
        // and the reverse still need the original values.
        m_fSkewX = m_fEndSkewX = sx;
        m_fSkewY = m_fEndSkewY = sy;
        return true;
    }
    return false;
}

CCObject* CCSkewTo::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCSkewTo>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCSkewTo* pCopy) {
            // Virtual: a skew-by copy re-initialises as a skew-by.
            pCopy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
        });
}

void CCSkewTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);

    // Skew repeats every 180 degrees, so x is reduced by that period;
    // y keeps the rotation's 360.
    m_fStartSkewX = reduceAngle(pTarget->getSkewX(), 180.0f);
    // A skew of 190 starts from 10, so a destination of 30 gives a change of 20.
    m_fDeltaX = shorterTurn(m_fEndSkewX - m_fStartSkewX);

    m_fStartSkewY = reduceAngle(pTarget->getSkewY(), 360.0f);
    m_fDeltaY = shorterTurn(m_fEndSkewY - m_fStartSkewY);
}

void CCSkewTo::update(float t)
{
    if (m_pTarget)
    {
        m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * t);
        m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * t);
    }
}

CCSkewBy* CCSkewBy::create(float t, float deltaSkewX, float deltaSkewY)
{
    return createWith<CCSkewBy>(t, deltaSkewX, deltaSkewY);
}

CCObject* CCSkewBy::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCSkewBy>(pZone, [this](CCZone* z) { CCSkewTo::copyWithZone(z); });
}

void CCSkewBy::startWithTarget(CCNode* pTarget)
{
    CCSkewTo::startWithTarget(pTarget);
    // Replaces the shorter way found by the base start with the full requested change. From 10
    // with a request of 200, the base works out -170; here the change is 200 and the end 210.
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

CCActionInterval* CCSkewBy::reverse()
{
    // Built from the request, which a run leaves untouched, so it gives the same result before and
    // after a start.
    return CCSkewBy::create(m_fDuration, -m_fSkewX, -m_fSkewY);
}

// ---------------------------------------------------------------------------
// CCJumpBy, CCJumpTo

CCJumpBy::CCJumpBy()
    : m_height(0)
    , m_nJumps(0)
{
}

CCJumpBy* CCJumpBy::create(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    return createWith<CCJumpBy>(duration, position, height, jumps);
}

bool CCJumpBy::initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        m_delta = position;
        m_height = height;
        m_nJumps = jumps;
        return true;
    }
    return false;
}

CCObject* CCJumpBy::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCJumpBy>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCJumpBy* pCopy) { pCopy->initWithDuration(m_fDuration, m_delta, m_height, m_nJumps); });
}

void CCJumpBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_previousPos = m_startPosition = pTarget->getPosition();
}

void CCJumpBy::update(float t)
{
    if (m_pTarget)
    {
        // The fraction restarts with each jump, and 4 * frac * (1 - frac) is a parabola that is 0
        // at both ends of a jump and 1 in the middle. With 2 jumps, t = 0.25 gives a fraction of
        // 0.5 and the full height; at t = 1 the fraction is 0 and only the offset remains. With 0
        // jumps the path is a straight line.
        float frac = fmodf(t * m_nJumps, 1.0f);
        float y = 4 * m_height * frac * (1 - frac) + m_delta.y * t;
        float x = m_delta.x * t;

        CCPoint currentPos = m_pTarget->getPosition();
        CCPoint diff = ccpSub(currentPos, m_previousPos);
        m_startPosition = ccpAdd(diff, m_startPosition);

        CCPoint newPos = ccpAdd(m_startPosition, CCPoint(x, y));
        m_pTarget->setPosition(newPos);
        m_previousPos = newPos;
    }
}

CCActionInterval* CCJumpBy::reverse()
{
    // The height is not negated, so the way back arcs to the same side as the way out.
    return CCJumpBy::create(m_fDuration, CCPoint(-m_delta.x, -m_delta.y), m_height, m_nJumps);
}

CCJumpTo* CCJumpTo::create(float duration, const CCPoint& position, float height, int jumps)
{
    return createWith<CCJumpTo>(duration, position, height, jumps);
}

bool CCJumpTo::initWithDuration(float duration, const CCPoint& position, float height, int jumps)
{
    // The offset is found at each start; the destination is kept.
    if (CCJumpBy::initWithDuration(duration, CCPointZero, height, (unsigned int)jumps))
    {
        m_endPosition = position;
        return true;
    }
    return false;
}

CCObject* CCJumpTo::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCJumpTo>(
        pZone, [this](CCZone* z) { CCJumpBy::copyWithZone(z); },
        [this](CCJumpTo* pCopy) {
            pCopy->initWithDuration(m_fDuration, m_endPosition, m_height, (int)m_nJumps);
        });
}

void CCJumpTo::startWithTarget(CCNode* pTarget)
{
    CCJumpBy::startWithTarget(pTarget);
    // Uses the start position the base start has just recorded, hence the order. The jump height
    // that update adds is back to 0 at the end, so the node lands on the destination.
    m_delta = CCPoint(m_endPosition.x - m_startPosition.x, m_endPosition.y - m_startPosition.y);
}

// ---------------------------------------------------------------------------
// CCBezierBy, CCBezierTo

float bezierat(float a, float b, float c, float d, float t)
{
    // Cubic Bezier curve for one coordinate, with a and d as the ends and b and c as control
    // values. The weights sum to 1: t = 0 gives a, t = 1 gives d, and t = 0.5 weighs them 1/8,
    // 3/8, 3/8 and 1/8.
    return (powf(1 - t, 3) * a +
            3 * t * (powf(1 - t, 2)) * b +
            3 * powf(t, 2) * (1 - t) * c +
            powf(t, 3) * d);
}

CCBezierBy* CCBezierBy::create(float t, const ccBezierConfig& c)
{
    return createWith<CCBezierBy>(t, c);
}

bool CCBezierBy::initWithDuration(float t, const ccBezierConfig& c)
{
    if (CCActionInterval::initWithDuration(t))
    {
        m_sConfig = c;
        return true;
    }
    return false;
}

CCObject* CCBezierBy::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCBezierBy>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCBezierBy* pCopy) { pCopy->initWithDuration(m_fDuration, m_sConfig); });
}

void CCBezierBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_previousPosition = m_startPosition = pTarget->getPosition();
}

void CCBezierBy::update(float time)
{
    if (m_pTarget)
    {
        // The curve begins at 0 because its points are relative to the start position, which is
        // added afterwards.
        float xa = 0;
        float xb = m_sConfig.controlPoint_1.x;
        float xc = m_sConfig.controlPoint_2.x;
        float xd = m_sConfig.endPosition.x;

        float ya = 0;
        float yb = m_sConfig.controlPoint_1.y;
        float yc = m_sConfig.controlPoint_2.y;
        float yd = m_sConfig.endPosition.y;

        float x = bezierat(xa, xb, xc, xd, time);
        float y = bezierat(ya, yb, yc, yd, time);

        CCPoint currentPos = m_pTarget->getPosition();
        CCPoint diff = ccpSub(currentPos, m_previousPosition);
        m_startPosition = ccpAdd(m_startPosition, diff);

        CCPoint newPos = ccpAdd(m_startPosition, CCPoint(x, y));
        m_pTarget->setPosition(newPos);
        m_previousPosition = newPos;
    }
}

CCActionInterval* CCBezierBy::reverse()
{
    ccBezierConfig r;
    r.endPosition = ccpNeg(m_sConfig.endPosition);
    // The way back begins at the old end, so the control points swap places and are measured from
    // there. With controls at x = 10 and 40 and the end at 100, the reverse has controls at -60
    // and -90 and ends at -100.
    r.controlPoint_1 = ccpAdd(m_sConfig.controlPoint_2, ccpNeg(m_sConfig.endPosition));
    r.controlPoint_2 = ccpAdd(m_sConfig.controlPoint_1, ccpNeg(m_sConfig.endPosition));
    return CCBezierBy::create(m_fDuration, r);
}

CCBezierTo* CCBezierTo::create(float t, const ccBezierConfig& c)
{
    return createWith<CCBezierTo>(t, c);
}

bool CCBezierTo::initWithDuration(float t, const ccBezierConfig& c)
{
    // The relative path is found at each start.
    if (CCActionInterval::initWithDuration(t))
    {
        m_sConfig = ccBezierConfig();
        m_toConfig = c;
        return true;
    }
    return false;
}

CCObject* CCBezierTo::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCBezierTo>(
        pZone, [this](CCZone* z) { CCBezierBy::copyWithZone(z); },
        [this](CCBezierTo* pCopy) { pCopy->initWithDuration(m_fDuration, m_toConfig); });
}

void CCBezierTo::startWithTarget(CCNode* pTarget)
{
    CCBezierBy::startWithTarget(pTarget);
    // Absolute points become relative to the position recorded by the base start: an end at 100
    // from a start at 40 is 60. m_toConfig stays untouched, so a later start elsewhere converts
    // the same points again.
    m_sConfig.controlPoint_1 = ccpSub(m_toConfig.controlPoint_1, m_startPosition);
    m_sConfig.controlPoint_2 = ccpSub(m_toConfig.controlPoint_2, m_startPosition);
    m_sConfig.endPosition = ccpSub(m_toConfig.endPosition, m_startPosition);
}

NS_CC_END
