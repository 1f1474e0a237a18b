#include "actions/CCActionInterval.h"

#include <cfloat>
#include <cmath>

#include "actions/CCActionInstant.h"
#include "base_nodes/CCNode.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCZone.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/CCPointExtension.h"

NS_CC_BEGIN

namespace {

// An unstarted copy of an inner action, handed to the pool so that the
// composite that takes it holds the only lasting reference.
template <class T>
T* autoreleasedCopy(T* pAction)
{
    T* pCopy = static_cast<T*>(pAction->copy());
    pCopy->autorelease();
    return pCopy;
}

template <class T>
T* autoreleased(T* pObject)
{
    pObject->autorelease();
    return pObject;
}

template <class T, class... Args>
T* createWith(Args... args)
{
    T* pRet = new T();
    if (pRet->initWithDuration(args...))
    {
        return autoreleased(pRet);
    }
    CC_SAFE_DELETE(pRet);
    return 0;
}

// A rotation or skew angle reduced by a period, keeping its sign.
float reduceAngle(float angle, float period)
{
    return angle > 0 ? fmodf(angle, period) : fmodf(angle, -period);
}

// The shorter way round for an angular difference.
float shorterTurn(float diff)
{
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
    CCZone* pNewZone = 0;
    CCActionInterval* pCopy = ccCopyTarget<CCActionInterval>(pZone, pNewZone);
    CCFiniteTimeAction::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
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
    return 0;
}

void CCActionInterval::setAmplitudeRate(float amp)
{
    CC_UNUSED_PARAM(amp);
}

float CCActionInterval::getAmplitudeRate()
{
    return 0;
}

// ---------------------------------------------------------------------------
// ExtraAction

ExtraAction* ExtraAction::create()
{
    return autoreleased(new ExtraAction());
}

CCObject* ExtraAction::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    return new ExtraAction();
}

ExtraAction* ExtraAction::reverse()
{
    return ExtraAction::create();
}

void ExtraAction::update(float time)
{
    CC_UNUSED_PARAM(time);
}

void ExtraAction::step(float dt)
{
    CC_UNUSED_PARAM(dt);
}

// ---------------------------------------------------------------------------
// CCSequence

CCSequence::CCSequence()
    : m_split(0)
    , m_last(-1)
{
    m_pActions[0] = m_pActions[1] = 0;
}

CCSequence::~CCSequence()
{
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    CCSequence* pRet = new CCSequence();
    if (pRet->initWithTwoActions(pActionOne, pActionTwo))
    {
        return autoreleased(pRet);
    }
    CC_SAFE_DELETE(pRet);
    return 0;
}

CCSequence* CCSequence::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list params;
    va_start(params, pAction1);
    CCSequence* pRet = createWithVariableList(pAction1, params);
    va_end(params);
    return pRet;
}

CCSequence* CCSequence::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    if (!pAction1)
    {
        return 0;
    }
    CCFiniteTimeAction* pPrev = pAction1;
    bool bOneAction = true;
    while (pPrev)
    {
        CCFiniteTimeAction* pNow = va_arg(args, CCFiniteTimeAction*);
        if (!pNow)
        {
            if (bOneAction)
            {
                pPrev = createWithTwoActions(pPrev, ExtraAction::create());
            }
            break;
        }
        pPrev = createWithTwoActions(pPrev, pNow);
        bOneAction = false;
    }
    return static_cast<CCSequence*>(pPrev);
}

CCSequence* CCSequence::create(CCArray* arrayOfActions)
{
    unsigned int count = arrayOfActions ? arrayOfActions->count() : 0;
    if (count == 0)
    {
        return 0;
    }
    CCFiniteTimeAction* pPrev = static_cast<CCFiniteTimeAction*>(arrayOfActions->objectAtIndex(0));
    if (count == 1)
    {
        return createWithTwoActions(pPrev, ExtraAction::create());
    }
    for (unsigned int i = 1; i < count && pPrev; ++i)
    {
        pPrev = createWithTwoActions(pPrev, static_cast<CCFiniteTimeAction*>(arrayOfActions->objectAtIndex(i)));
    }
    return static_cast<CCSequence*>(pPrev);
}

bool CCSequence::initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    if (!pActionOne || !pActionTwo)
    {
        return false;
    }

    CCActionInterval::initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());

    pActionOne->retain();
    pActionTwo->retain();
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
    m_pActions[0] = pActionOne;
    m_pActions[1] = pActionTwo;
    return true;
}

