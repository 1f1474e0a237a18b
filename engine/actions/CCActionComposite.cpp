/*
 * Combines actions into larger ones and translates the progress of the whole into the progress of
 * its parts. A wrapper retains its inner actions and starts, updates and stops them itself;
 * CCRepeatForever instead passes on the time step, as it has no end to measure progress against.
 * Inner actions carry running state, so a copied wrapper gets copies of them instead of sharing
 * them. Where parts run one after another, the earlier one is brought to progress 1 and stopped
 * before the next starts, since starting may read values from the target.
 */
#include "actions/CCActionComposite.h"

#include <cmath>

#include "actions/CCActionInstant.h"
#include "actions/CCActionIntervalSupport.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCZone.h"

NS_CC_BEGIN

using interval_support::autoreleasedCopy;
using interval_support::createWith;

// ---------------------------------------------------------------------------
// ExtraAction

ExtraAction* ExtraAction::create()
{
    ExtraAction* pRet = new ExtraAction();
    pRet->autorelease();
    return pRet;
}

// There is no state to hand over, so the zone is ignored. The new object is returned with the
// reference that the caller owns.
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

// Overridden to do nothing, so no time is counted and no update follows from a step.
void ExtraAction::step(float dt)
{
    CC_UNUSED_PARAM(dt);
}

namespace {

// Pairs a list of actions to the left, ((a, b), c), with T's two-action
// factory; a list of one action is paired with an ExtraAction. Null for an
// empty list.
template <class T, class Next>
T* pairToTheLeft(CCFiniteTimeAction* pFirst, Next next)
{
    if (!pFirst)
    {
        return nullptr;
    }
    CCFiniteTimeAction* pNext = next();
    if (!pNext)
    {
        // The filler gives a single action the pair that T needs, so the caller gets a T for a
        // list of one as well.
        return T::createWithTwoActions(pFirst, ExtraAction::create());
    }
    CCFiniteTimeAction* pPrev = pFirst;
    // For a, b, c the first round makes (a, b) and the second ((a, b), c). At least one round
    // runs, so pPrev is a T by the time it is cast below.
    while (pPrev && pNext)
    {
        pPrev = T::createWithTwoActions(pPrev, pNext);
        pNext = next();
    }
    return static_cast<T*>(pPrev);
}

// The same for the actions of an array.
template <class T>
T* pairArrayToTheLeft(CCArray* pActions)
{
    // The index lives outside the lambda and is captured by reference, so successive calls walk
    // through the array. A null array behaves like an empty one and leads to a null result.
    unsigned int i = 0;
    auto next = [&]() -> CCFiniteTimeAction* {
        return pActions && i < pActions->count() ? static_cast<CCFiniteTimeAction*>(pActions->objectAtIndex(i++))
                                                  : nullptr;
    };
    CCFiniteTimeAction* pFirst = next();
    return pairToTheLeft<T>(pFirst, next);
}

} // namespace

// ---------------------------------------------------------------------------
// CCSequence

CCSequence::CCSequence()
    : m_split(0)
    , m_last(-1)
{
    m_pActions[0] = m_pActions[1] = nullptr;
}

CCSequence::~CCSequence()
{
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    CCSequence* pRet = new CCSequence();
    // The init runs while the arguments are evaluated, so its result decides whether the caller
    // gets the new object or null.
    return ccAutoreleasedOrNull(pRet, pRet->initWithTwoActions(pActionOne, pActionTwo));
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
    // Arguments are read until a null turns up, so callers have to end the list with a null
    // pointer. If pAction1 itself is null, no further argument is read.
    return pairToTheLeft<CCSequence>(pAction1, [&args] { return va_arg(args, CCFiniteTimeAction*); });
}

CCSequence* CCSequence::create(CCArray* arrayOfActions)
{
    return pairArrayToTheLeft<CCSequence>(arrayOfActions);
}

