/*
 * Passes back and menu key presses to registered delegates, each wrapped in a handler held by
 * m_pDelegates. A dispatch walks a retained snapshot of the handlers while m_bLocked sends calls
 * to addDelegate and removeDelegate into two queues. When the outermost dispatch ends, the queues
 * are applied and emptied.
 */
#include "keypad_dispatcher/CCKeypadDispatcher.h"

#include <vector>

#include "cocoa/CCArray.h"
#include "keypad_dispatcher/CCKeypadHandler.h"

NS_CC_BEGIN

CCKeypadDispatcher::CCKeypadDispatcher()
    : m_pDelegates(nullptr)
    , m_bLocked(false)
    , m_uDispatchDepth(0)
    , m_bToAdd(false)
    , m_bToRemove(false)
{
    // create returns an autoreleased array, so the retain is what keeps it until the destructor.
    m_pDelegates = CCArray::create();
    m_pDelegates->retain();

    m_pHandlersToAdd = ccCArrayNew(8);
    m_pHandlersToRemove = ccCArrayNew(8);
}

CCKeypadDispatcher::~CCKeypadDispatcher()
{
    CC_SAFE_RELEASE(m_pDelegates);
    if (m_pHandlersToAdd)
    {
        ccCArrayFree(m_pHandlersToAdd);
    }
    if (m_pHandlersToRemove)
    {
        ccCArrayFree(m_pHandlersToRemove);
    }
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* pDelegate)
{
    if (!pDelegate)
    {
        return;
    }
    if (!m_bLocked)
    {
        forceRemoveDelegate(pDelegate);
    }
    else
    {
        // The delegate stays registered for now and still receives the key being dispatched.
        ccCArrayAppendValueWithResize(m_pHandlersToRemove, pDelegate);
        m_bToRemove = true;
    }
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* pDelegate)
{
    if (!pDelegate)
    {
        return;
    }

    if (!m_bLocked)
    {
        forceAddDelegate(pDelegate);
    }
    else
    {
        // The queue holds a bare pointer without retaining it, so the delegate must stay alive
        // until the outermost dispatch ends.
        ccCArrayAppendValueWithResize(m_pHandlersToAdd, pDelegate);
        m_bToAdd = true;
    }
}

void CCKeypadDispatcher::forceAddDelegate(CCKeypadDelegate* pDelegate)
{
    CCKeypadHandler* pHandler = CCKeypadHandler::handlerWithDelegate(pDelegate);
    if (pHandler)
    {
        m_pDelegates->addObject(pHandler);
    }
}

// Removes the first matching handler only, so a delegate added twice needs two calls. An unknown
// delegate changes nothing.
void CCKeypadDispatcher::forceRemoveDelegate(CCKeypadDelegate* pDelegate)
{
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pDelegates, pObj)
    {
        CCKeypadHandler* pHandler = (CCKeypadHandler*)pObj;
        if (pHandler->getDelegate() == pDelegate)
        {
            m_pDelegates->removeObject(pHandler);
            // The array has just changed under the loop, so the walk must stop here.
            break;
        }
    }
}

// Returns true on both exits, even without delegates, so the result does not tell whether anyone
// reacted.
bool CCKeypadDispatcher::dispatchKeypadMSG(ccKeypadMSGType nMsgType)
{
    ++m_uDispatchDepth;
    m_bLocked = true;

    // The handlers as they stand now, kept alive for the walk.
    std::vector<CCKeypadHandler*> handlers;
    handlers.reserve(m_pDelegates->count());
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pDelegates, pObj)
    {
        // A delegate may cause its own handler to be dropped from the array during the callback;
        // this reference keeps the handler valid until the walk is over.
        pObj->retain();
        handlers.push_back(static_cast<CCKeypadHandler*>(pObj));
    }

    for (CCKeypadHandler* pHandler : handlers)
    {
        CCKeypadDelegate* pDelegate = pHandler->getDelegate();
        switch (nMsgType)
        {
        case kTypeBackClicked:
            pDelegate->keyBackClicked();
            break;
        case kTypeMenuClicked:
            pDelegate->keyMenuClicked();
            break;
        default:
            break;
        }
    }
    for (CCKeypadHandler* pHandler : handlers)
    {
        pHandler->release();
    }

    --m_uDispatchDepth;
    // A dispatch started inside a callback goes from depth 2 back to 1, stays locked and leaves
    // the queues to the outer call.
    m_bLocked = m_uDispatchDepth > 0;
    if (m_bLocked)
    {
        return true;
    }

    // With removals first, a delegate removed and added again during one dispatch ends up
    // registered, at the end of the order.
    if (m_bToRemove)
    {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i)
        {
            forceRemoveDelegate((CCKeypadDelegate*)m_pHandlersToRemove->arr[i]);
        }
        ccCArrayRemoveAllValues(m_pHandlersToRemove);
    }

    if (m_bToAdd)
    {
        m_bToAdd = false;
        for (unsigned int i = 0; i < m_pHandlersToAdd->num; ++i)
        {
            forceAddDelegate((CCKeypadDelegate*)m_pHandlersToAdd->arr[i]);
        }
        // Emptying the queue keeps the next flush from adding the same delegates again.
        ccCArrayRemoveAllValues(m_pHandlersToAdd);
    }

    return true;
}

NS_CC_END