CCObject* CCSequence::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCSequence* pCopy = ccCopyTarget<CCSequence>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithTwoActions(autoreleasedCopy(m_pActions[0]), autoreleasedCopy(m_pActions[1]));
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCSequence::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    m_last = -1;
}

void CCSequence::stop()
{
    if (m_last != -1)
    {
        m_pActions[m_last]->stop();
    }
    CCActionInterval::stop();
}

void CCSequence::update(float t)
{
    int found = 0;
    float new_t = 0.0f;

    if (t < m_split)
    {
        found = 0;
        new_t = m_split != 0 ? t / m_split : 1;
    }
    else
    {
        found = 1;
        new_t = m_split == 1 ? 1 : (t - m_split) / (1 - m_split);
    }

    if (found == 1)
    {
        if (m_last == -1)
        {
            // The first action's share was jumped over (or is empty): it
            // still runs to its end before the second starts.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
        else if (m_last == 0)
        {
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    }
    else if (found == 0 && m_last == 1)
    {
        // Time runs backwards (under a reverse-time action).
        m_pActions[1]->update(0);
        m_pActions[1]->stop();
    }

    // An inner action that already reports done (an instant action, a
    // finished repeat) is not run again.
    if (found == m_last && m_pActions[found]->isDone())
    {
        return;
    }

    if (found != m_last)
    {
        m_pActions[found]->startWithTarget(m_pTarget);
    }

    m_pActions[found]->update(new_t);
    m_last = found;
}

CCActionInterval* CCSequence::reverse()
{
    CCFiniteTimeAction* pSecond = m_pActions[1]->reverse();
    CCFiniteTimeAction* pFirst = pSecond ? m_pActions[0]->reverse() : 0;
    if (!pSecond || !pFirst)
    {
        return 0;
    }
    return CCSequence::createWithTwoActions(pSecond, pFirst);
}

// ---------------------------------------------------------------------------
// CCRepeat

CCRepeat::CCRepeat()
    : m_uTimes(0)
    , m_uTotal(0)
    , m_fNextDt(0)
    , m_bActionInstant(false)
    , m_pInnerAction(0)
{
}

CCRepeat::~CCRepeat()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeat* CCRepeat::create(CCFiniteTimeAction* pAction, unsigned int times)
{
    CCRepeat* pRepeat = new CCRepeat();
    if (pRepeat->initWithAction(pAction, times))
    {
        return autoreleased(pRepeat);
    }
    CC_SAFE_DELETE(pRepeat);
    return 0;
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* pAction, unsigned int times)
{
    if (!pAction)
    {
        return false;
    }

    float d = pAction->getDuration() * times;
    if (!CCActionInterval::initWithDuration(d))
    {
        return false;
    }

    // An instant action runs once per completed repetition, so it runs
    // exactly `times` times too; its count is kept as given.
    m_uTimes = times;
    m_bActionInstant = dynamic_cast<CCActionInstant*>(pAction) != 0;
    m_uTotal = 0;
    setInnerAction(pAction);
    return true;
}

void CCRepeat::setInnerAction(CCFiniteTimeAction* pAction)
{
    if (m_pInnerAction != pAction)
    {
        CC_SAFE_RETAIN(pAction);
        CC_SAFE_RELEASE(m_pInnerAction);
        m_pInnerAction = pAction;
    }
}

CCObject* CCRepeat::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCRepeat* pCopy = ccCopyTarget<CCRepeat>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithAction(autoreleasedCopy(m_pInnerAction), m_uTimes);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCRepeat::startWithTarget(CCNode* pTarget)
{
    m_uTotal = 0;
    m_fNextDt = m_pInnerAction->getDuration() / m_fDuration;
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeat::stop()
{
    m_pInnerAction->stop();
    CCActionInterval::stop();
}

void CCRepeat::update(float dt)
{
    if (m_uTimes == 0)
    {
        // Nothing to run; the repeat is done from the start.
        return;
    }

    if (dt >= m_fNextDt)
    {
        const float share = m_pInnerAction->getDuration() / m_fDuration;
        bool bFinishedHere = false;
        while (dt > m_fNextDt && m_uTotal < m_uTimes)
        {
            m_pInnerAction->update(1.0f);
            m_uTotal++;

            m_pInnerAction->stop();
            if (m_uTotal == m_uTimes && !m_bActionInstant)
            {
                // The deadlines are float sums and may fall short of 1: the
                // last repetition is then already complete and must not be
                // restarted and finished a second time below.
                bFinishedHere = true;
            }
            else
            {
                m_pInnerAction->startWithTarget(m_pTarget);
            }
            m_fNextDt += share;
        }

        // The last repetition counts as complete at the end.
        if (dt >= 1.0f && m_uTotal < m_uTimes)
        {
            m_uTotal++;
        }

        if (!m_bActionInstant)
        {
            if (m_uTotal == m_uTimes)
            {
                if (!bFinishedHere)
                {
                    m_pInnerAction->update(1);
                    m_pInnerAction->stop();
                }
            }
            else
            {
                // The progress within the current repetition.
                m_pInnerAction->update((dt - (m_fNextDt - share)) / share);
            }
        }
    }
    else
    {
        m_pInnerAction->update(fmodf(dt * m_uTimes, 1.0f));
    }
}

bool CCRepeat::isDone()
{
    return m_uTotal == m_uTimes;
}

CCActionInterval* CCRepeat::reverse()
{
    CCFiniteTimeAction* pReversed = m_pInnerAction->reverse();
    if (!pReversed)
    {
        return 0;
    }
    return CCRepeat::create(pReversed, m_uTimes);
}

// ---------------------------------------------------------------------------
// CCRepeatForever

CCRepeatForever::CCRepeatForever()
    : m_pInnerAction(0)
{
}

CCRepeatForever::~CCRepeatForever()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeatForever* CCRepeatForever::create(CCActionInterval* pAction)
{
    CCRepeatForever* pRet = new CCRepeatForever();
    if (pRet->initWithAction(pAction))
    {
        return autoreleased(pRet);
    }
    CC_SAFE_DELETE(pRet);
    return 0;
}

bool CCRepeatForever::initWithAction(CCActionInterval* pAction)
{
    if (!pAction)
    {
        return false;
    }
    setInnerAction(pAction);
    return true;
}

void CCRepeatForever::setInnerAction(CCActionInterval* pAction)
{
    if (m_pInnerAction != pAction)
    {
        CC_SAFE_RETAIN(pAction);
        CC_SAFE_RELEASE(m_pInnerAction);
        m_pInnerAction = pAction;
    }
}

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCRepeatForever* pCopy = ccCopyTarget<CCRepeatForever>(pZone, pNewZone);
    // Tag only: the own duration stays 0.
    CCFiniteTimeAction::copyWithZone(pZone);
    pCopy->initWithAction(autoreleasedCopy(m_pInnerAction));
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCRepeatForever::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeatForever::step(float dt)
{
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone())
    {
        // Time beyond the end of one repetition carries into the next.
        float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(diff);
    }
}

bool CCRepeatForever::isDone()
{
    return false;
}

CCActionInterval* CCRepeatForever::reverse()
{
    CCActionInterval* pReversed = m_pInnerAction->reverse();
    if (!pReversed)
    {
        return 0;
    }
    return CCRepeatForever::create(pReversed);
}

// ---------------------------------------------------------------------------
// CCSpawn

CCSpawn::CCSpawn()
    : m_pOne(0)
    , m_pTwo(0)
{
}

CCSpawn::~CCSpawn()
{
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
}

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    CCSpawn* pSpawn = new CCSpawn();
    if (pSpawn->initWithTwoActions(pAction1, pAction2))
    {
        return autoreleased(pSpawn);
    }
    CC_SAFE_DELETE(pSpawn);
    return 0;
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* pAction1, ...)
{
    va_list params;
    va_start(params, pAction1);
    CCSpawn* pRet = createWithVariableList(pAction1, params);
    va_end(params);
    return pRet;
}

CCSpawn* CCSpawn::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args)
{
    if (!pAction1)
    {
        return 0;
    }
    CCFiniteTimeAction* pPrev = pAction1;
    bool bOneAction = true;
    while (pPrev)
    {
        CCFiniteTimeAction* pNow = va_arg(args, CCFiniteTimeAction*);
        if (!pNow)
        {
            if (bOneAction)
            {
                pPrev = createWithTwoActions(pPrev, ExtraAction::create());
            }
            break;
        }
        pPrev = createWithTwoActions(pPrev, pNow);
        bOneAction = false;
    }
    return static_cast<CCSpawn*>(pPrev);
}

