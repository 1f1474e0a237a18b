/*
 * Drives per-frame updates, timers and script callbacks from one call, update(dt). Per-frame
 * updates sit in three lists split by the sign of their priority, with a hash table that finds a
 * list entry by its target; timers are grouped per target in a second hash table, and script
 * entries have an array of their own. Both tables retain their targets, so a registered target
 * lives until it is unscheduled. Callbacks may schedule and unschedule while update walks these
 * structures, so removals that would pull an entry from under the walk are only flagged and
 * carried out once the walk has moved past.
 */
#include "CCScheduler.h"

#include <cstdlib>

#include "actions/CCActionManager.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCSet.h"
#include "script_support/CCScriptSupport.h"
#include "support/CCFrameRequest.h"
#include "support/data_support/ccCArray.h"
#include "support/data_support/uthash.h"

#include <utlist.h>

NS_CC_BEGIN

// ---------------------------------------------------------------------------
// CCTimer

CCTimer::CCTimer(void)
    : m_pTarget(nullptr)
    , m_fElapsed(-1)
    , m_bRunForever(false)
    , m_bUseDelay(false)
    , m_uTimesExecuted(0)
    , m_uRepeat(0)
    , m_fDelay(0.0f)
    , m_fInterval(0.0f)
    , m_pfnSelector(nullptr)
    , m_nScriptHandler(0)
    , m_pScheduler(nullptr)
{
}

// Fires on each update after the first: with an interval of 0 the elapsed time always reaches it.
CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector)
{
    CCTimer* pTimer = new CCTimer();
    pTimer->initWithTarget(pTarget, pfnSelector, 0.0f, kCCRepeatForever, 0.0f);
    pTimer->autorelease();
    return pTimer;
}

CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds)
{
    CCTimer* pTimer = new CCTimer();
    pTimer->initWithTarget(pTarget, pfnSelector, fSeconds, kCCRepeatForever, 0.0f);
    pTimer->autorelease();
    return pTimer;
}

CCTimer* CCTimer::timerWithScriptHandler(int nHandler, float fSeconds)
{
    // Created with one reference, which autorelease hands to the pool; a caller that keeps the
    // timer must retain it.
    CCTimer* pTimer = new CCTimer();
    pTimer->initWithScriptHandler(nHandler, fSeconds);
    pTimer->autorelease();
    return pTimer;
}

// Leaves m_bRunForever false, so update takes the counting path. No scheduler is set here, so the
// count never ends the timer and it goes on firing at its interval.
bool CCTimer::initWithScriptHandler(int nHandler, float fSeconds)
{
    m_nScriptHandler = nHandler;
    m_fElapsed = -1;
    m_fInterval = fSeconds;
    return true;
}

bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector)
{
    return initWithTarget(pTarget, pfnSelector, 0, kCCRepeatForever, 0.0f);
}

// The target is stored without a retain; for timers made by scheduleSelector the scheduler's table
// entry keeps it alive. nRepeat counts the calls after the first, so 2 gives three calls. A delay
// of 0 or less means no delay, and the first call then waits for the interval.
bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                             float fDelay)
{
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    // -1 marks a timer that has not been ticked yet; update looks for exactly this value.
    m_fElapsed = -1;
    m_fInterval = fSeconds;
    m_fDelay = fDelay;
    m_bUseDelay = (fDelay > 0.0f);
    m_uRepeat = nRepeat;
    m_bRunForever = (nRepeat == kCCRepeatForever);
    return true;
}

void CCTimer::trigger()
{
    // What a callback changes shows in the next frame.
    ccRequestFrame();
    // The callback receives the time gathered since the last call, not the nominal interval. It
    // may unschedule this very timer, and members are still read afterwards, which is why the
    // scheduler retains a running timer that gets removed.
    if (m_pTarget && m_pfnSelector)
    {
        (m_pTarget->*m_pfnSelector)(m_fElapsed);
    }

    if (m_nScriptHandler)
    {
        CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
        if (pEngine)
        {
            pEngine->executeSchedule(m_nScriptHandler, m_fElapsed);
        }
    }
}

