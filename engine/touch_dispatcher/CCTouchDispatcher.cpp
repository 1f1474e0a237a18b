/*
 * Routes a batch of touches through two priority-ordered lists of handlers, working from retained
 * snapshots so that callbacks may register, remove, re-sort or start another dispatch. The four
 * event entries lead into touches(), which offers touches singly to the targeted handlers and then
 * passes the remaining set to the standard ones. While a dispatch runs, m_bLocked diverts
 * registration changes into waiting arrays and flags, which the outermost dispatch works off at
 * its end. Nested dispatches also share m_finishedTouches, through which an outer one learns that
 * a touch has ended meanwhile. init() must run before registration or dispatch, because it creates
 * the lists.
 */
#include "touch_dispatcher/CCTouchDispatcher.h"

#include <algorithm>

#include "cocoa/CCArray.h"
#include "cocoa/CCSet.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchHandler.h"
#include "platform/CCCommon.h"

NS_CC_BEGIN

namespace {

// Ascending priority.
bool less(const CCObject* p1, const CCObject* p2)
{
    // The comparison is strict, so equal priorities count as equivalent, which the sort requires
    // and which lets it keep their present order.
    return ((CCTouchHandler*)p1)->getPriority() < ((CCTouchHandler*)p2)->getPriority();
}

} // namespace

// The lists stay null and dispatching stays off until init() has run.
CCTouchDispatcher::CCTouchDispatcher()
    : m_pTargetedHandlers(nullptr)
    , m_pStandardHandlers(nullptr)
    , m_bLocked(false)
    , m_uDispatchDepth(0)
    , m_bToAdd(false)
    , m_bToRemove(false)
    , m_pHandlersToAdd(nullptr)
    , m_pHandlersToRemove(nullptr)
    , m_bToQuit(false)
    , m_bDispatchEvents(false)
{
    for (int i = 0; i < ccTouchMax; ++i)
    {
        m_sHandlerHelperData[i].m_type = 0;
    }
}

CCTouchDispatcher::~CCTouchDispatcher()
{
    // Balances the retains taken in touches() for touches still listed.
    for (CCTouch* pTouch : m_finishedTouches)
    {
        pTouch->release();
    }
    CC_SAFE_RELEASE(m_pTargetedHandlers);
    CC_SAFE_RELEASE(m_pStandardHandlers);
    CC_SAFE_RELEASE(m_pHandlersToAdd);
    if (m_pHandlersToRemove)
    {
        // Holds plain delegate pointers without a retain, so freeing the array is enough and no
        // delegate is released.
        ccCArrayFree(m_pHandlersToRemove);
        m_pHandlersToRemove = nullptr;
    }
}

bool CCTouchDispatcher::init(void)
{
    m_bDispatchEvents = true;
    // createWithCapacity hands back an autoreleased array, so each of the three arrays needs its
    // own retain to outlive the current pool; the destructor gives it back.
    m_pTargetedHandlers = CCArray::createWithCapacity(8);
    m_pTargetedHandlers->retain();
    m_pStandardHandlers = CCArray::createWithCapacity(4);
    m_pStandardHandlers->retain();
    m_pHandlersToAdd = CCArray::createWithCapacity(8);
    m_pHandlersToAdd->retain();
    m_pHandlersToRemove = ccCArrayNew(8);

    m_bToRemove = false;
    m_bToAdd = false;
    m_bToQuit = false;
    m_bLocked = false;

    m_sHandlerHelperData[CCTOUCHBEGAN].m_type = CCTOUCHBEGAN;
    m_sHandlerHelperData[CCTOUCHMOVED].m_type = CCTOUCHMOVED;
    m_sHandlerHelperData[CCTOUCHENDED].m_type = CCTOUCHENDED;
    m_sHandlerHelperData[CCTOUCHCANCELLED].m_type = CCTOUCHCANCELLED;

    return true;
}

bool CCTouchDispatcher::isDispatchEvents(void)
{
    return m_bDispatchEvents;
}

