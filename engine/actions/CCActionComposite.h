#ifndef CC_ACTION_COMPOSITE_H
#define CC_ACTION_COMPOSITE_H

#include <cstdarg>
#include "actions/CCActionInterval.h"

NS_CC_BEGIN

class CCArray;

// Interval actions built from other finite-time actions: one after the
// other, together, repeated, delayed, reversed and on another node. The
// composite starts, steps and stops its inner actions itself.

// Runs two actions one after the other. Longer lists nest to the left:
// ((a, b), c). A list of one action pairs it with an ExtraAction.
class CC_DLL CCSequence : public CCActionInterval
{
public:
    CCSequence();
    virtual ~CCSequence(void);

    // Null when either action is null.
    bool initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float t);
    // Null when an inner action has no reverse.
    virtual CCActionInterval* reverse(void);

    // A null-terminated list; null when the first action is null.
    static CCSequence* create(CCFiniteTimeAction* pAction1, ...);
    static CCSequence* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    // Null for an empty array.
    static CCSequence* create(CCArray* arrayOfActions);
    static CCSequence* createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo);

protected:
    CCFiniteTimeAction* m_pActions[2]; // retained
    // The share of the duration at which the second action starts.
    float m_split;
    // The inner action updated last; -1 for none.
    int m_last;
};

// Runs an action a number of times. A count of 0 runs nothing and finishes
// at once.
class CC_DLL CCRepeat : public CCActionInterval
{
public:
    CCRepeat();
    virtual ~CCRepeat(void);

    bool initWithAction(CCFiniteTimeAction* pAction, unsigned int times);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float dt);
    virtual bool isDone(void);
    // Null when the inner action has no reverse.
    virtual CCActionInterval* reverse(void);

    void setInnerAction(CCFiniteTimeAction* pAction);
    CCFiniteTimeAction* getInnerAction() { return m_pInnerAction; }

    static CCRepeat* create(CCFiniteTimeAction* pAction, unsigned int times);

protected:
    unsigned int m_uTimes;
    // Repetitions completed.
    unsigned int m_uTotal;
    // The progress at which the current repetition ends.
    float m_fNextDt;
    bool m_bActionInstant;
    CCFiniteTimeAction* m_pInnerAction; // retained
};

// Repeats an interval action without end; time beyond the end of one
// repetition carries into the next. Stopping it leaves the inner action bound.
class CC_DLL CCRepeatForever : public CCActionInterval
{
public:
    CCRepeatForever();
    virtual ~CCRepeatForever();

    bool initWithAction(CCActionInterval* pAction);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void step(float dt);
    virtual bool isDone(void);
    // Null when the inner action has no reverse.
    virtual CCActionInterval* reverse(void);

    void setInnerAction(CCActionInterval* pAction);
    CCActionInterval* getInnerAction() { return m_pInnerAction; }

    static CCRepeatForever* create(CCActionInterval* pAction);

protected:
    CCActionInterval* m_pInnerAction; // retained
};

// Runs two actions together; the shorter is padded with a delay.
class CC_DLL CCSpawn : public CCActionInterval
{
public:
    CCSpawn();
    virtual ~CCSpawn(void);

    // Null when either action is null.
    bool initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float time);
    // Null when an inner action has no reverse.
    virtual CCActionInterval* reverse(void);

    static CCSpawn* create(CCFiniteTimeAction* pAction1, ...);
    static CCSpawn* createWithVariableList(CCFiniteTimeAction* pAction1, va_list args);
    static CCSpawn* create(CCArray* arrayOfActions);
    static CCSpawn* createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2);

protected:
    CCFiniteTimeAction* m_pOne; // retained
    CCFiniteTimeAction* m_pTwo; // retained
};

// Waits.
class CC_DLL CCDelayTime : public CCActionInterval
{
public:
    CCDelayTime() {}
    virtual ~CCDelayTime() {}

    virtual void update(float time);
    virtual CCActionInterval* reverse(void);
    virtual CCObject* copyWithZone(CCZone* pZone);

    static CCDelayTime* create(float d);
};

// Runs an action backwards in time.
class CC_DLL CCReverseTime : public CCActionInterval
{
public:
    CCReverseTime();
    virtual ~CCReverseTime(void);

    bool initWithAction(CCFiniteTimeAction* pAction);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float time);
    // The action forwards again.
    virtual CCActionInterval* reverse(void);

    static CCReverseTime* create(CCFiniteTimeAction* pAction);

protected:
    CCFiniteTimeAction* m_pOther; // retained
};

// Runs an action on a fixed node instead of the runner's target. Stopping it
// stops only the inner action. Without a forced target at its start it
// runs its time and moves nothing.
class CC_DLL CCTargetedAction : public CCActionInterval
{
public:
    CCTargetedAction();
    virtual ~CCTargetedAction();

    bool initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void stop(void);
    virtual void update(float time);

    virtual CCNode* getForcedTarget(void) { return m_pForcedTarget; }
    virtual void setForcedTarget(CCNode* pTarget);

    static CCTargetedAction* create(CCNode* pTarget, CCFiniteTimeAction* pAction);

protected:
    CCNode* m_pForcedTarget; // retained
    CCFiniteTimeAction* m_pAction; // retained
    // The inner action was started on a forced target and not stopped.
    bool m_bInnerRunning;
};

// The empty filler of a sequence or spawn built from a single action.
class CC_DLL ExtraAction : public CCFiniteTimeAction
{
public:
    static ExtraAction* create();

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual ExtraAction* reverse(void);
    virtual void update(float time);
    virtual void step(float dt);
};

NS_CC_END

#endif // CC_ACTION_COMPOSITE_H