// Adds up dt and fires at most once per call, however large dt is. With an interval of 0.5 and
// ticks of 0.2, the first tick only starts the clock, the next three bring it to 0.2, 0.4 and 0.6,
// and the last of them fires with 0.6.
void CCTimer::update(float dt)
{
    if (m_fElapsed == -1)
    {
        // The first tick's dt is dropped, because part of that time may have passed before the
        // timer was scheduled.
        m_fElapsed = 0;
        m_uTimesExecuted = 0;
        return;
    }

    if (m_bRunForever && !m_bUseDelay)
    {
        m_fElapsed += dt;
        if (m_fElapsed >= m_fInterval)
        {
            trigger();
            // Reset only after trigger, which passes the elapsed time on. The overshoot is
            // discarded, so a timer with interval 0.5 that fires at 0.6 starts again from 0, not
            // 0.1.
            m_fElapsed = 0;
        }
        return;
    }

    m_fElapsed += dt;
    if (m_bUseDelay)
    {
        // The delay replaces the interval for the first call only; once m_bUseDelay is cleared,
        // later calls wait for m_fInterval.
        if (m_fElapsed >= m_fDelay)
        {
            trigger();
            // Here the overshoot is kept: with a delay of 1.0 reached at 1.2, 0.2 already counts
            // towards the first interval.
            m_fElapsed = m_fElapsed - m_fDelay;
            m_uTimesExecuted += 1;
            m_bUseDelay = false;
        }
    }
    else if (m_fElapsed >= m_fInterval)
    {
        trigger();
        m_fElapsed = 0;
        m_uTimesExecuted += 1;
    }

    // The last call made: leave the scheduler that runs this timer. A timer
    // without a target (a script timer) is never removed this way.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_pScheduler)
    {
        // Nothing may touch members after this call, since it can drop the scheduler's reference
        // to the timer. During a scheduler tick the extra retain taken there keeps the timer alive
        // until update returns.
        m_pScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
    }
}

float CCTimer::getInterval() const
{
    return m_fInterval;
}

// The elapsed time is kept, so a shorter interval can make the timer fire on the next tick.
void CCTimer::setInterval(float fInterval)
{
    m_fInterval = fInterval;
}

SEL_SCHEDULE CCTimer::getSelector() const
{
    return m_pfnSelector;
}

// ---------------------------------------------------------------------------
// Scheduler tables

// One per-frame update in one of the three priority lists.
typedef struct _listEntry
{
    // The names prev and next are what the utlist macros expect.
    struct _listEntry *prev, *next;
    CCObject* target; // retained by the owning _hashUpdateEntry
    int priority;     // not set in the zero list
    bool paused;
    bool markedForDeletion; // skipped from now on, freed at the end of the tick
} tListEntry;

// Finds a target's list entry without searching the lists, and holds the one retain for both
// records. A target has at most one per-frame update, whatever its priority.
typedef struct _hashUpdateEntry
{
    // The address of the list head rather than the head itself, because deleting the first entry
    // has to change the head.
    tListEntry** list; // the list that holds the entry
    tListEntry* entry;
    CCObject* target; // retained
    UT_hash_handle hh;
} tHashUpdateEntry;

// All timers of one target.
typedef struct _hashSelectorEntry
{
    ccArray* timers;
    CCObject* target; // retained
    // Position of the running pass in timers. It is kept here, not in a local variable, so that
    // unscheduleSelector can correct it when a callback removes a timer.
    unsigned int timerIndex;
    // Set only while update is calling that timer, and null otherwise.
    CCTimer* currentTimer;
    bool currentTimerSalvaged; // the running timer was removed; we hold an extra retain
    bool paused;
    UT_hash_handle hh;
} tHashTimerEntry;

// ---------------------------------------------------------------------------
// CCScheduler

namespace {

// A per-frame update changes what the scene shows, except the action
// manager's: it asks for a frame itself when an action steps.
void updateTarget(CCObject* pTarget, float dt)
{
    // Without this exception the action manager's own update would ask for a frame on every tick,
    // even with no action running.
    if (!dynamic_cast<CCActionManager*>(pTarget))
    {
        ccRequestFrame();
    }
    pTarget->update(dt);
}

} // namespace

CCScheduler::CCScheduler(void)
    : m_fTimeScale(1.0f)
    , m_pUpdatesNegList(nullptr)
    , m_pUpdates0List(nullptr)
    , m_pUpdatesPosList(nullptr)
    , m_pHashForUpdates(nullptr)
    , m_pHashForTimers(nullptr)
    , m_pCurrentTarget(nullptr)
    , m_bCurrentTargetSalvaged(false)
    , m_bUpdateHashLocked(false)
    , m_pScriptHandlerEntries(nullptr)
{
}