void CCTouchDispatcher::setDispatchEvents(bool bDispatchEvents)
{
    // The flag is read when an event enters through one of the four entries, so switching it off
    // inside a callback does not stop the dispatch already running.
    m_bDispatchEvents = bDispatchEvents;
}

// Finds the insertion index by counting the handlers of lower priority, which works because the
// list is kept sorted. With priorities -1, 0, 0, 5 and a new handler of 0, the count is 1 and the
// handler goes in at index 1, before both zeros. The loop runs on past the insertion point because
// a duplicate delegate may sit anywhere in the list.
void CCTouchDispatcher::forceAddHandler(CCTouchHandler* pHandler, CCArray* pArray)
{
    unsigned int u = 0;

    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pArray, pObj)
    {
        CCTouchHandler* h = (CCTouchHandler*)pObj;
        if (h->getDelegate() == pHandler->getDelegate())
        {
            // One registration per delegate and list: the first one stays.
            return;
        }
        if (h->getPriority() < pHandler->getPriority())
        {
            ++u;
        }
    }

    // Ahead of every handler of equal priority: the newest is served first.
    pArray->insertObject(pHandler, u);
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    addHandler(CCStandardTouchHandler::handlerWithDelegate(pDelegate, nPriority), m_pStandardHandlers);
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches)
{
    addHandler(CCTargetedTouchHandler::handlerWithDelegate(pDelegate, nPriority, bSwallowsTouches),
               m_pTargetedHandlers);
}

// Inserting at once would change a list in the middle of a dispatch, so a locked dispatcher queues
// the handler. The queue does not record pArray; the target list is worked out again from the
// handler's type when the queue is applied.
void CCTouchDispatcher::addHandler(CCTouchHandler* pHandler, CCArray* pArray)
{
    if (!pHandler)
    {
        return;
    }
    if (!m_bLocked)
    {
        forceAddHandler(pHandler, pArray);
        return;
    }
    // A removal asked for in the same dispatch is cancelled instead: the
    // delegate keeps the registration it has.
    CCTouchDelegate* pDelegate = pHandler->getDelegate();
    if (ccCArrayContainsValue(m_pHandlersToRemove, pDelegate))
    {
        ccCArrayRemoveValue(m_pHandlersToRemove, pDelegate);
        return;
    }
    // The array retains the handler, which keeps it alive until the outermost dispatch ends.
    m_pHandlersToAdd->addObject(pHandler);
    m_bToAdd = true;
}

// Both lists are searched, since one delegate may hold a targeted and a standard registration at
// the same time. Removing a handler may drop the last reference to the delegate, so pDelegate
// serves purely as an address to compare here.
void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* pDelegate)
{
    CCTouchHandler* pHandler = findHandler(m_pStandardHandlers, pDelegate);
    if (pHandler)
    {
        m_pStandardHandlers->removeObject(pHandler);
    }

    pHandler = findHandler(m_pTargetedHandlers, pDelegate);
    if (pHandler)
    {
        m_pTargetedHandlers->removeObject(pHandler);
    }
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* pDelegate)
{
    if (pDelegate == nullptr)
    {
        return;
    }

    if (!m_bLocked)
    {
        forceRemoveDelegate(pDelegate);
    }
    else
    {
        // A registration asked for in the same dispatch is dropped instead.
        CCTouchHandler* pHandler = findHandler(m_pHandlersToAdd, pDelegate);
        if (pHandler)
        {
            m_pHandlersToAdd->removeObject(pHandler);
            return;
        }

        // Stored without a retain; the pointer is later just compared with the delegates of the
        // registered handlers.
        ccCArrayAppendValueWithResize(m_pHandlersToRemove, pDelegate);
        m_bToRemove = true;
    }
}

