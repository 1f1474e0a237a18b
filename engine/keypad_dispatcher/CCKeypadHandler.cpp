/*
 * Keeps one counted reference to a keypad delegate from initialisation until it is replaced or the
 * handler dies, with the CCObject behind the delegate interface found through delegateObject.
 */
#include "keypad_dispatcher/CCKeypadHandler.h"

NS_CC_BEGIN

namespace {

// The run-time cast crosses from the interface to the object's CCObject side and gives null when
// it has none.
CCObject* delegateObject(CCKeypadDelegate* pDelegate)
{
    return pDelegate ? dynamic_cast<CCObject*>(pDelegate) : 0;
}

} // namespace

CCKeypadHandler::CCKeypadHandler()
    : m_pDelegate(0)
{
}

CCKeypadHandler::~CCKeypadHandler(void)
{
    CC_SAFE_RELEASE(delegateObject(m_pDelegate));
}

CCKeypadDelegate* CCKeypadHandler::getDelegate()
{
    return m_pDelegate;
}

void CCKeypadHandler::setDelegate(CCKeypadDelegate* pDelegate)
{
    CC_SAFE_RETAIN(delegateObject(pDelegate));
    CC_SAFE_RELEASE(delegateObject(m_pDelegate));
    m_pDelegate = pDelegate;
}

bool CCKeypadHandler::initWithDelegate(CCKeypadDelegate* pDelegate)
{
    CCObject* pObject = delegateObject(pDelegate);
    if (!pObject)
    {
        return false;
    }
    m_pDelegate = pDelegate;
    pObject->retain();
    return true;
}

CCKeypadHandler* CCKeypadHandler::handlerWithDelegate(CCKeypadDelegate* pDelegate)
{
    // The new handler's single reference passes to the autorelease pool on success.
    CCKeypadHandler* pHandler = new CCKeypadHandler();
    if (pHandler->initWithDelegate(pDelegate))
    {
        pHandler->autorelease();
        return pHandler;
    }
    pHandler->release();
    return 0;
}

NS_CC_END
