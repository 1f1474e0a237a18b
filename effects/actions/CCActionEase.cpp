/*
 * Reshapes the progress given to a wrapped interval action, so that it speeds up, slows down,
 * oscillates or bounces while its duration stays the same. A progress value enters a wrapper's
 * update, goes through that class's formula, and the result goes straight to the inner action's
 * update. The base class holds the inner action and forwards start and stop, so the curves add
 * little beyond a formula and a reverse. Initialisation has to succeed before an object is
 * started, because the inner action is then used without a check.
 */
#include "actions/CCActionEase.h"

#include <cmath>

#include "cocoa/CCZone.h"

NS_CC_BEGIN

namespace
{

// Single-precision constants, so that the curves give the same floats on
// every platform.
const float kPi = 3.1415927f;
const float kHalfPi = 1.5707964f;
const float kTwoPi = kPi * 2.0f;
const float kBackOvershoot = 1.70158f;
// Period used when a factory gets none, and in place of a 0. The header repeats the value in
// CCEaseElastic's constructor and default argument, so a change has to be made there too.
const float kElasticPeriod = 0.3f;

} // namespace

// Factory and copy of a curve that adds no field to its base.
#define CC_EASE_CREATE_AND_COPY(Class, Base)                                \
    Class* Class::create(CCActionInterval* pAction)                         \
    {                                                                       \
        Class* pRet = new Class();                                          \
        return ccAutoreleasedOrNull(pRet, pRet->initWithAction(pAction));     \
    }                                                                       \
                                                                            \
    CCObject* Class::copyWithZone(CCZone* pZone)                            \
    {                                                                       \
        return ccCopyInto<Class>(pZone, [this](CCZone* z) { Base::copyWithZone(z); }); \
    }

// The same for a curve with a rate or a period, whose base copies it.
#define CC_EASE_CREATE_AND_COPY_PARAM(Class, Base)                                  \
    Class* Class::create(CCActionInterval* pAction, float fParam)                   \
    {                                                                               \
        Class* pRet = new Class();                                                  \
        return ccAutoreleasedOrNull(pRet, pRet->initWithAction(pAction, fParam));     \
    }                                                                               \
                                                                                    \
    CCObject* Class::copyWithZone(CCZone* pZone)                                    \
    {                                                                               \
        return ccCopyInto<Class>(pZone, [this](CCZone* z) { Base::copyWithZone(z); }); \
    }

// ---------------------------------------------------------------------------
// CCActionEase

CCActionEase::CCActionEase()
    : m_pInner(nullptr)
{
}

CCActionEase::~CCActionEase(void)
{
    CC_SAFE_RELEASE(m_pInner);
}

CCActionEase* CCActionEase::create(CCActionInterval* pAction)
{
    CCActionEase* pRet = new CCActionEase();
    return ccAutoreleasedOrNull(pRet, pRet->initWithAction(pAction));
}

bool CCActionEase::initWithAction(CCActionInterval* pAction)
{
    // The wrapper takes over the inner duration, so that one run of the wrapper spans one run of
    // the inner action.
    if (!pAction || !CCActionInterval::initWithDuration(pAction->getDuration()))
    {
        return false;
    }
    // Retaining before releasing keeps the action alive when the object is initialised again with
    // the action it already holds.
    pAction->retain();
    CC_SAFE_RELEASE(m_pInner);
    m_pInner = pAction;
    return true;
}

// The copy wraps its own duplicate of the inner action, so the two wrappers can run on different
// nodes. The duplicate is autoreleased because initWithAction takes a reference of its own;
// otherwise it would leak.
CCObject* CCActionEase::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCActionEase>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCActionEase* pCopy) {
            CCActionInterval* pInnerCopy = static_cast<CCActionInterval*>(m_pInner->copy());
            pInnerCopy->autorelease();
            pCopy->initWithAction(pInnerCopy);
        });
}

void CCActionEase::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pInner->startWithTarget(m_pTarget);
}

// Stops in the opposite order to the start, so the inner action finishes before the wrapper itself
// is stopped.
void CCActionEase::stop(void)
{
    m_pInner->stop();
    CCActionInterval::stop();
}