bool CCSequence::initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo)
{
    if (!pActionOne || !pActionTwo)
    {
        return false;
    }

    CCActionInterval::initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());

    // Both new actions are retained before the old ones are released. On a second init with the
    // same actions, the other order could destroy them before they are stored.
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
    return ccCopyInto<CCSequence>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCSequence* pCopy) {
            // The init retains the copies for the new sequence, while autorelease gives up the
            // reference that came from copying.
            pCopy->initWithTwoActions(autoreleasedCopy(m_pActions[0]), autoreleasedCopy(m_pActions[1]));
        });
}

void CCSequence::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // The point in the progress where the second action takes over: durations of 1 and 3 seconds
    // give 0.25.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    m_last = -1;
}

void CCSequence::stop()
{
    // m_last is the index of the action in progress, and -1 means that neither has been started,
    // so there is nothing to stop.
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

    // Picks the action that is due and its own progress. With a split of 0.25, overall progress
    // 0.125 puts the first action at 0.5, and 0.5 puts the second at 0.25 / 0.75, about 0.33. A
    // progress equal to the split already belongs to the second.
    if (t < m_split)
    {
        found = 0;
        new_t = m_split != 0 ? t / m_split : 1;
    }
    else
    {
        found = 1;
        // With a split of 1 the second action has no share, and the division would be by zero; it
        // goes straight to its end instead.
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
            // The usual handover: the last update of the first action may have fallen short of its
            // end. It is finished before the second starts, because an action such as CCFadeTo
            // takes its start value from the target.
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

    // An action is started only on a change, so updates within the same half do not make it record
    // its start values again.
    if (found != m_last)
    {
        m_pActions[found]->startWithTarget(m_pTarget);
    }

    m_pActions[found]->update(new_t);
    m_last = found;
}

CCActionInterval* CCSequence::reverse()
{
    // The reversed second action comes first. If either part cannot be reversed, the whole has no
    // reverse and the result is null.
    CCFiniteTimeAction* pSecond = m_pActions[1]->reverse();
    CCFiniteTimeAction* pFirst = pSecond ? m_pActions[0]->reverse() : nullptr;
    if (!pSecond || !pFirst)
    {
        return nullptr;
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
    , m_pInnerAction(nullptr)
{
}

CCRepeat::~CCRepeat()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeat* CCRepeat::create(CCFiniteTimeAction* pAction, unsigned int times)
{
    CCRepeat* pRepeat = new CCRepeat();
    return ccAutoreleasedOrNull(pRepeat, pRepeat->initWithAction(pAction, times));
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* pAction, unsigned int times)
{
    if (!pAction)
    {
        return false;
    }

    // The total covers all repetitions: an action of 1.5 seconds run 3 times gives 4.5 seconds.
    // With times equal to 0 the duration passed on is 0.
    float d = pAction->getDuration() * times;
    if (!CCActionInterval::initWithDuration(d))
    {
        return false;
    }

    // An instant action runs once per completed repetition, so it runs
    // exactly `times` times too; its count is kept as given.
    m_uTimes = times;
    m_bActionInstant = dynamic_cast<CCActionInstant*>(pAction) != nullptr;
    m_uTotal = 0;
    setInnerAction(pAction);
    return true;
}

void CCRepeat::setInnerAction(CCFiniteTimeAction* pAction)
{
    ccSetRetained(m_pInnerAction, pAction);
}

CCObject* CCRepeat::copyWithZone(CCZone* pZone)
{
    // The copy gets the repeat count and its own inner action; the completed count begins at 0
    // through the init.
    return ccCopyInto<CCRepeat>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCRepeat* pCopy) { pCopy->initWithAction(autoreleasedCopy(m_pInnerAction), m_uTimes); });
}

void CCRepeat::startWithTarget(CCNode* pTarget)
{
    m_uTotal = 0;
    // The progress at which the first repetition is due to end, for example 0.25 with four
    // repetitions. The first one is started right below, so update only has to start the following
    // ones.
    m_fNextDt = m_pInnerAction->getDuration() / m_fDuration;
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeat::stop()
{
    // After the last repetition update has already stopped the inner action, so its stop has to
    // tolerate a second call.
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

    // A long step can pass several deadlines. With four repetitions and progress 0.6 in the first
    // update, the loop completes two, at 0.25 and 0.5, and moves the deadline to 0.75. The third
    // is then updated with (0.6 - 0.5) / 0.25 = 0.4.
    if (dt >= m_fNextDt)
    {
        const float share = m_pInnerAction->getDuration() / m_fDuration;
        bool bFinishedHere = false;
        // The test on the count ends the loop even if the share is 0 and the deadline does not
        // move. At a progress equal to the deadline the loop does not run; the repetition shows
        // its end and is completed by a later update.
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

        // An instant action acts on an update, so it gets none for partial progress; that would
        // add runs beyond the requested number.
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
        // Before the next deadline the remainder is the progress within the repetition. With four
        // repetitions, progress 0.3 gives 1.2 and so about 0.2 of the second one.
        m_pInnerAction->update(fmodf(dt * m_uTimes, 1.0f));
    }
}

bool CCRepeat::isDone()
{
    // Done is decided by completed repetitions instead of elapsed time, so zero repetitions are
    // done at once.
    return m_uTotal == m_uTimes;
}

CCActionInterval* CCRepeat::reverse()
{
    CCFiniteTimeAction* pReversed = m_pInnerAction->reverse();
    if (!pReversed)
    {
        return nullptr;
    }
    return CCRepeat::create(pReversed, m_uTimes);
}

// ---------------------------------------------------------------------------
// CCRepeatForever

CCRepeatForever::CCRepeatForever()
    : m_pInnerAction(nullptr)
{
}

CCRepeatForever::~CCRepeatForever()
{
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeatForever* CCRepeatForever::create(CCActionInterval* pAction)
{
    CCRepeatForever* pRet = new CCRepeatForever();
    return ccAutoreleasedOrNull(pRet, pRet->initWithAction(pAction));
}

// No duration is set, since the repetition has no end. Only an interval action is accepted,
// because step needs its elapsed time.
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
    ccSetRetained(m_pInnerAction, pAction);
}

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone)
{
    // Tag only: the own duration stays 0.
    return ccCopyInto<CCRepeatForever>(
        pZone, [this](CCZone* z) { CCFiniteTimeAction::copyWithZone(z); },
        [this](CCRepeatForever* pCopy) { pCopy->initWithAction(autoreleasedCopy(m_pInnerAction)); });
}

void CCRepeatForever::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeatForever::step(float dt)
{
    // The inner action counts the time itself, so dt goes to its step and not through an update of
    // this wrapper.
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone())
    {
        // Time beyond the end of one repetition carries into the next.
        float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        // An inner duration of 1 second and an elapsed time of 1.1 leave a diff of 0.1. In
        // cocos2d-x the first step after a start only resets the elapsed time, so a zero step is
        // spent on that and the 0.1 then counts in full.
        m_pInnerAction->startWithTarget(m_pTarget);
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(diff);
    }
}

