/*
 * Turns frame deltas into a progress from 0 to 1 and passes it to update, the clock on which timed
 * actions build. A start resets the clock, the next step shows progress 0, and later steps add
 * their delta until isDone sees the full duration reached. Derived actions initialise through
 * initWithDuration and override update with their own effect.
 */
#include "actions/CCActionInterval.h"

#include <cfloat>

#include "actions/CCActionIntervalSupport.h"
#include "cocoa/CCZone.h"

NS_CC_BEGIN

using interval_support::createWith;

// ---------------------------------------------------------------------------
// CCActionInterval

CCActionInterval::CCActionInterval()
    : m_elapsed(0)
    , m_bFirstTick(true)
{
}

CCActionInterval* CCActionInterval::create(float d)
{
    return createWith<CCActionInterval>(d);
}

bool CCActionInterval::initWithDuration(float d)
{
    // Keeps every progress division finite.
    m_fDuration = d == 0 ? FLT_EPSILON : d;
    m_elapsed = 0;
    m_bFirstTick = true;
    return true;
}

CCObject* CCActionInterval::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCActionInterval>(
        pZone, [this](CCZone* z) { CCFiniteTimeAction::copyWithZone(z); },
        [this](CCActionInterval* pCopy) { pCopy->initWithDuration(m_fDuration); });
}

bool CCActionInterval::isDone()
{
    return m_elapsed >= m_fDuration;
}

void CCActionInterval::step(float dt)
{
    if (m_bFirstTick)
    {
        // The first frame after a start shows the beginning.
        m_bFirstTick = false;
        m_elapsed = 0;
    }
    else
    {
        m_elapsed += dt;
    }

    // With a duration of 2, deltas of 0.5 give 0, then 0.25, 0.5, 0.75 and 1; an overshoot is cut
    // to 1 and a negative result to 0.
    float p = m_elapsed / (m_fDuration > FLT_EPSILON ? m_fDuration : FLT_EPSILON);
    p = p < 1 ? p : 1; // also when p is not a number
    p = p > 0 ? p : 0;
    update(p);
}

void CCActionInterval::startWithTarget(CCNode* pTarget)
{
    CCFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0;
    m_bFirstTick = true;
}

CCActionInterval* CCActionInterval::reverse()
{
    return nullptr;
}

void CCActionInterval::setAmplitudeRate(float amp)
{
    CC_UNUSED_PARAM(amp);
}

float CCActionInterval::getAmplitudeRate()
{
    return 0;
}

NS_CC_END
