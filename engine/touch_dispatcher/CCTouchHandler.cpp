/*
 * Binds a touch delegate to a priority and an enabled-selectors value, and holds a counted
 * reference to the delegate until the handler is destroyed. The static factories build a handler,
 * run initWithDelegate and return an autoreleased object, or null when init refuses the delegate.
 * The targeted variant adds a swallow flag and a set of claimed touches that it owns.
 */
#include "touch_dispatcher/CCTouchHandler.h"

#include "cocoa/CCSet.h"

NS_CC_BEGIN

namespace {

// Casts across from the delegate interface to CCObject, where the reference count lives. The
// result is null for a null delegate or one whose class does not derive from CCObject.
CCObject* delegateObject(CCTouchDelegate* pDelegate)
{
    return pDelegate ? dynamic_cast<CCObject*>(pDelegate) : 0;
}

} // namespace

CCTouchHandler::CCTouchHandler()
    : m_pDelegate(0)
    , m_nPriority(0)
    , m_nEnabledSelectors(0)
{
}

CCTouchHandler::~CCTouchHandler(void)
{
    CC_SAFE_RELEASE(delegateObject(m_pDelegate));
}

CCTouchDelegate* CCTouchHandler::getDelegate()
{
    return m_pDelegate;
}

void CCTouchHandler::setDelegate(CCTouchDelegate* pDelegate)
{
    // Retaining first keeps the object alive when the same delegate is set again and this handler
    // holds its last reference.
    CC_SAFE_RETAIN(delegateObject(pDelegate));
    CC_SAFE_RELEASE(delegateObject(m_pDelegate));
    m_pDelegate = pDelegate;
}

int CCTouchHandler::getPriority(void)
{
    return m_nPriority;
}

void CCTouchHandler::setPriority(int nPriority)
{
    m_nPriority = nPriority;
}

int CCTouchHandler::getEnabledSelectors(void)
{
    return m_nEnabledSelectors;
}

void CCTouchHandler::setEnalbedSelectors(int nValue)
{
    m_nEnabledSelectors = nValue;
}

bool CCTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    // The handler owns a reference to its delegate, so it must be an object.
    CCObject* pObject = delegateObject(pDelegate);
    if (!pObject)
    {
        return false;
    }

    m_pDelegate = pDelegate;
    pObject->retain();
    m_nPriority = nPriority;
    m_nEnabledSelectors = 0;
    return true;
}

CCTouchHandler* CCTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    // The new object starts with one reference. On success autorelease hands it to the pool, so a
    // caller that keeps the handler must retain it; on failure release destroys it.
    CCTouchHandler* pHandler = new CCTouchHandler();
    if (pHandler->initWithDelegate(pDelegate, nPriority))
    {
        pHandler->autorelease();
        return pHandler;
    }
    pHandler->release();
    return 0;
}

bool CCStandardTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    return CCTouchHandler::initWithDelegate(pDelegate, nPriority);
}

CCStandardTouchHandler* CCStandardTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority)
{
    CCStandardTouchHandler* pHandler = new CCStandardTouchHandler();
    if (pHandler->initWithDelegate(pDelegate, nPriority))
    {
        pHandler->autorelease();
        return pHandler;
    }
    pHandler->release();
    return 0;
}

CCTargetedTouchHandler::CCTargetedTouchHandler()
    : m_bSwallowsTouches(false)
    , m_pClaimedTouches(0)
{
}

CCTargetedTouchHandler::~CCTargetedTouchHandler(void)
{
    CC_SAFE_RELEASE(m_pClaimedTouches);
}

bool CCTargetedTouchHandler::isSwallowsTouches(void)
{
    return m_bSwallowsTouches;
}

void CCTargetedTouchHandler::setSwallowsTouches(bool bSwallowsTouches)
{
    m_bSwallowsTouches = bSwallowsTouches;
}

CCSet* CCTargetedTouchHandler::getClaimedTouches(void)
{
    return m_pClaimedTouches;
}

bool CCTargetedTouchHandler::initWithDelegate(CCTouchDelegate* pDelegate, int nPriority, bool bSwallow)
{
    if (!CCTouchHandler::initWithDelegate(pDelegate, nPriority))
    {
        return false;
    }
    CC_SAFE_RELEASE(m_pClaimedTouches);
    // The reference from new is the handler's own and is dropped in the destructor, so no retain
    // follows.
    m_pClaimedTouches = new CCSet();
    m_bSwallowsTouches = bSwallow;
    return true;
}

CCTargetedTouchHandler* CCTargetedTouchHandler::handlerWithDelegate(CCTouchDelegate* pDelegate, int nPriority,
                                                                    bool bSwallow)
{
    CCTargetedTouchHandler* pHandler = new CCTargetedTouchHandler();
    if (pHandler->initWithDelegate(pDelegate, nPriority, bSwallow))
    {
        pHandler->autorelease();
        return pHandler;
    }
    pHandler->release();
    return 0;
}

NS_CC_END