void CCTouchDispatcher::forceRemoveAllDelegates(void)
{
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

void CCTouchDispatcher::removeAllDelegates(void)
{
    if (!m_bLocked)
    {
        forceRemoveAllDelegates();
    }
    else
    {
        // Takes effect after the queued additions, so a delegate added during the same dispatch is
        // removed as well.
        m_bToQuit = true;
    }
}

CCTouchHandler* CCTouchDispatcher::findHandler(CCTouchDelegate* pDelegate)
{
    CCTouchHandler* pHandler = findHandler(m_pTargetedHandlers, pDelegate);
    if (!pHandler)
    {
        pHandler = findHandler(m_pStandardHandlers, pDelegate);
    }
    return pHandler;
}

// Matches by pointer identity and returns the first hit, or null. The result is borrowed: the
// array keeps its ownership.
CCTouchHandler* CCTouchDispatcher::findHandler(CCArray* pArray, CCTouchDelegate* pDelegate)
{
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pArray, pObj)
    {
        CCTouchHandler* pHandler = (CCTouchHandler*)pObj;
        if (pHandler->getDelegate() == pDelegate)
        {
            return pHandler;
        }
    }
    return nullptr;
}

// Sorts the array's raw pointer storage in place, so no retain count changes. Stability matters:
// A(0), B(0), C(-1) becomes C, A, B, with A still served before B.
void CCTouchDispatcher::rearrangeHandlers(CCArray* pArray)
{
    std::stable_sort(pArray->data->arr, pArray->data->arr + pArray->data->num, less);
}

// A delegate found in both lists has its targeted handler changed. Unlike a fresh registration, a
// handler moved to an already used priority does not jump ahead: with A(0), B(1), setting B to 0
// leaves A first.
void CCTouchDispatcher::setPriority(int nPriority, CCTouchDelegate* pDelegate)
{
    CCTouchHandler* pHandler = findHandler(pDelegate);
    if (!pHandler)
    {
        return;
    }

    if (pHandler->getPriority() != nPriority)
    {
        pHandler->setPriority(nPriority);
        rearrangeHandlers(m_pTargetedHandlers);
        rearrangeHandlers(m_pStandardHandlers);
    }
}

namespace {

// The handlers as they stand when a dispatch starts, each kept alive: a
// callback may re-sort the lists (setPriority) or end a nested dispatch
// that applies the waiting removals.
std::vector<CCTouchHandler*> snapshot(CCArray* pArray)
{
    std::vector<CCTouchHandler*> handlers;
    handlers.reserve(pArray->count());
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pArray, pObj)
    {
        CCTouchHandler* pHandler = static_cast<CCTouchHandler*>(pObj);
        pHandler->retain();
        handlers.push_back(pHandler);
    }
    return handlers;
}

// Counterpart of snapshot(): must run once for each snapshot, after the last callback that uses
// it.
void releaseAll(const std::vector<CCTouchHandler*>& handlers)
{
    for (CCTouchHandler* pHandler : handlers)
    {
        pHandler->release();
    }
}

} // namespace

// Positions before mark belong to the asking dispatch itself or to those around it. The mark stays
// valid because the list just grows until the outermost dispatch clears it.
bool CCTouchDispatcher::finishedSince(size_t mark, CCTouch* pTouch) const
{
    return std::find(m_finishedTouches.begin() + mark, m_finishedTouches.end(), pTouch) != m_finishedTouches.end();
}