CCSpawn* CCSpawn::create(CCArray* arrayOfActions)
{
    unsigned int count = arrayOfActions ? arrayOfActions->count() : 0;
    if (count == 0)
    {
        return 0;
    }
    CCFiniteTimeAction* pPrev = static_cast<CCFiniteTimeAction*>(arrayOfActions->objectAtIndex(0));
    if (count == 1)
    {
        return createWithTwoActions(pPrev, ExtraAction::create());
    }
    for (unsigned int i = 1; i < count && pPrev; ++i)
    {
        pPrev = createWithTwoActions(pPrev, static_cast<CCFiniteTimeAction*>(arrayOfActions->objectAtIndex(i)));
    }
    return static_cast<CCSpawn*>(pPrev);
}

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    if (!pAction1 || !pAction2)
    {
        return false;
    }

    float d1 = pAction1->getDuration();
    float d2 = pAction2->getDuration();
    CCActionInterval::initWithDuration(d2 > d1 ? d2 : d1);

    // The shorter action waits out the rest of the spawn's time.
    if (d1 > d2)
    {
        pAction2 = CCSequence::createWithTwoActions(pAction2, CCDelayTime::create(d1 - d2));
    }
    else if (d1 < d2)
    {
        pAction1 = CCSequence::createWithTwoActions(pAction1, CCDelayTime::create(d2 - d1));
    }

    pAction1->retain();
    pAction2->retain();
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
    m_pOne = pAction1;
    m_pTwo = pAction2;
    return true;
}

