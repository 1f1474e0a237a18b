/*
 * Keeps a hash table with one entry per target, each holding the array of that target's running
 * actions, and steps them from update. A removal can come while update is in the middle of the
 * same array, so both sides share a few markers: the current entry, the loop index and the action
 * being stepped. Removals shift the index, hold the stepped action alive, and flag an emptied
 * current entry instead of freeing it. update then settles what was put off: it drops the extra
 * retain and deletes a flagged entry that is still empty.
 */
#include "actions/CCActionManager.h"

#include <cstdlib>

#include "actions/CCAction.h"
#include "base_nodes/CCNode.h"
#include "ccMacros.h"
#include "cocoa/CCSet.h"
#include "support/CCFrameRequest.h"
#include "support/data_support/ccCArray.h"
#include "support/data_support/uthash.h"

NS_CC_BEGIN

// The running actions of one target.
typedef struct _hashElement
{
    ccArray* actions;
    // Also the hash key, compared by pointer, so it stays unchanged while the entry is in the
    // table.
    CCObject* target; // retained
    // Loop position of update, kept here because a removal has to shift it from outside the loop.
    unsigned int actionIndex;
    // Null except while update steps or stops an action; removals compare against it.
    CCAction* currentAction;
    bool currentActionSalvaged; // removed during its own step; we hold an extra retain
    bool paused;
    UT_hash_handle hh;
} tHashElement;

CCActionManager::CCActionManager(void)
    : m_pTargets(nullptr)
    , m_pCurrentTarget(nullptr)
    , m_bCurrentTargetSalvaged(false)
{
}

CCActionManager::~CCActionManager(void)
{
    removeAllActions();
}

// Frees the entry itself, so removals must not pass the one update is working on; they set the
// salvaged flag for that one instead. update makes the call once it has read the next link.
void CCActionManager::deleteHashElement(tHashElement* pElement)
{
    CCObject* pTarget = pElement->target;
    ccArrayFree(pElement->actions);
    HASH_DEL(m_pTargets, pElement);
    free(pElement);
    // Last: the target may go away now that nothing here refers to it.
    pTarget->release();
}

// Makes room for one more action so that addAction can append directly. The array starts with 4
// places, and a fifth action doubles it to 8.
void CCActionManager::actionAllocWithHashElement(tHashElement* pElement)
{
    if (pElement->actions == nullptr)
    {
        pElement->actions = ccArrayNew(4);
    }
    else if (pElement->actions->num == pElement->actions->max)
    {
        ccArrayDoubleCapacity(pElement->actions);
    }
}

// Example: while index 2 is being stepped, index 0 is removed. The later actions move down one,
// the index becomes 1, and the loop's increment makes it 2, where the action formerly at 3 now
// sits.
void CCActionManager::removeActionAtIndex(unsigned int uIndex, tHashElement* pElement)
{
    CCAction* pAction = static_cast<CCAction*>(pElement->actions->arr[uIndex]);

    if (pAction == pElement->currentAction && !pElement->currentActionSalvaged)
    {
        // It is being stepped: keep it alive until its step returns.
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }

    ccArrayRemoveObjectAtIndex(pElement->actions, uIndex, true);

    // The action that moved into the freed slot is stepped next (from 0 the
    // index wraps and the loop's increment brings it back).
    if (pElement->actionIndex >= uIndex)
    {
        pElement->actionIndex--;
    }

    // update still reads the current entry's count and next link, so that entry is only flagged
    // here and deleted at the end of its turn.
    if (pElement->actions->num == 0)
    {
        if (m_pCurrentTarget == pElement)
        {
            m_bCurrentTargetSalvaged = true;
        }
        else
        {
            deleteHashElement(pElement);
        }
    }
}

void CCActionManager::pauseTarget(CCObject* pTarget)
{
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement)
    {
        pElement->paused = true;
    }
}

void CCActionManager::resumeTarget(CCObject* pTarget)
{
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement)
    {
        pElement->paused = false;
    }
}

CCSet* CCActionManager::pauseAllRunningActions()
{
    CCSet* idsWithActions = CCSet::create();
    for (tHashElement* element = m_pTargets; element != nullptr; element = (tHashElement*)element->hh.next)
    {
        // Targets already paused are left out of the set, so resuming the set does not wake them.
        if (!element->paused)
        {
            element->paused = true;
            idsWithActions->addObject(element->target);
        }
    }
    return idsWithActions;
}

void CCActionManager::resumeTargets(CCSet* targetsToResume)
{
    if (!targetsToResume)
    {
        return;
    }
    for (CCSetIterator it = targetsToResume->begin(); it != targetsToResume->end(); ++it)
    {
        resumeTarget(*it);
    }
}

bool CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused)
{
    if (!pAction || !pTarget)
    {
        CCLog("CCActionManager: addAction: a null action or target; refused");
        return false;
    }

    // Running twice would step it twice a frame and, on another target,
    // rebind it under its first one.
    CCObject* pRunningOn = pAction->getOriginalTarget();
    // Looks under the target the action was last started on and under the new one. A null original
    // target simply matches no entry.
    for (CCObject* pOwner : {pRunningOn, static_cast<CCObject*>(pTarget)})
    {
        tHashElement* pOwnerElement = nullptr;
        HASH_FIND_PTR(m_pTargets, &pOwner, pOwnerElement);
        if (pOwnerElement && pOwnerElement->actions && ccArrayContainsObject(pOwnerElement->actions, pAction))
        {
            CCLog("CCActionManager: addAction: the action is already running; refused");
            return false;
        }
    }

    tHashElement* pElement = nullptr;
    // Keys are the bytes of a CCObject pointer, so the node pointer is converted before its
    // address is given to the lookup.
    CCObject* tmp = pTarget;
    HASH_FIND_PTR(m_pTargets, &tmp, pElement);
    if (!pElement)
    {
        // Zeroed memory gives the entry no array, no current action and a cleared salvage flag.
        pElement = (tHashElement*)calloc(1, sizeof(*pElement));
        if (!pElement)
        {
            ccHashFatal("out of memory for an action target");
        }
        pElement->paused = paused;
        pTarget->retain();
        pElement->target = pTarget;
        HASH_ADD_PTR(m_pTargets, target, pElement);
    }

    actionAllocWithHashElement(pElement);
    ccArrayAppendObject(pElement->actions, pAction);

    // The action is in the array before it starts, so a lookup made during the start already finds
    // it.
    pAction->startWithTarget(pTarget);
    return true;
}