// Without a curve the progress passes unchanged. CCEaseRateAction, CCEaseElastic and CCEaseBounce
// keep this behaviour and leave the shaping to their subclasses.
void CCActionEase::update(float time)
{
    m_pInner->update(time);
}

// A null from the inner reverse makes initWithAction fail inside create, which is how the null
// reaches the caller. The curves below rely on the same path.
CCActionInterval* CCActionEase::reverse(void)
{
    return CCActionEase::create(m_pInner->reverse());
}

CCActionInterval* CCActionEase::getInnerAction(void)
{
    return m_pInner;
}

// ---------------------------------------------------------------------------
// Rate curves

CCEaseRateAction* CCEaseRateAction::create(CCActionInterval* pAction, float fRate)
{
    CCEaseRateAction* pRet = new CCEaseRateAction();
    return ccAutoreleasedOrNull(pRet, pRet->initWithAction(pAction, fRate));
}

bool CCEaseRateAction::initWithAction(CCActionInterval* pAction, float fRate)
{
    if (!CCActionEase::initWithAction(pAction))
    {
        return false;
    }
    // Stored without a range check. It has to be non-zero for CCEaseOut and for the reverses that
    // divide by it.
    m_fRate = fRate;
    return true;
}

CCObject* CCEaseRateAction::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCEaseRateAction>(
        pZone, [this](CCZone* z) { CCActionEase::copyWithZone(z); },
        [this](CCEaseRateAction* pCopy) { pCopy->m_fRate = m_fRate; });
}

CCActionInterval* CCEaseRateAction::reverse(void)
{
    return CCEaseRateAction::create(m_pInner->reverse(), 1 / m_fRate);
}

CC_EASE_CREATE_AND_COPY_PARAM(CCEaseIn, CCEaseRateAction)

void CCEaseIn::update(float time)
{
    // A rate above 1 starts slowly: with rate 2, time 0.5 gives 0.25. A rate of 1 changes nothing.
    m_pInner->update(powf(time, m_fRate));
}

CCActionInterval* CCEaseIn::reverse(void)
{
    // The inverse exponent turns a slow start into a fast one: rate 2 becomes 0.5, so the reversed
    // action is handed 0.5 at time 0.25.
    return CCEaseIn::create(m_pInner->reverse(), 1 / m_fRate);
}

CC_EASE_CREATE_AND_COPY_PARAM(CCEaseOut, CCEaseRateAction)

void CCEaseOut::update(float time)
{
    m_pInner->update(powf(time, 1 / m_fRate));
}

CCActionInterval* CCEaseOut::reverse(void)
{
    return CCEaseOut::create(m_pInner->reverse(), 1 / m_fRate);
}

CC_EASE_CREATE_AND_COPY_PARAM(CCEaseInOut, CCEaseRateAction)

void CCEaseInOut::update(float time)
{
    // Doubling lets each half use the power curve over a full unit. With rate 2, time 0.25 becomes
    // 0.5 and gives 0.125, while 0.75 becomes 1.5 and gives 0.875.
    time *= 2;
    if (time < 1)
    {
        m_pInner->update(0.5f * powf(time, m_fRate));
    }
    else
    {
        m_pInner->update(1.0f - 0.5f * powf(2 - time, m_fRate));
    }
}

CCActionInterval* CCEaseInOut::reverse(void)
{
    // The curve is symmetric about its middle, so the rate is kept here instead of being inverted.
    return CCEaseInOut::create(m_pInner->reverse(), m_fRate);
}

// ---------------------------------------------------------------------------
// Exponential curves

CC_EASE_CREATE_AND_COPY(CCEaseExponentialIn, CCActionEase)

void CCEaseExponentialIn::update(float time)
{
    // The curve alone ends at 0.999; the end must land on the target.
    float value = 1;
    // The start is pinned as well, since the formula gives 2^-10 - 0.001 there, slightly below 0.
    if (time == 0)
    {
        value = 0;
    }
    else if (time != 1)
    {
        value = powf(2, 10 * (time / 1 - 1)) - 1 * 0.001f;
    }
    m_pInner->update(value);
}