CCScheduler::~CCScheduler(void)
{
    // Gives back the retains on all registered targets before the tables go away.
    unscheduleAll();
    CC_SAFE_RELEASE(m_pScriptHandlerEntries);
}

// Removed timers forget us: a removed timer that is still running its last
// call must not unschedule a newer timer with the same selector.
void CCScheduler::detachTimers(ccArray* timers)
{
    for (unsigned int i = 0; i < timers->num; ++i)
    {
        static_cast<CCTimer*>(timers->arr[i])->m_pScheduler = nullptr;
    }
}

void CCScheduler::removeHashElement(_hashSelectorEntry* pElement)
{
    // Copied out because pElement is freed before the target is released.
    CCObject* target = pElement->target;

    if (pElement->timers)
    {
        detachTimers(pElement->timers);
    }
    ccArrayFree(pElement->timers);
    HASH_DEL(m_pHashForTimers, pElement);
    free(pElement);

    // Last: the target may go away now that nothing here refers to it.
    CC_SAFE_RELEASE(target);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused)
{
    scheduleSelector(pfnSelector, pTarget, fInterval, kCCRepeatForever, 0.0f, bPaused);
}

// One target can have many timers but only one per selector. Scheduling a selector again ignores
// the new repeat, delay and paused values, and does not restart the timer.
void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval,
                                   unsigned int repeat, float delay, bool bPaused)
{
    tHashTimerEntry* pElement = nullptr;
    // The key is the pointer value, so the macro is given the address of the pointer.
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);

    if (!pElement)
    {
        // Zeroed memory matters: timers and currentTimer must start as null and the salvage flag
        // as false.
        pElement = (tHashTimerEntry*)calloc(1, sizeof(*pElement));
        if (!pElement)
        {
            ccHashFatal("out of memory for a timer registration");
        }
        pElement->target = pTarget;
        CC_SAFE_RETAIN(pTarget);
        // Pausing belongs to the target, not to a timer: bPaused counts only when the target gets
        // its first timer, and later timers follow the entry's current state.
        pElement->paused = bPaused;
        HASH_ADD_PTR(m_pHashForTimers, target, pElement);
    }

    if (pElement->timers == nullptr)
    {
        pElement->timers = ccArrayNew(10);
    }
    else
    {
        for (unsigned int i = 0; i < pElement->timers->num; ++i)
        {
            CCTimer* timer = static_cast<CCTimer*>(pElement->timers->arr[i]);
            if (pfnSelector == timer->getSelector())
            {
                // Already scheduled: only the interval changes.
                timer->setInterval(fInterval);
                return;
            }
        }
        // Makes room for the append below, as the array starts with space for 10 timers.
        ccArrayEnsureExtraCapacity(pElement->timers, 1);
    }

    CCTimer* pTimer = new CCTimer();
    pTimer->initWithTarget(pTarget, pfnSelector, fInterval, repeat, delay);
    pTimer->m_pScheduler = this;
    // A timer added from a callback of the same target lands at the end of the array being walked,
    // so it gets its first, clock-starting tick in the same pass.
    ccArrayAppendObject(pElement->timers, pTimer);
    // Leaves the array as the only owner.
    pTimer->release();
}

// Can be called from inside a timer callback, including the one being removed. Unknown targets and
// selectors are ignored.
void CCScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget)
{
    if (pTarget == nullptr || pfnSelector == nullptr)
    {
        return;
    }

    tHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (!pElement || !pElement->timers)
    {
        return;
    }

    for (unsigned int i = 0; i < pElement->timers->num; ++i)
    {
        CCTimer* pTimer = static_cast<CCTimer*>(pElement->timers->arr[i]);
        if (pfnSelector != pTimer->getSelector())
        {
            continue;
        }

        if (pTimer == pElement->currentTimer && !pElement->currentTimerSalvaged)
        {
            // It is running: keep it alive until its call returns.
            pElement->currentTimer->retain();
            pElement->currentTimerSalvaged = true;
        }

        pTimer->m_pScheduler = nullptr;
        ccArrayRemoveObjectAtIndex(pElement->timers, i, true);

        // The timer that moved into slot i runs next (from 0 the index wraps
        // and the loop's increment brings it back).
        if (pElement->timerIndex >= i)
        {
            pElement->timerIndex--;
        }

        if (pElement->timers->num == 0)
        {
            // update is still reading this entry, so it must not be freed here; the flag tells
            // update to remove it after the target's timers have run.
            if (m_pCurrentTarget == pElement)
            {
                m_bCurrentTargetSalvaged = true;
            }
            else
            {
                removeHashElement(pElement);
            }
        }
        // A selector occurs once per target, so there is no second match to look for.
        return;
    }
}