CCObject* CCSpawn::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCSpawn* pCopy = ccCopyTarget<CCSpawn>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithTwoActions(autoreleasedCopy(m_pOne), autoreleasedCopy(m_pTwo));
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCSpawn::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

void CCSpawn::stop()
{
    m_pOne->stop();
    m_pTwo->stop();
    CCActionInterval::stop();
}

void CCSpawn::update(float time)
{
    if (m_pOne)
    {
        m_pOne->update(time);
    }
    if (m_pTwo)
    {
        m_pTwo->update(time);
    }
}

CCActionInterval* CCSpawn::reverse()
{
    CCFiniteTimeAction* pOne = m_pOne->reverse();
    CCFiniteTimeAction* pTwo = pOne ? m_pTwo->reverse() : 0;
    if (!pOne || !pTwo)
    {
        return 0;
    }
    return CCSpawn::createWithTwoActions(pOne, pTwo);
}

// ---------------------------------------------------------------------------
// CCDelayTime

CCDelayTime* CCDelayTime::create(float d)
{
    return createWith<CCDelayTime>(d);
}

CCObject* CCDelayTime::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCDelayTime* pCopy = ccCopyTarget<CCDelayTime>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCDelayTime::update(float time)
{
    CC_UNUSED_PARAM(time);
}

CCActionInterval* CCDelayTime::reverse()
{
    return CCDelayTime::create(m_fDuration);
}

// ---------------------------------------------------------------------------
// CCReverseTime

CCReverseTime::CCReverseTime()
    : m_pOther(0)
{
}

CCReverseTime::~CCReverseTime()
{
    CC_SAFE_RELEASE(m_pOther);
}

CCReverseTime* CCReverseTime::create(CCFiniteTimeAction* pAction)
{
    CCReverseTime* pReverseTime = new CCReverseTime();
    if (pReverseTime->initWithAction(pAction))
    {
        return autoreleased(pReverseTime);
    }
    CC_SAFE_DELETE(pReverseTime);
    return 0;
}

bool CCReverseTime::initWithAction(CCFiniteTimeAction* pAction)
{
    if (!pAction)
    {
        return false;
    }
    if (!CCActionInterval::initWithDuration(pAction->getDuration()))
    {
        return false;
    }
    pAction->retain();
    CC_SAFE_RELEASE(m_pOther);
    m_pOther = pAction;
    return true;
}

CCObject* CCReverseTime::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCReverseTime* pCopy = ccCopyTarget<CCReverseTime>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithAction(autoreleasedCopy(m_pOther));
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCReverseTime::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pOther->startWithTarget(pTarget);
}

void CCReverseTime::stop()
{
    m_pOther->stop();
    CCActionInterval::stop();
}

void CCReverseTime::update(float time)
{
    if (m_pOther)
    {
        m_pOther->update(1 - time);
    }
}

CCActionInterval* CCReverseTime::reverse()
{
    CCFiniteTimeAction* pCopy = autoreleasedCopy(m_pOther);
    if (CCActionInterval* pInterval = dynamic_cast<CCActionInterval*>(pCopy))
    {
        return pInterval;
    }
    // An instant action forwards is itself; wrapped to be an interval.
    return CCSequence::createWithTwoActions(pCopy, ExtraAction::create());
}