CCActionInterval* CCEaseExponentialIn::reverse(void)
{
    // Played backwards, a slow start becomes a slow end, so the In and Out curves swap.
    return CCEaseExponentialOut::create(m_pInner->reverse());
}

CC_EASE_CREATE_AND_COPY(CCEaseExponentialOut, CCActionEase)

void CCEaseExponentialOut::update(float time)
{
    // Only the end needs pinning: at 0 the formula gives 0, but at 1 it would stop at 1 - 2^-10,
    // about 0.999.
    m_pInner->update(time == 1 ? 1 : (-powf(2, -10 * time / 1) + 1));
}

CCActionInterval* CCEaseExponentialOut::reverse(void)
{
    return CCEaseExponentialIn::create(m_pInner->reverse());
}

CC_EASE_CREATE_AND_COPY(CCEaseExponentialInOut, CCActionEase)

void CCEaseExponentialInOut::update(float time)
{
    // The curve alone misses both ends by about 0.0005; pin them.
    float value = time;
    if (time != 0 && time != 1)
    {
        // Stretches the halves to 0..1 and 1..2. Time 0.25 becomes 0.5 and gives 0.5 * 2^-5, about
        // 0.016; at the middle both branches meet at 0.5.
        time /= 0.5f;
        if (time < 1)
        {
            value = 0.5f * powf(2, 10 * (time - 1));
        }
        else
        {
            value = 0.5f * (-powf(2, -10 * (time - 1)) + 2);
        }
    }
    m_pInner->update(value);
}

CCActionInterval* CCEaseExponentialInOut::reverse(void)
{
    return CCEaseExponentialInOut::create(m_pInner->reverse());
}

// ---------------------------------------------------------------------------
// Sine curves

CC_EASE_CREATE_AND_COPY(CCEaseSineIn, CCActionEase)

void CCEaseSineIn::update(float time)
{
    m_pInner->update(-1 * cosf(time * kHalfPi) + 1);
}

CCActionInterval* CCEaseSineIn::reverse(void)
{
    return CCEaseSineOut::create(m_pInner->reverse());
}

CC_EASE_CREATE_AND_COPY(CCEaseSineOut, CCActionEase)

void CCEaseSineOut::update(float time)
{
    m_pInner->update(sinf(time * kHalfPi));
}

CCActionInterval* CCEaseSineOut::reverse(void)
{
    return CCEaseSineIn::create(m_pInner->reverse());
}

CC_EASE_CREATE_AND_COPY(CCEaseSineInOut, CCActionEase)

void CCEaseSineInOut::update(float time)
{
    // Half a cosine period, shifted and scaled into 0..1, is flat at both ends: time 0.25 gives
    // about 0.15.
    m_pInner->update(-0.5f * (cosf(kPi * time) - 1));
}

CCActionInterval* CCEaseSineInOut::reverse(void)
{
    return CCEaseSineInOut::create(m_pInner->reverse());
}

// ---------------------------------------------------------------------------
// Elastic curves

namespace
{

// A period of 0 would divide by zero and hand NaN to the inner action.
float usablePeriod(float period)
{
    // The substitute serves the current update only. The field stays 0, so getPeriod, copies and
    // reverses still carry the 0.
    return period == 0 ? kElasticPeriod : period;
}

} // namespace

bool CCEaseElastic::initWithAction(CCActionInterval* pAction, float fPeriod)
{
    if (!CCActionEase::initWithAction(pAction))
    {
        return false;
    }
    m_fPeriod = fPeriod;
    return true;
}

CCEaseElastic* CCEaseElastic::create(CCActionInterval* pAction)
{
    return CCEaseElastic::create(pAction, kElasticPeriod);
}

CCEaseElastic* CCEaseElastic::create(CCActionInterval* pAction, float fPeriod)
{
    CCEaseElastic* pRet = new CCEaseElastic();
    return ccAutoreleasedOrNull(pRet, pRet->initWithAction(pAction, fPeriod));
}