// Used for the negative and positive lists, which are kept sorted by rising priority. Inserting 3
// into 1, 3, 5 puts it between the old 3 and the 5.
void CCScheduler::priorityIn(tListEntry** ppList, CCObject* pTarget, int nPriority, bool bPaused)
{
    tListEntry* pListElement = (tListEntry*)malloc(sizeof(*pListElement));
    if (!pListElement)
    {
        ccHashFatal("out of memory for an update entry");
    }
    pListElement->target = pTarget;
    pListElement->priority = nPriority;
    pListElement->paused = bPaused;
    pListElement->next = pListElement->prev = nullptr;
    pListElement->markedForDeletion = false;

    // Before the first entry with a strictly greater priority: equal
    // priorities run in registration order.
    tListEntry* pElement = nullptr;
    // Leaves pElement null when the list is empty or no entry has a greater priority, and the new
    // entry is then appended.
    DL_FOREACH(*ppList, pElement)
    {
        if (nPriority < pElement->priority)
        {
            break;
        }
    }
    if (pElement)
    {
        DL_PREPEND_ELEM(*ppList, pElement, pListElement);
    }
    else
    {
        DL_APPEND(*ppList, pListElement);
    }

    addUpdateHashEntry(ppList, pTarget, pListElement);
}

void CCScheduler::addUpdateHashEntry(tListEntry** ppList, CCObject* pTarget, tListEntry* pListElement)
{
    tHashUpdateEntry* pHashElement = (tHashUpdateEntry*)calloc(1, sizeof(*pHashElement));
    if (!pHashElement)
    {
        ccHashFatal("out of memory for an update registration");
    }
    pHashElement->target = pTarget;
    pTarget->retain();
    pHashElement->list = ppList;
    pHashElement->entry = pListElement;
    HASH_ADD_PTR(m_pHashForUpdates, target, pHashElement);
}

// All entries here share priority 0, so adding at the end keeps registration order without a
// search.
void CCScheduler::appendIn(tListEntry** ppList, CCObject* pTarget, bool bPaused)
{
    tListEntry* pListElement = (tListEntry*)malloc(sizeof(*pListElement));
    if (!pListElement)
    {
        ccHashFatal("out of memory for an update entry");
    }
    pListElement->target = pTarget;
    pListElement->priority = 0;
    pListElement->paused = bPaused;
    pListElement->markedForDeletion = false;
    pListElement->next = pListElement->prev = nullptr;

    DL_APPEND(*ppList, pListElement);

    addUpdateHashEntry(ppList, pTarget, pListElement);
}

// A target that is already registered keeps its entry: the new priority and paused value are
// ignored. To change the priority outside a tick, unschedule the update first.
void CCScheduler::scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused)
{
    if (!pTarget)
    {
        return;
    }

    tHashUpdateEntry* pHashElement = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pHashElement);
    if (pHashElement)
    {
        // Unscheduled and scheduled again within one tick: it survives with
        // its old priority and place.
        pHashElement->entry->markedForDeletion = false;
        return;
    }

    if (nPriority == 0)
    {
        appendIn(&m_pUpdates0List, pTarget, bPaused);
    }
    else if (nPriority < 0)
    {
        priorityIn(&m_pUpdatesNegList, pTarget, nPriority, bPaused);
    }
    else
    {
        priorityIn(&m_pUpdatesPosList, pTarget, nPriority, bPaused);
    }
}