// ---------------------------------------------------------------------------
// CCTargetedAction

CCTargetedAction::CCTargetedAction()
    : m_pForcedTarget(nullptr)
    , m_pAction(nullptr)
    , m_bInnerRunning(false)
{
}

CCTargetedAction::~CCTargetedAction()
{
    CC_SAFE_RELEASE(m_pForcedTarget);
    CC_SAFE_RELEASE(m_pAction);
}

CCTargetedAction* CCTargetedAction::create(CCNode* pTarget, CCFiniteTimeAction* pAction)
{
    CCTargetedAction* p = new CCTargetedAction();
    if (p->initWithTarget(pTarget, pAction))
    {
        return autoreleased(p);
    }
    CC_SAFE_DELETE(p);
    return 0;
}

bool CCTargetedAction::initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction)
{
    if (!pAction)
    {
        return false;
    }
    if (!CCActionInterval::initWithDuration(pAction->getDuration()))
    {
        return false;
    }
    setForcedTarget(pTarget);
    pAction->retain();
    CC_SAFE_RELEASE(m_pAction);
    m_pAction = pAction;
    return true;
}

void CCTargetedAction::setForcedTarget(CCNode* pTarget)
{
    if (m_pForcedTarget != pTarget)
    {
        CC_SAFE_RETAIN(pTarget);
        CC_SAFE_RELEASE(m_pForcedTarget);
        m_pForcedTarget = pTarget;
    }
}

CCObject* CCTargetedAction::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCTargetedAction* pCopy = ccCopyTarget<CCTargetedAction>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithTarget(m_pForcedTarget, autoreleasedCopy(m_pAction));
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCTargetedAction::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_bInnerRunning = m_pForcedTarget != nullptr;
    if (m_bInnerRunning)
    {
        m_pAction->startWithTarget(m_pForcedTarget);
    }
}

void CCTargetedAction::stop()
{
    if (m_bInnerRunning)
    {
        m_bInnerRunning = false;
        m_pAction->stop();
    }
}

void CCTargetedAction::update(float time)
{
    if (m_bInnerRunning)
    {
        m_pAction->update(time);
    }
}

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
    CCZone* pNewZone = 0;
    CCMoveBy* pCopy = ccCopyTarget<CCMoveBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_positionDelta);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCMoveBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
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
    CCZone* pNewZone = 0;
    CCMoveTo* pCopy = ccCopyTarget<CCMoveTo>(pZone, pNewZone);
    CCMoveBy::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_endPosition);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCMoveTo::startWithTarget(CCNode* pTarget)
{
    CCMoveBy::startWithTarget(pTarget);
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
    CCZone* pNewZone = 0;
    CCRotateTo* pCopy = ccCopyTarget<CCRotateTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCRotateTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);

    m_fStartAngleX = reduceAngle(pTarget->getRotationX(), 360.0f);
    m_fDiffAngleX = shorterTurn(m_fDstAngleX - m_fStartAngleX);

    m_fStartAngleY = reduceAngle(pTarget->getRotationY(), 360.0f);
    m_fDiffAngleY = shorterTurn(m_fDstAngleY - m_fStartAngleY);
}

void CCRotateTo::update(float time)
{
    if (m_pTarget)
    {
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
        m_fAngleX = fDeltaAngleX;
        m_fAngleY = fDeltaAngleY;
        return true;
    }
    return false;
}

CCObject* CCRotateBy::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCRotateBy* pCopy = ccCopyTarget<CCRotateBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCRotateBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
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
        m_fEndScaleX = sx;
        m_fEndScaleY = sy;
        return true;
    }
    return false;
}

CCObject* CCScaleTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCScaleTo* pCopy = ccCopyTarget<CCScaleTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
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
    CCZone* pNewZone = 0;
    CCScaleBy* pCopy = ccCopyTarget<CCScaleBy>(pZone, pNewZone);
    CCScaleTo::copyWithZone(pZone);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCScaleBy::startWithTarget(CCNode* pTarget)
{
    CCScaleTo::startWithTarget(pTarget);
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

CCActionInterval* CCScaleBy::reverse()
{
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
        m_fSkewX = m_fEndSkewX = sx;
        m_fSkewY = m_fEndSkewY = sy;
        return true;
    }
    return false;
}

