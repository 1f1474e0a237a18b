#ifndef CC_ACTION_MANAGER_H
#define CC_ACTION_MANAGER_H

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCAction;
class CCNode;
class CCSet;

struct _hashElement;

// Holds the running actions of every node and steps them once per frame,
// targets in the order they first got an action, each target's actions in
// the order they were added. Actions may add, remove and stop actions of any
// node, their own included, from inside their step. Main thread only.
class CC_DLL CCActionManager : public CCObject
{
public:
    CCActionManager(void);
    ~CCActionManager(void);

    // Starts the action on the target at once. A paused flag applies only
    // when the target has no actions yet. A null action or target, or an
    // action that is already running, is refused: false, with a log line.
    bool addAction(CCAction* pAction, CCNode* pTarget, bool paused);

    void removeAllActions(void);
    void removeAllActionsFromTarget(CCObject* pTarget);
    // Removal never stops the action.
    void removeAction(CCAction* pAction);
    // The first action with the tag whose original target is the target.
    void removeActionByTag(unsigned int tag, CCObject* pTarget);

    CCAction* getActionByTag(unsigned int tag, CCObject* pTarget);
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);

    // Only targets with actions can be paused; nothing is remembered for others.
    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    // Pauses every running target and returns those, for resumeTargets.
    CCSet* pauseAllRunningActions();
    void resumeTargets(CCSet* targetsToResume);

    // Steps every action of every unpaused target.
    virtual void update(float dt);

private:
    void removeActionAtIndex(unsigned int uIndex, struct _hashElement* pElement);
    void deleteHashElement(struct _hashElement* pElement);
    void actionAllocWithHashElement(struct _hashElement* pElement);

    struct _hashElement* m_pTargets;
    struct _hashElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
};

NS_CC_END

#endif // CC_ACTION_MANAGER_H