// Unlinks and frees both records of an update. The entry must not be used afterwards, so loops
// that call this take the successor beforehand.
void CCScheduler::removeUpdateFromHash(tListEntry* entry)
{
    tHashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &entry->target, element);
    if (element)
    {
        CCObject* pTarget = element->target;

        DL_DELETE(*element->list, element->entry);
        free(element->entry);

        HASH_DEL(m_pHashForUpdates, element);
        free(element);

        // Last, as with timers.
        pTarget->release();
    }
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* pTarget)
{
    if (pTarget == nullptr)
    {
        return;
    }

    tHashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, element);
    if (element)
    {
        // Inside a tick the lists are being walked, so the entry is only marked; update skips it
        // from then on and frees it at the end.
        if (m_bUpdateHashLocked)
        {
            element->entry->markedForDeletion = true;
        }
        else
        {
            removeUpdateFromHash(element->entry);
        }
    }
}

void CCScheduler::unscheduleAll(void)
{
    unscheduleAllWithMinPriority(kCCPrioritySystem);
}

// Removes updates whose priority is at least nMinPriority. With -10, the negative list loses
// entries from -10 up and the other two lists are emptied; with 5, only positive entries from 5 up
// go.
void CCScheduler::unscheduleAllWithMinPriority(int nMinPriority)
{
    // Timers first: this also takes the update of every target that has timers,
    // whatever its priority.
    tHashTimerEntry* pElement = nullptr;
    tHashTimerEntry* pNextElement = nullptr;
    for (pElement = m_pHashForTimers; pElement != nullptr;)
    {
        // Taken first because unscheduleAllForTarget can free pElement.
        pNextElement = (tHashTimerEntry*)pElement->hh.next;
        unscheduleAllForTarget(pElement->target);
        pElement = pNextElement;
    }

    tListEntry* pEntry = nullptr;
    tListEntry* pTmp = nullptr;
    if (nMinPriority < 0)
    {
        DL_FOREACH_SAFE(m_pUpdatesNegList, pEntry, pTmp)
        {
            if (pEntry->priority >= nMinPriority)
            {
                unscheduleUpdateForTarget(pEntry->target);
            }
        }
    }

    if (nMinPriority <= 0)
    {
        DL_FOREACH_SAFE(m_pUpdates0List, pEntry, pTmp)
        {
            unscheduleUpdateForTarget(pEntry->target);
        }
    }

    DL_FOREACH_SAFE(m_pUpdatesPosList, pEntry, pTmp)
    {
        if (pEntry->priority >= nMinPriority)
        {
            unscheduleUpdateForTarget(pEntry->target);
        }
    }

    if (m_pScriptHandlerEntries)
    {
        // Script entries have no priority, so they go whatever nMinPriority is.
        m_pScriptHandlerEntries->removeAllObjects();
    }
}

// Removes the target's timers and its per-frame update together. It works from inside one of the
// target's own callbacks, by the same deferral as unscheduleSelector.
void CCScheduler::unscheduleAllForTarget(CCObject* pTarget)
{
    if (pTarget == nullptr)
    {
        return;
    }

    tHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);

    if (pElement)
    {
        if (pElement->timers)
        {
            // Outside a timer call currentTimer is null and matches nothing in the array.
            if (ccArrayContainsObject(pElement->timers, pElement->currentTimer) &&
                !pElement->currentTimerSalvaged)
            {
                pElement->currentTimer->retain();
                pElement->currentTimerSalvaged = true;
            }
            // Must come before the array is emptied, while the timers can still be reached through
            // it.
            detachTimers(pElement->timers);
            ccArrayRemoveAllObjects(pElement->timers);
        }

        if (m_pCurrentTarget == pElement)
        {
            m_bCurrentTargetSalvaged = true;
        }
        else
        {
            removeHashElement(pElement);
        }
    }

    // removeHashElement may have dropped the last reference, so pTarget serves only as a lookup
    // key here. If an update entry exists, its own retain has kept the target alive.
    unscheduleUpdateForTarget(pTarget);
}

// The returned id is the handle that unscheduleScriptEntry needs; the entry belongs to no target,
// so pausing or unscheduling targets one by one does not reach it.
unsigned int CCScheduler::scheduleScriptFunc(unsigned int nHandler, float fInterval, bool bPaused)
{
    CCSchedulerScriptHandlerEntry* pEntry =
        CCSchedulerScriptHandlerEntry::create((int)nHandler, fInterval, bPaused);
    if (!m_pScriptHandlerEntries)
    {
        m_pScriptHandlerEntries = CCArray::createWithCapacity(20);
        // createWithCapacity returns an autoreleased array; this retain is balanced in the
        // destructor.
        m_pScriptHandlerEntries->retain();
    }
    m_pScriptHandlerEntries->addObject(pEntry);
    return (unsigned int)pEntry->getEntryId();
}