bool CCRepeatForever::isDone()
{
    // Keeps the action running until it is stopped from outside.
    return false;
}

CCActionInterval* CCRepeatForever::reverse()
{
    CCActionInterval* pReversed = m_pInnerAction->reverse();
    if (!pReversed)
    {
        return nullptr;
    }
    return CCRepeatForever::create(pReversed);
}

// ---------------------------------------------------------------------------
// CCSpawn

CCSpawn::CCSpawn()
    : m_pOne(nullptr)
    , m_pTwo(nullptr)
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
    return ccAutoreleasedOrNull(pSpawn, pSpawn->initWithTwoActions(pAction1, pAction2));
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
    return pairToTheLeft<CCSpawn>(pAction1, [&args] { return va_arg(args, CCFiniteTimeAction*); });
}

CCSpawn* CCSpawn::create(CCArray* arrayOfActions)
{
    return pairArrayToTheLeft<CCSpawn>(arrayOfActions);
}

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2)
{
    if (!pAction1 || !pAction2)
    {
        return false;
    }

    float d1 = pAction1->getDuration();
    float d2 = pAction2->getDuration();
    // The spawn lasts as long as its longer action.
    CCActionInterval::initWithDuration(d2 > d1 ? d2 : d1);

    // The shorter action waits out the rest of the spawn's time.
    if (d1 > d2)
    {
        // For actions of 5 and 2 seconds the second becomes a sequence of the 2 seconds and a
        // delay of 3. Both then last 5 seconds and can take the same progress in update.
        pAction2 = CCSequence::createWithTwoActions(pAction2, CCDelayTime::create(d1 - d2));
    }
    else if (d1 < d2)
    {
        pAction1 = CCSequence::createWithTwoActions(pAction1, CCDelayTime::create(d2 - d1));
    }

    // The padded sequence is autoreleased, so it has to be retained to outlive this call.
    // Retaining before releasing also covers a second init with the same actions.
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
    return ccCopyInto<CCSpawn>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCSpawn* pCopy) {
            pCopy->initWithTwoActions(autoreleasedCopy(m_pOne), autoreleasedCopy(m_pTwo));
        });
}