CCObject* CCEaseElastic::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCEaseElastic>(
        pZone, [this](CCZone* z) { CCActionEase::copyWithZone(z); },
        [this](CCEaseElastic* pCopy) { pCopy->m_fPeriod = m_fPeriod; });
}

CCActionInterval* CCEaseElastic::reverse(void)
{
    return nullptr;
}

CC_EASE_CREATE_AND_COPY_PARAM(CCEaseElasticIn, CCEaseElastic)

CCEaseElasticIn* CCEaseElasticIn::create(CCActionInterval* pAction)
{
    return CCEaseElasticIn::create(pAction, kElasticPeriod);
}

void CCEaseElasticIn::update(float time)
{
    float value = time;
    if (time != 0 && time != 1)
    {
        const float p = usablePeriod(m_fPeriod);
        // The shift of a quarter period puts the sine at -1 when the shifted time reaches 0, so
        // the curve runs into 1 at the end.
        const float s = p / 4;
        time = time - 1;
        value = -powf(2, 10 * time) * sinf((time - s) * kTwoPi / p);
    }
    m_pInner->update(value);
}

CCActionInterval* CCEaseElasticIn::reverse(void)
{
    return CCEaseElasticOut::create(m_pInner->reverse(), m_fPeriod);
}

CC_EASE_CREATE_AND_COPY_PARAM(CCEaseElasticOut, CCEaseElastic)

CCEaseElasticOut* CCEaseElasticOut::create(CCActionInterval* pAction)
{
    return CCEaseElasticOut::create(pAction, kElasticPeriod);
}

void CCEaseElasticOut::update(float time)
{
    float value = time;
    if (time != 0 && time != 1)
    {
        const float p = usablePeriod(m_fPeriod);
        const float s = p / 4;
        // The swing dies out around 1: with period 0.3, time 0.15 puts the sine at its peak and
        // gives 2^-1.5 + 1, about 1.35.
        value = powf(2, -10 * time) * sinf((time - s) * kTwoPi / p) + 1;
    }
    m_pInner->update(value);
}

CCActionInterval* CCEaseElasticOut::reverse(void)
{
    return CCEaseElasticIn::create(m_pInner->reverse(), m_fPeriod);
}

CC_EASE_CREATE_AND_COPY_PARAM(CCEaseElasticInOut, CCEaseElastic)

CCEaseElasticInOut* CCEaseElasticInOut::create(CCActionInterval* pAction)
{
    return CCEaseElasticInOut::create(pAction, kElasticPeriod);
}

void CCEaseElasticInOut::update(float time)
{
    float value = time;
    if (time != 0 && time != 1)
    {
        time = time * 2;
        // The substitute is 0.3 * 1.5 = 0.45, applied to the doubled progress. Unlike usablePeriod
        // this writes the field, so a later getPeriod, copy or reverse carries 0.45 instead of 0.
        if (m_fPeriod == 0)
        {
            m_fPeriod = kElasticPeriod * 1.5f;
        }
        const float p = m_fPeriod;
        const float s = p / 4;
        // The middle of the run now lies at 0, where the sine is -1 and both branches give 0.5, so
        // the halves join.
        time = time - 1;
        if (time < 0)
        {
            value = -0.5f * powf(2, 10 * time) * sinf((time - s) * kTwoPi / p);
        }
        else
        {
            value = powf(2, -10 * time) * sinf((time - s) * kTwoPi / p) * 0.5f + 1;
        }
    }
    m_pInner->update(value);
}

CCActionInterval* CCEaseElasticInOut::reverse(void)
{
    return CCEaseElasticInOut::create(m_pInner->reverse(), m_fPeriod);
}

// ---------------------------------------------------------------------------
// Bounce curves

CC_EASE_CREATE_AND_COPY(CCEaseBounce, CCActionEase)