CCObject* CCSkewTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCSkewTo* pCopy = ccCopyTarget<CCSkewTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // Virtual: a skew-by copy re-initialises as a skew-by.
    pCopy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCSkewTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);

    // Skew repeats every 180 degrees, so x is reduced by that period;
    // y keeps the rotation's 360.
    m_fStartSkewX = reduceAngle(pTarget->getSkewX(), 180.0f);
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
    CCZone* pNewZone = 0;
    CCSkewBy* pCopy = ccCopyTarget<CCSkewBy>(pZone, pNewZone);
    CCSkewTo::copyWithZone(pZone);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCSkewBy::startWithTarget(CCNode* pTarget)
{
    CCSkewTo::startWithTarget(pTarget);
    m_fDeltaX = m_fSkewX;
    m_fDeltaY = m_fSkewY;
    m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
    m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

CCActionInterval* CCSkewBy::reverse()
{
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
    CCZone* pNewZone = 0;
    CCJumpBy* pCopy = ccCopyTarget<CCJumpBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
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
    CCZone* pNewZone = 0;
    CCJumpTo* pCopy = ccCopyTarget<CCJumpTo>(pZone, pNewZone);
    CCJumpBy::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_endPosition, m_height, (int)m_nJumps);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCJumpTo::startWithTarget(CCNode* pTarget)
{
    CCJumpBy::startWithTarget(pTarget);
    m_delta = CCPoint(m_endPosition.x - m_startPosition.x, m_endPosition.y - m_startPosition.y);
}

// ---------------------------------------------------------------------------
// CCBezierBy, CCBezierTo

float bezierat(float a, float b, float c, float d, float t)
{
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
    CCZone* pNewZone = 0;
    CCBezierBy* pCopy = ccCopyTarget<CCBezierBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_sConfig);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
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
    CCZone* pNewZone = 0;
    CCBezierTo* pCopy = ccCopyTarget<CCBezierTo>(pZone, pNewZone);
    CCBezierBy::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_toConfig);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCBezierTo::startWithTarget(CCNode* pTarget)
{
    CCBezierBy::startWithTarget(pTarget);
    m_sConfig.controlPoint_1 = ccpSub(m_toConfig.controlPoint_1, m_startPosition);
    m_sConfig.controlPoint_2 = ccpSub(m_toConfig.controlPoint_2, m_startPosition);
    m_sConfig.endPosition = ccpSub(m_toConfig.endPosition, m_startPosition);
}

// ---------------------------------------------------------------------------
// CCBlink

CCBlink::CCBlink()
    : m_nTimes(0)
    , m_bOriginalState(false)
{
}

CCBlink* CCBlink::create(float duration, unsigned int uBlinks)
{
    return createWith<CCBlink>(duration, uBlinks);
}

bool CCBlink::initWithDuration(float duration, unsigned int uBlinks)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        m_nTimes = uBlinks;
        return true;
    }
    return false;
}

CCObject* CCBlink::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCBlink* pCopy = ccCopyTarget<CCBlink>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_nTimes);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCBlink::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_bOriginalState = pTarget->isVisible();
}

void CCBlink::stop()
{
    if (m_pTarget)
    {
        m_pTarget->setVisible(m_bOriginalState);
    }
    CCActionInterval::stop();
}

void CCBlink::update(float time)
{
    // The last frame leaves visibility to stop, which restores it.
    if (m_pTarget && !isDone())
    {
        float slice = 1.0f / m_nTimes;
        float m = fmodf(time, slice);
        m_pTarget->setVisible(m > slice / 2 ? true : false);
    }
}

CCActionInterval* CCBlink::reverse()
{
    return CCBlink::create(m_fDuration, m_nTimes);
}

// ---------------------------------------------------------------------------
// CCFadeIn, CCFadeOut, CCFadeTo

CCFadeIn* CCFadeIn::create(float d)
{
    return createWith<CCFadeIn>(d);
}

CCObject* CCFadeIn::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCFadeIn* pCopy = ccCopyTarget<CCFadeIn>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCFadeIn::update(float time)
{
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        pRGBAProtocol->setOpacity((GLubyte)(255 * time));
    }
}

CCActionInterval* CCFadeIn::reverse()
{
    return CCFadeOut::create(m_fDuration);
}

CCFadeOut* CCFadeOut::create(float d)
{
    return createWith<CCFadeOut>(d);
}

CCObject* CCFadeOut::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCFadeOut* pCopy = ccCopyTarget<CCFadeOut>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCFadeOut::update(float time)
{
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        pRGBAProtocol->setOpacity((GLubyte)(255 * (1 - time)));
    }
}