void CCActionManager::removeAllActions(void)
{
    for (tHashElement* pElement = m_pTargets; pElement != nullptr;)
    {
        CCObject* pTarget = pElement->target;
        // The link is read first because the removal may free this entry.
        pElement = (tHashElement*)pElement->hh.next;
        removeAllActionsFromTarget(pTarget);
    }
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget)
{
    if (pTarget == nullptr)
    {
        return;
    }

    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (!pElement)
    {
        return;
    }

    // The array is about to let go of its actions, so the one being stepped gets its single extra
    // retain first; update releases it after the step or stop returns.
    if (ccArrayContainsObject(pElement->actions, pElement->currentAction) && !pElement->currentActionSalvaged)
    {
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }

    ccArrayRemoveAllObjects(pElement->actions);
    if (m_pCurrentTarget == pElement)
    {
        m_bCurrentTargetSalvaged = true;
    }
    else
    {
        deleteHashElement(pElement);
    }
}

void CCActionManager::removeAction(CCAction* pAction)
{
    if (pAction == nullptr)
    {
        return;
    }

    tHashElement* pElement = nullptr;
    CCObject* pTarget = pAction->getOriginalTarget();
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement)
    {
        unsigned int i = ccArrayGetIndexOfObject(pElement->actions, pAction);
        if (i != CC_INVALID_INDEX)
        {
            removeActionAtIndex(i, pElement);
        }
    }
}

void CCActionManager::removeActionByTag(unsigned int tag, CCObject* pTarget)
{
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (!pElement)
    {
        return;
    }

    unsigned int limit = pElement->actions->num;
    for (unsigned int i = 0; i < limit; ++i)
    {
        CCAction* pAction = static_cast<CCAction*>(pElement->actions->arr[i]);
        if (pAction->getTag() == (int)tag && static_cast<CCObject*>(pAction->getOriginalTarget()) == pTarget)
        {
            removeActionAtIndex(i, pElement);
            // The removal has shifted the array and may have freed the entry, so the loop cannot
            // go on.
            break;
        }
    }
}

CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* pTarget)
{
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement && pElement->actions)
    {
        unsigned int limit = pElement->actions->num;
        for (unsigned int i = 0; i < limit; ++i)
        {
            CCAction* pAction = static_cast<CCAction*>(pElement->actions->arr[i]);
            if (pAction->getTag() == (int)tag)
            {
                return pAction;
            }
        }
    }
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget)
{
    tHashElement* pElement = nullptr;
    HASH_FIND_PTR(m_pTargets, &pTarget, pElement);
    if (pElement)
    {
        return pElement->actions ? pElement->actions->num : 0;
    }
    return 0;
}

void CCActionManager::update(float dt)
{
    for (tHashElement* elt = m_pTargets; elt != nullptr;)
    {
        m_pCurrentTarget = elt;
        m_bCurrentTargetSalvaged = false;

        // Read once per turn: an action that pauses its own target does not hold back the later
        // ones in this pass.
        if (!m_pCurrentTarget->paused)
        {
            // The count is read again before each step: actions added during
            // the pass are stepped in it too.
            for (m_pCurrentTarget->actionIndex = 0; m_pCurrentTarget->actionIndex < m_pCurrentTarget->actions->num;
                 m_pCurrentTarget->actionIndex++)
            {
                CCAction* pAction = static_cast<CCAction*>(m_pCurrentTarget->actions->arr[m_pCurrentTarget->actionIndex]);
                m_pCurrentTarget->currentAction = pAction;
                if (pAction == nullptr)
                {
                    continue;
                }

                m_pCurrentTarget->currentActionSalvaged = false;
                // A running action moves something: the frame after shows it.
                ccRequestFrame();
                pAction->step(dt);

                if (m_pCurrentTarget->currentActionSalvaged)
                {
                    // Removed during its own step: drop the retain that kept it alive.
                    pAction->release();
                }
                else if (pAction->isDone())
                {
                    pAction->stop();
                    if (m_pCurrentTarget->currentActionSalvaged)
                    {
                        // Its stop removed it already.
                        pAction->release();
                    }
                    else
                    {
                        // Cleared first, so that the removal sees an ordinary action and takes no
                        // extra retain that nobody would release.
                        m_pCurrentTarget->currentAction = nullptr;
                        // Found through the original target, which must therefore outlast stop.
                        removeAction(pAction);
                    }
                }

                m_pCurrentTarget->currentAction = nullptr;
            }
        }

        // Still valid here: an emptied current target is only flagged.
        elt = (tHashElement*)elt->hh.next;

        // An action added after the entry was emptied keeps it alive, hence the second test.
        if (m_bCurrentTargetSalvaged && m_pCurrentTarget->actions->num == 0)
        {
            deleteHashElement(m_pCurrentTarget);
        }
    }

    m_pCurrentTarget = nullptr;
}

NS_CC_END