float CCEaseBounce::bounceTime(float time)
{
    // The bounds are compared in double precision, the offsets are floats.
    if (time < 1 / 2.75)
    {
        // 7.5625 is 2.75 squared, so this first parabola reaches 1 at 1 / 2.75.
        return 7.5625f * time * time;
    }
    else if (time < 2 / 2.75)
    {
        // Later arcs are centred on the middle of their span and lifted to meet 1 at both edges.
        // Here half the span is 0.5 / 2.75, which gives 0.25 + 0.75; the lowest point is 0.75,
        // near time 0.545.
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    else if (time < 2.5 / 2.75)
    {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

CCActionInterval* CCEaseBounce::reverse(void)
{
    return CCEaseBounce::create(m_pInner->reverse());
}

CC_EASE_CREATE_AND_COPY(CCEaseBounceIn, CCEaseBounce)

void CCEaseBounceIn::update(float time)
{
    // Mirrors the bounce in both time and value, so the small bounces come first and the large
    // rise last.
    m_pInner->update(1 - bounceTime(1 - time));
}

CCActionInterval* CCEaseBounceIn::reverse(void)
{
    return CCEaseBounceOut::create(m_pInner->reverse());
}

CC_EASE_CREATE_AND_COPY(CCEaseBounceOut, CCEaseBounce)

void CCEaseBounceOut::update(float time)
{
    m_pInner->update(bounceTime(time));
}

CCActionInterval* CCEaseBounceOut::reverse(void)
{
    return CCEaseBounceIn::create(m_pInner->reverse());
}

CC_EASE_CREATE_AND_COPY(CCEaseBounceInOut, CCEaseBounce)

void CCEaseBounceInOut::update(float time)
{
    float value;
    if (time < 0.5f)
    {
        // This half is the bounce-in curve squeezed into 0..0.5; the other branch continues from
        // 0.5 with the bounce-out curve.
        time = time * 2;
        value = (1 - bounceTime(1 - time)) * 0.5f;
    }
    else
    {
        value = bounceTime(time * 2 - 1) * 0.5f + 0.5f;
    }
    m_pInner->update(value);
}

CCActionInterval* CCEaseBounceInOut::reverse(void)
{
    return CCEaseBounceInOut::create(m_pInner->reverse());
}

// ---------------------------------------------------------------------------
// Back curves

CC_EASE_CREATE_AND_COPY(CCEaseBackIn, CCActionEase)

void CCEaseBackIn::update(float time)
{
    const float overshoot = kBackOvershoot;
    // The result is negative until time reaches overshoot / (overshoot + 1), about 0.63, with its
    // lowest value near -0.1. At 1 the bracket is 1.
    m_pInner->update(time * time * ((overshoot + 1) * time - overshoot));
}

CCActionInterval* CCEaseBackIn::reverse(void)
{
    return CCEaseBackOut::create(m_pInner->reverse());
}

CC_EASE_CREATE_AND_COPY(CCEaseBackOut, CCActionEase)

void CCEaseBackOut::update(float time)
{
    const float overshoot = kBackOvershoot;
    time = time - 1;
    m_pInner->update(time * time * ((overshoot + 1) * time + overshoot) + 1);
}

CCActionInterval* CCEaseBackOut::reverse(void)
{
    return CCEaseBackIn::create(m_pInner->reverse());
}

CC_EASE_CREATE_AND_COPY(CCEaseBackInOut, CCActionEase)

void CCEaseBackInOut::update(float time)
{
    // Each half is divided by 2, which would halve the excursion too. The larger factor, about
    // 2.59, keeps it near 0.1, as in the one-sided curves.
    const float overshoot = kBackOvershoot * 1.525f;
    time = time * 2;
    if (time < 1)
    {
        m_pInner->update((time * time * ((overshoot + 1) * time - overshoot)) / 2);
    }
    else
    {
        time = time - 2;
        m_pInner->update((time * time * ((overshoot + 1) * time + overshoot)) / 2 + 1);
    }
}

CCActionInterval* CCEaseBackInOut::reverse(void)
{
    return CCEaseBackInOut::create(m_pInner->reverse());
}

#undef CC_EASE_CREATE_AND_COPY
#undef CC_EASE_CREATE_AND_COPY_PARAM

NS_CC_END