CCActionInterval* CCFadeOut::reverse()
{
    return CCFadeIn::create(m_fDuration);
}

CCFadeTo::CCFadeTo()
    : m_toOpacity(0)
    , m_fromOpacity(0)
{
}

CCFadeTo* CCFadeTo::create(float duration, GLubyte opacity)
{
    return createWith<CCFadeTo>(duration, opacity);
}

bool CCFadeTo::initWithDuration(float duration, GLubyte opacity)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        m_toOpacity = opacity;
        return true;
    }
    return false;
}

CCObject* CCFadeTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCFadeTo* pCopy = ccCopyTarget<CCFadeTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_toOpacity);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCFadeTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(pTarget))
    {
        m_fromOpacity = pRGBAProtocol->getOpacity();
    }
}

void CCFadeTo::update(float time)
{
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        pRGBAProtocol->setOpacity((GLubyte)(m_fromOpacity + (m_toOpacity - m_fromOpacity) * time));
    }
}

// ---------------------------------------------------------------------------
// CCTintTo, CCTintBy

CCTintTo::CCTintTo()
{
    m_to = m_from = ccc3(0, 0, 0);
}

CCTintTo* CCTintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    return createWith<CCTintTo>(duration, red, green, blue);
}

bool CCTintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        m_to = ccc3(red, green, blue);
        return true;
    }
    return false;
}

CCObject* CCTintTo::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCTintTo* pCopy = ccCopyTarget<CCTintTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_to.r, m_to.g, m_to.b);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCTintTo::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(pTarget))
    {
        m_from = pRGBAProtocol->getColor();
    }
}

void CCTintTo::update(float time)
{
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        pRGBAProtocol->setColor(ccc3((GLubyte)(GLint)(m_from.r + (m_to.r - m_from.r) * time),
                                     (GLubyte)(GLint)(m_from.g + (m_to.g - m_from.g) * time),
                                     (GLubyte)(GLint)(m_from.b + (m_to.b - m_from.b) * time)));
    }
}

namespace {

GLubyte tintChannel(GLshort from, GLshort delta, float time)
{
    // A channel pushed past either end stops there instead of wrapping.
    GLint value = (GLint)(from + delta * time);
    return (GLubyte)(value < 0 ? 0 : (value > 255 ? 255 : value));
}

} // namespace

CCTintBy::CCTintBy()
    : m_deltaR(0)
    , m_deltaG(0)
    , m_deltaB(0)
    , m_fromR(0)
    , m_fromG(0)
    , m_fromB(0)
{
}

CCTintBy* CCTintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    return createWith<CCTintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool CCTintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    if (CCActionInterval::initWithDuration(duration))
    {
        m_deltaR = deltaRed;
        m_deltaG = deltaGreen;
        m_deltaB = deltaBlue;
        return true;
    }
    return false;
}

CCObject* CCTintBy::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCTintBy* pCopy = ccCopyTarget<CCTintBy>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCTintBy::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(pTarget))
    {
        ccColor3B color = pRGBAProtocol->getColor();
        m_fromR = color.r;
        m_fromG = color.g;
        m_fromB = color.b;
    }
}

void CCTintBy::update(float time)
{
    if (CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(m_pTarget))
    {
        pRGBAProtocol->setColor(ccc3(tintChannel(m_fromR, m_deltaR, time),
                                     tintChannel(m_fromG, m_deltaG, time),
                                     tintChannel(m_fromB, m_deltaB, time)));
    }
}

CCActionInterval* CCTintBy::reverse()
{
    return CCTintBy::create(m_fDuration, -m_deltaR, -m_deltaG, -m_deltaB);
}

// ---------------------------------------------------------------------------
// CCAnimate

CCAnimate::CCAnimate()
    : m_pAnimation(0)
    , m_nNextFrame(0)
    , m_pOrigFrame(0)
    , m_uExecutedLoops(0)
{
}

CCAnimate::~CCAnimate()
{
    CC_SAFE_RELEASE(m_pAnimation);
    CC_SAFE_RELEASE(m_pOrigFrame);
}

CCAnimate* CCAnimate::create(CCAnimation* pAnimation)
{
    CCAnimate* pAnimate = new CCAnimate();
    if (pAnimate->initWithAnimation(pAnimation))
    {
        return autoreleased(pAnimate);
    }
    CC_SAFE_DELETE(pAnimate);
    return 0;
}