bool CCTouchDispatcher::touches(CCSet* pTouches, CCEvent* pEvent, unsigned int uIndex)
{
    // Rejected before the depth is raised, so this early return leaves no lock behind.
    if (uIndex >= ccTouchMax || !pTouches)
    {
        CCLog("CCTouchDispatcher: no touch event %u; nothing dispatched", uIndex);
        return false;
    }

    // A counter is needed beside the flag: a cancel sent from inside a began callback takes the
    // depth from 1 to 2 and back to 1, and the lists must stay locked for the outer dispatch.
    ++m_uDispatchDepth;
    m_bLocked = true;

    const int sHelperType = m_sHandlerHelperData[uIndex].m_type;
    const bool bEnds = sHelperType == CCTOUCHENDED || sHelperType == CCTOUCHCANCELLED;
    // Listed before any callback runs, so an enclosing dispatch can see the end once control
    // returns to it. The retain also keeps the address from being reused by a new touch, which the
    // pointer comparison would mistake for the old one.
    if (bEnds)
    {
        for (CCSetIterator it = pTouches->begin(); it != pTouches->end(); ++it)
        {
            (*it)->retain();
            m_finishedTouches.push_back(static_cast<CCTouch*>(*it));
        }
    }
    // Touches listed from here on were ended by a dispatch nested in this one.
    const size_t nestedMark = m_finishedTouches.size();

    const std::vector<CCTouchHandler*> targeted = snapshot(m_pTargetedHandlers);
    const std::vector<CCTouchHandler*> standard = snapshot(m_pStandardHandlers);

    // Swallowed touches are taken out of a copy so the caller's set is never
    // changed; without both kinds of handler nothing is taken out at all.
    bool bOwnsWorkingSet = !targeted.empty() && !standard.empty();
    // The copy belongs to this method and is released at the end; otherwise the pointer is merely
    // an alias of the caller's set.
    CCSet* pMutableTouches = bOwnsWorkingSet ? pTouches->mutableCopy() : pTouches;

    // Takes a touch out of what the standard handlers will see.
    auto dropFromWorkingSet = [&](CCTouch* pTouch) {
        if (standard.empty())
        {
            return;
        }
        if (!bOwnsWorkingSet)
        {
            pMutableTouches = pTouches->mutableCopy();
            bOwnsWorkingSet = true;
        }
        pMutableTouches->removeObject(pTouch);
    };

    if (!targeted.empty())
    {
        // Walks the caller's set and not the working copy, so taking out a swallowed touch cannot
        // invalidate the iterator.
        for (CCSetIterator setIter = pTouches->begin(); setIter != pTouches->end(); ++setIter)
        {
            CCTouch* pTouch = (CCTouch*)(*setIter);

            for (CCTouchHandler* pBase : targeted)
            {
                CCTargetedTouchHandler* pHandler = static_cast<CCTargetedTouchHandler*>(pBase);
                bool bClaimed = false;
                if (uIndex == CCTOUCHBEGAN)
                {
                    bClaimed = pHandler->getDelegate()->ccTouchBegan(pTouch, pEvent);
                    if (finishedSince(nestedMark, pTouch))
                    {
                        // Cancelled while its began ran: the claimant is told
                        // at once and nobody keeps the touch.
                        if (bClaimed)
                        {
                            // The nested dispatch could not reach this handler, because the touch
                            // was not yet among its claimed ones. Without this call it would have
                            // accepted a touch whose end it never hears of.
                            pHandler->getDelegate()->ccTouchCancelled(pTouch, pEvent);
                        }
                        dropFromWorkingSet(pTouch);
                        break;
                    }
                    if (bClaimed)
                    {
                        // Later moves, ends and cancels are routed by membership in this set.
                        pHandler->getClaimedTouches()->addObject(pTouch);
                    }
                }
                else if (pHandler->getClaimedTouches()->containsObject(pTouch))
                {
                    // Set for later phases too, so a swallowing handler hides the touch from the
                    // others through its moves and its end, not just at began.
                    bClaimed = true;

                    switch (sHelperType)
                    {
                    case CCTOUCHMOVED:
                        pHandler->getDelegate()->ccTouchMoved(pTouch, pEvent);
                        break;
                    case CCTOUCHENDED:
                        pHandler->getDelegate()->ccTouchEnded(pTouch, pEvent);
                        pHandler->getClaimedTouches()->removeObject(pTouch);
                        break;
                    case CCTOUCHCANCELLED:
                        pHandler->getDelegate()->ccTouchCancelled(pTouch, pEvent);
                        pHandler->getClaimedTouches()->removeObject(pTouch);
                        break;
                    }
                }

                // A claim without swallowing lets the touch travel on to the next targeted handler
                // and to the standard ones. With swallowing, handlers of priority -1 and 0 mean
                // that a touch claimed by the first is not offered to the second.
                if (bClaimed && pHandler->isSwallowsTouches())
                {
                    if (bOwnsWorkingSet)
                    {
                        pMutableTouches->removeObject(pTouch);
                    }
                    break;
                }
            }
        }
    }

    for (CCTouchHandler* pHandler : standard)
    {
        // A nested dispatch may have ended some of these touches meanwhile.
        if (!bEnds)
        {
            // Collected first and removed afterwards, since removal during the walk would
            // invalidate the iterator, and dropFromWorkingSet may also swap pMutableTouches for a
            // new copy.
            std::vector<CCTouch*> gone;
            for (CCSetIterator it = pMutableTouches->begin(); it != pMutableTouches->end(); ++it)
            {
                if (finishedSince(nestedMark, static_cast<CCTouch*>(*it)))
                {
                    gone.push_back(static_cast<CCTouch*>(*it));
                }
            }
            for (CCTouch* pTouch : gone)
            {
                dropFromWorkingSet(pTouch);
            }
        }
        // The set can shrink here but is not refilled, so once it is empty the remaining handlers
        // have nothing to receive.
        if (pMutableTouches->count() == 0)
        {
            break;
        }

        switch (sHelperType)
        {
        case CCTOUCHBEGAN:
            pHandler->getDelegate()->ccTouchesBegan(pMutableTouches, pEvent);
            break;
        case CCTOUCHMOVED:
            pHandler->getDelegate()->ccTouchesMoved(pMutableTouches, pEvent);
            break;
        case CCTOUCHENDED:
            pHandler->getDelegate()->ccTouchesEnded(pMutableTouches, pEvent);
            break;
        case CCTOUCHCANCELLED:
            pHandler->getDelegate()->ccTouchesCancelled(pMutableTouches, pEvent);
            break;
        }
    }

    if (bOwnsWorkingSet)
    {
        pMutableTouches->release();
    }
    releaseAll(targeted);
    releaseAll(standard);

    --m_uDispatchDepth;
    m_bLocked = m_uDispatchDepth > 0;
    if (m_bLocked)
    {
        // The outermost dispatch applies the waiting changes.
        return true;
    }

    // Reached by the outermost dispatch alone, when no dispatch holds a mark into the list any
    // more.
    for (CCTouch* pTouch : m_finishedTouches)
    {
        pTouch->release();
    }
    m_finishedTouches.clear();

    if (m_bToRemove)
    {
        m_bToRemove = false;
        // The lock is already off, so removal acts on the lists directly. A delegate listed twice
        // is simply not found the second time.
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i)
        {
            forceRemoveDelegate((CCTouchDelegate*)m_pHandlersToRemove->arr[i]);
        }
        ccCArrayRemoveAllValues(m_pHandlersToRemove);
    }

    if (m_bToAdd)
    {
        m_bToAdd = false;
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(m_pHandlersToAdd, pObj)
        {
            CCTouchHandler* pHandler = (CCTouchHandler*)pObj;
            if (!pHandler)
            {
                break;
            }

            // The queue mixes both kinds of handler, so the runtime type picks the list.
            if (dynamic_cast<CCTargetedTouchHandler*>(pHandler) != nullptr)
            {
                forceAddHandler(pHandler, m_pTargetedHandlers);
            }
            else
            {
                forceAddHandler(pHandler, m_pStandardHandlers);
            }
        }
        m_pHandlersToAdd->removeAllObjects();
    }

    if (m_bToQuit)
    {
        m_bToQuit = false;
        forceRemoveAllDelegates();
    }
    return true;
}

void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* pEvent)
{
    // The switch is tested here and not in touches(), so a direct call to touches() dispatches
    // even while it is off.
    if (m_bDispatchEvents)
    {
        // The parameter hides the method of the same name, hence the explicit this.
        this->touches(touches, pEvent, CCTOUCHBEGAN);
    }
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
    {
        this->touches(touches, pEvent, CCTOUCHMOVED);
    }
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
    {
        this->touches(touches, pEvent, CCTOUCHENDED);
    }
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* pEvent)
{
    if (m_bDispatchEvents)
    {
        this->touches(touches, pEvent, CCTOUCHCANCELLED);
    }
}

NS_CC_END