void CCSpawn::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

void CCSpawn::stop()
{
    // Both parts are stopped, as both were started; a part that finished early is still inside its
    // padding delay.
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
    // The stored parts are reversed, including the padding. A short action followed by a delay
    // becomes a delay followed by the reversed action, so it plays at the end of the spawn.
    CCFiniteTimeAction* pOne = m_pOne->reverse();
    CCFiniteTimeAction* pTwo = pOne ? m_pTwo->reverse() : nullptr;
    if (!pOne || !pTwo)
    {
        return nullptr;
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
    return ccCopyInto<CCDelayTime>(pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); });
}

// Nothing to change on the target; the waiting comes from the duration alone.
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
    : m_pOther(nullptr)
{
}

CCReverseTime::~CCReverseTime()
{
    CC_SAFE_RELEASE(m_pOther);
}

CCReverseTime* CCReverseTime::create(CCFiniteTimeAction* pAction)
{
    CCReverseTime* pReverseTime = new CCReverseTime();
    return ccAutoreleasedOrNull(pReverseTime, pReverseTime->initWithAction(pAction));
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
    // Retain before release, for the case that the same action is set again.
    pAction->retain();
    CC_SAFE_RELEASE(m_pOther);
    m_pOther = pAction;
    return true;
}

CCObject* CCReverseTime::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCReverseTime>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCReverseTime* pCopy) { pCopy->initWithAction(autoreleasedCopy(m_pOther)); });
}

void CCReverseTime::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // The inner action is started in the ordinary way and records its start values from the
    // target; only the progress it gets is turned round.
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
        // Progress 0.25 becomes 0.75, so the inner action runs from its end to its start. A
        // sequence inside sees falling progress and handles the change from its second action back
        // to its first.
        m_pOther->update(1 - time);
    }
}

CCActionInterval* CCReverseTime::reverse()
{
    // Reversing twice gives the original direction, so a copy of the inner action is enough. It is
    // a copy because m_pOther keeps running state that belongs to this wrapper.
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
    return ccAutoreleasedOrNull(p, p->initWithTarget(pTarget, pAction));
}

bool CCTargetedAction::initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction)
{
    // Only the inner action is required; a null target is accepted, and the action then takes its
    // time without running anything.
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
    ccSetRetained(m_pForcedTarget, pTarget);
}

CCObject* CCTargetedAction::copyWithZone(CCZone* pZone)
{
    return ccCopyInto<CCTargetedAction>(
        pZone, [this](CCZone* z) { CCActionInterval::copyWithZone(z); },
        [this](CCTargetedAction* pCopy) {
            // The copy acts on the same forced target but has its own inner action.
            pCopy->initWithTarget(m_pForcedTarget, autoreleasedCopy(m_pAction));
        });
}

void CCTargetedAction::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    // The base class gets the node this action runs on, while the inner action gets the forced
    // target. The flag records whether the inner action was started, so update and stop leave it
    // alone if it was not.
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
        // Cleared before the call, so a repeated stop or a late update does not reach the inner
        // action again.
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

NS_CC_END