bool CCAnimate::initWithAnimation(CCAnimation* pAnimation)
{
    if (!pAnimation)
    {
        return false;
    }

    float singleDuration = pAnimation->getDuration();
    if (!CCActionInterval::initWithDuration(singleDuration * pAnimation->getLoops()))
    {
        return false;
    }

    m_nNextFrame = 0;
    setAnimation(pAnimation);
    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    m_uExecutedLoops = 0;

    // Each frame is due at the share of the loop taken by the frames before it.
    CCArray* pFrames = pAnimation->getFrames();
    const float totalUnits = pAnimation->getTotalDelayUnits();
    const float newUnitOfTimeValue = singleDuration / totalUnits;
    float accumUnitsOfTime = 0;
    m_splitTimes.clear();
    m_splitTimes.reserve(pFrames ? pFrames->count() : 0);

    CCObject* pObj = 0;
    CCARRAY_FOREACH(pFrames, pObj)
    {
        CCAnimationFrame* frame = static_cast<CCAnimationFrame*>(pObj);
        float value;
        if (singleDuration > 0)
        {
            value = (accumUnitsOfTime * newUnitOfTimeValue) / singleDuration;
        }
        else
        {
            // A zero delay per unit: the shares still follow the units.
            value = totalUnits > 0 ? accumUnitsOfTime / totalUnits : 0;
        }
        accumUnitsOfTime += frame->getDelayUnits();
        m_splitTimes.push_back(value);
    }
    return true;
}

void CCAnimate::setAnimation(CCAnimation* pAnimation)
{
    if (m_pAnimation != pAnimation)
    {
        CC_SAFE_RETAIN(pAnimation);
        CC_SAFE_RELEASE(m_pAnimation);
        m_pAnimation = pAnimation;
    }
}

CCObject* CCAnimate::copyWithZone(CCZone* pZone)
{
    CCZone* pNewZone = 0;
    CCAnimate* pCopy = ccCopyTarget<CCAnimate>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithAnimation(autoreleasedCopy(m_pAnimation));
    CC_SAFE_DELETE(pNewZone);
    return pCopy;
}

void CCAnimate::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);

    CC_SAFE_RELEASE_NULL(m_pOrigFrame);
    CCSprite* pSprite = dynamic_cast<CCSprite*>(pTarget);
    if (pSprite && m_pAnimation->getRestoreOriginalFrame())
    {
        m_pOrigFrame = pSprite->displayFrame();
        CC_SAFE_RETAIN(m_pOrigFrame);
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void CCAnimate::stop()
{
    CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (pSprite && m_pOrigFrame && m_pAnimation->getRestoreOriginalFrame())
    {
        pSprite->setDisplayFrame(m_pOrigFrame);
    }
    CCActionInterval::stop();
}

void CCAnimate::update(float t)
{
    CCSprite* pSprite = dynamic_cast<CCSprite*>(m_pTarget);
    if (!pSprite)
    {
        return;
    }

    // At t = 1 nothing is scaled, so the last loop runs to its end.
    if (t < 1.0f)
    {
        t *= m_pAnimation->getLoops();

        // At most one loop is counted per update.
        unsigned int loopNumber = (unsigned int)t;
        if (loopNumber > m_uExecutedLoops)
        {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = fmodf(t, 1.0f);
    }

    CCArray* frames = m_pAnimation->getFrames();
    unsigned int numberOfFrames = frames ? frames->count() : 0;

    // Every frame due by now is set in order; the last one stays visible.
    for (unsigned int i = (unsigned int)m_nNextFrame; i < numberOfFrames && i < m_splitTimes.size(); i++)
    {
        if (m_splitTimes[i] > t)
        {
            break;
        }
        CCAnimationFrame* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
        pSprite->setDisplayFrame(frame->getSpriteFrame());
        m_nNextFrame = (int)i + 1;
    }
}

CCActionInterval* CCAnimate::reverse()
{
    CCArray* pOldArray = m_pAnimation->getFrames();
    CCArray* pNewArray = CCArray::createWithCapacity(pOldArray ? pOldArray->count() : 0);

    CCObject* pObj = 0;
    CCARRAY_FOREACH_REVERSE(pOldArray, pObj)
    {
        pNewArray->addObject(autoreleasedCopy(static_cast<CCAnimationFrame*>(pObj)));
    }

    CCAnimation* newAnim = CCAnimation::create(pNewArray, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    newAnim->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return CCAnimate::create(newAnim);
}

NS_CC_END