void CCScheduler::unscheduleScriptEntry(unsigned int uScheduleScriptEntryID)
{
    if (!m_pScriptHandlerEntries)
    {
        return;
    }
    for (int i = (int)m_pScriptHandlerEntries->count() - 1; i >= 0; i--)
    {
        CCSchedulerScriptHandlerEntry* pEntry =
            static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
        if ((unsigned int)pEntry->getEntryId() == uScheduleScriptEntryID)
        {
            // Removed by the next tick, which may be walking the array now.
            pEntry->markedForDeletion();
            break;
        }
    }
}

void CCScheduler::resumeTarget(CCObject* pTarget)
{
    setTargetPaused(pTarget, false);
}

void CCScheduler::pauseTarget(CCObject* pTarget)
{
    setTargetPaused(pTarget, true);
}

// Sets the flag in both tables, since a target can have timers, an update, or both. A paused
// target's timers get no ticks, so their elapsed time stands still and carries on from there after
// resuming.
void CCScheduler::setTargetPaused(CCObject* pTarget, bool bPaused)
{
    if (!pTarget)
    {
        return;
    }

    tHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement)
    {
        pElement->paused = bPaused;
    }

    tHashUpdateEntry* pElementUpdate = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, pElementUpdate);
    if (pElementUpdate)
    {
        pElementUpdate->entry->paused = bPaused;
    }
}

// The timer entry answers first; the update entry is asked only when the target has no timers. A
// target that is not registered counts as not paused.
bool CCScheduler::isTargetPaused(CCObject* pTarget)
{
    if (!pTarget)
    {
        return false;
    }

    tHashTimerEntry* pElement = nullptr;
    HASH_FIND_PTR(m_pHashForTimers, &pTarget, pElement);
    if (pElement)
    {
        return pElement->paused;
    }

    tHashUpdateEntry* elementUpdate = nullptr;
    HASH_FIND_PTR(m_pHashForUpdates, &pTarget, elementUpdate);
    if (elementUpdate)
    {
        return elementUpdate->entry->paused;
    }

    return false;
}

CCSet* CCScheduler::pauseAllTargets()
{
    return pauseAllTargetsWithMinPriority(kCCPrioritySystem);
}

// The priority limit applies to per-frame updates only: targets with timers are paused regardless.
// The returned set also holds targets that were paused before the call, so handing it to
// resumeTargets starts those too.
CCSet* CCScheduler::pauseAllTargetsWithMinPriority(int nMinPriority)
{
    CCSet* idsWithSelectors = CCSet::create();

    for (tHashTimerEntry* element = m_pHashForTimers; element != nullptr;
         element = (tHashTimerEntry*)element->hh.next)
    {
        element->paused = true;
        idsWithSelectors->addObject(element->target);
    }

    tListEntry* entry = nullptr;
    tListEntry* tmp = nullptr;
    if (nMinPriority < 0)
    {
        DL_FOREACH_SAFE(m_pUpdatesNegList, entry, tmp)
        {
            if (entry->priority >= nMinPriority)
            {
                entry->paused = true;
                idsWithSelectors->addObject(entry->target);
            }
        }
    }

    if (nMinPriority <= 0)
    {
        DL_FOREACH_SAFE(m_pUpdates0List, entry, tmp)
        {
            entry->paused = true;
            idsWithSelectors->addObject(entry->target);
        }
    }

    DL_FOREACH_SAFE(m_pUpdatesPosList, entry, tmp)
    {
        if (entry->priority >= nMinPriority)
        {
            entry->paused = true;
            idsWithSelectors->addObject(entry->target);
        }
    }

    return idsWithSelectors;
}

// Targets unscheduled since the pause are passed over, because setTargetPaused finds no entry for
// them.
void CCScheduler::resumeTargets(CCSet* pTargetsToResume)
{
    if (!pTargetsToResume)
    {
        return;
    }
    for (CCSetIterator it = pTargetsToResume->begin(); it != pTargetsToResume->end(); ++it)
    {
        resumeTarget(*it);
    }
}

