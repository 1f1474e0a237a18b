#ifndef CC_SCHEDULER_H
#define CC_SCHEDULER_H

#include <climits>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCScheduler;
class CCSet;
class CCArray;

// Repeat count of a timer that never stops.
#define kCCRepeatForever (0xffffffff - 1)

// Priority of the action manager's update: it runs before every other one.
#define kCCPrioritySystem INT_MIN

// Calls a target's selector, or a script handler, whenever its interval has
// passed; optionally after a first delay and for a limited number of repeats.
class CC_DLL CCTimer : public CCObject
{
public:
    CCTimer(void);

    float getInterval(void) const;
    void setInterval(float fInterval);

    SEL_SCHEDULE getSelector() const;

    // Interval 0 (every frame), repeat forever, no delay.
    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
    // Makes repeat + 1 calls, the delayed first call included.
    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                        float fDelay);
    bool initWithScriptHandler(int nHandler, float fSeconds);

    // Advances by dt; the first tick after registration only starts the clock.
    virtual void update(float dt);

    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds);
    static CCTimer* timerWithScriptHandler(int nHandler, float fSeconds);

    int getScriptHandler() const { return m_nScriptHandler; }

protected:
    void trigger();

    CCObject* m_pTarget;
    float m_fElapsed;
    bool m_bRunForever;
    bool m_bUseDelay;
    unsigned int m_uTimesExecuted;
    unsigned int m_uRepeat;
    float m_fDelay;
    float m_fInterval;
    SEL_SCHEDULE m_pfnSelector;

    int m_nScriptHandler;

private:
    friend class CCScheduler;

    // The scheduler that runs this timer, not retained. A timer that has
    // made its last call unschedules itself there; a timer outside any
    // scheduler (or already removed from it) has none.
    CCScheduler* m_pScheduler;
};

struct _ccArray;
struct _listEntry;
struct _hashSelectorEntry;
struct _hashUpdateEntry;

// Runs, once per frame, every registered per-frame update (by ascending
// priority) and every due timer. Callbacks may schedule and unschedule
// anything, themselves included, while a tick is walking the tables.
// Main thread only.
class CC_DLL CCScheduler : public CCObject
{
public:
    CCScheduler();
    ~CCScheduler(void);

    // Multiplies every delta time; 1 leaves it untouched.
    float getTimeScale(void) const { return m_fTimeScale; }
    void setTimeScale(float fTimeScale) { m_fTimeScale = fTimeScale; }

    // The tick; the director calls it once per frame.
    virtual void update(float dt);

    // Scheduling a selector the target already has only changes its interval.
    // The paused flag applies only when the target has no timers yet.
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                          float delay, bool bPaused);
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused);

    // A target that already has an update keeps its priority and paused flag.
    void scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused);

    void unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget);
    void unscheduleUpdateForTarget(const CCObject* pTarget);
    void unscheduleAllForTarget(CCObject* pTarget);
    void unscheduleAll(void);
    void unscheduleAllWithMinPriority(int nMinPriority);

    // Returns the id of the new script entry.
    unsigned int scheduleScriptFunc(unsigned int nHandler, float fInterval, bool bPaused);
    void unscheduleScriptEntry(unsigned int uScheduleScriptEntryID);

    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    bool isTargetPaused(CCObject* pTarget);

    // Pause everything and return the targets paused, for resumeTargets.
    CCSet* pauseAllTargets();
    CCSet* pauseAllTargetsWithMinPriority(int nMinPriority);
    void resumeTargets(CCSet* targetsToResume);

private:
    void setTargetPaused(CCObject* pTarget, bool bPaused);
    static void detachTimers(struct _ccArray* timers);
    void removeHashElement(struct _hashSelectorEntry* pElement);
    void removeUpdateFromHash(struct _listEntry* entry);
    void priorityIn(struct _listEntry** ppList, CCObject* pTarget, int nPriority, bool bPaused);
    void appendIn(struct _listEntry** ppList, CCObject* pTarget, bool bPaused);
    // Files a new update entry under its target: the hash half of priorityIn
    // and appendIn.
    void addUpdateHashEntry(struct _listEntry** ppList, CCObject* pTarget, struct _listEntry* pListElement);

    float m_fTimeScale;

    struct _listEntry* m_pUpdatesNegList; // priority < 0
    struct _listEntry* m_pUpdates0List;   // priority == 0
    struct _listEntry* m_pUpdatesPosList; // priority > 0
    struct _hashUpdateEntry* m_pHashForUpdates;
    struct _hashSelectorEntry* m_pHashForTimers;
    struct _hashSelectorEntry* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
    bool m_bUpdateHashLocked;
    CCArray* m_pScriptHandlerEntries;
};

NS_CC_END

#endif // CC_SCHEDULER_H