// Runs one tick in a fixed order: updates with negative, zero and positive priority, then timers,
// then script callbacks, and finally the removal of marked updates.
void CCScheduler::update(float dt)
{
    // From here to the end of the tick, unscheduleUpdateForTarget only marks entries.
    m_bUpdateHashLocked = true;

    if (m_fTimeScale != 1.0f)
    {
        // Scales time for updates, timers and script callbacks alike: at 0.5, a dt of 0.02 reaches
        // them as 0.01.
        dt *= m_fTimeScale;
    }

    // Per-frame updates, by priority. The successor is taken first; removals
    // during the walk only mark entries.
    tListEntry* pEntry = nullptr;
    tListEntry* pTmp = nullptr;
    DL_FOREACH_SAFE(m_pUpdatesNegList, pEntry, pTmp)
    {
        if (!pEntry->paused && !pEntry->markedForDeletion)
        {
            updateTarget(pEntry->target, dt);
        }
    }
    DL_FOREACH_SAFE(m_pUpdates0List, pEntry, pTmp)
    {
        if (!pEntry->paused && !pEntry->markedForDeletion)
        {
            updateTarget(pEntry->target, dt);
        }
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, pEntry, pTmp)
    {
        if (!pEntry->paused && !pEntry->markedForDeletion)
        {
            updateTarget(pEntry->target, dt);
        }
    }

    // Timers, target by target in registration order.
    for (tHashTimerEntry* elt = m_pHashForTimers; elt != nullptr;)
    {
        m_pCurrentTarget = elt;
        m_bCurrentTargetSalvaged = false;

        // Read once per target: if a callback pauses its own target, that target's remaining
        // timers still run in this tick.
        if (!m_pCurrentTarget->paused)
        {
            // The count is read again each step: callbacks add and remove timers.
            for (elt->timerIndex = 0; elt->timerIndex < elt->timers->num; ++(elt->timerIndex))
            {
                elt->currentTimer = static_cast<CCTimer*>(elt->timers->arr[elt->timerIndex]);
                elt->currentTimerSalvaged = false;

                elt->currentTimer->update(dt);

                if (elt->currentTimerSalvaged)
                {
                    // Removed during its own call: drop the retain that kept it alive.
                    elt->currentTimer->release();
                }

                elt->currentTimer = nullptr;
            }
        }

        // Read only after the callbacks, which may have removed or added the following entry. The
        // current entry is still in the table, because its own removal waits until below.
        elt = (tHashTimerEntry*)elt->hh.next;

        // The flag alone is not enough: a callback may remove the target's last timer and then
        // schedule a new one, and the entry must then stay.
        if (m_bCurrentTargetSalvaged && m_pCurrentTarget->timers->num == 0)
        {
            removeHashElement(m_pCurrentTarget);
        }
    }
    // The timer pass is over: later unschedules remove their entries at once.
    m_pCurrentTarget = nullptr;
    m_bCurrentTargetSalvaged = false;

    // Script callbacks, newest first.
    if (m_pScriptHandlerEntries)
    {
        // Going backwards, removing entry i shifts only entries already visited.
        for (int i = (int)m_pScriptHandlerEntries->count() - 1; i >= 0; i--)
        {
            CCSchedulerScriptHandlerEntry* pScriptEntry =
                static_cast<CCSchedulerScriptHandlerEntry*>(m_pScriptHandlerEntries->objectAtIndex(i));
            if (pScriptEntry->isMarkedForDeletion())
            {
                m_pScriptHandlerEntries->removeObjectAtIndex(i);
            }
            else if (!pScriptEntry->isPaused())
            {
                pScriptEntry->getTimer()->update(dt);
            }
        }
    }

    // Free what the callbacks unscheduled.
    DL_FOREACH_SAFE(m_pUpdatesNegList, pEntry, pTmp)
    {
        if (pEntry->markedForDeletion)
        {
            // Can release the last reference to the target and so run its destructor.
            removeUpdateFromHash(pEntry);
        }
    }
    DL_FOREACH_SAFE(m_pUpdates0List, pEntry, pTmp)
    {
        if (pEntry->markedForDeletion)
        {
            removeUpdateFromHash(pEntry);
        }
    }
    DL_FOREACH_SAFE(m_pUpdatesPosList, pEntry, pTmp)
    {
        if (pEntry->markedForDeletion)
        {
            removeUpdateFromHash(pEntry);
        }
    }

    // Cleared only after the sweep: a destructor run by it may unschedule other updates, and
    // marking them keeps the saved successor valid.
    m_bUpdateHashLocked = false;
}

NS_CC_END
