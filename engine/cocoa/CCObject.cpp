/*
 * Implements the intrusive reference count behind engine objects. An object starts with one
 * reference owned by its creator; retain and release move the count, and reaching zero deletes the
 * object. autorelease passes a reference to the current pool without changing the count, and the
 * destructor withdraws pending pool entries and informs the script engine.
 */
#include "cocoa/CCObject.h"

#include <atomic>

#include "cocoa/CCAutoreleasePool.h"
#include "script_support/CCScriptSupport.h"

NS_CC_BEGIN

CCObject* CCCopying::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    return 0;
}

CCObject::CCObject(void)
    : m_nLuaID(0)
    , m_uReference(1)
    , m_uAutoReleaseCount(0)
{
    // Image loader threads create objects too.
    static std::atomic<unsigned int> uObjectCount{0};
    // Atomic so that objects created on different threads get different numbers; the reference
    // count has no such protection.
    m_uID = ++uObjectCount;
}

CCObject::~CCObject(void)
{
    // Deleted directly while still parked in a pool: drop the pool entries
    // so the next drain does not touch freed memory.
    if (m_uAutoReleaseCount > 0)
    {
        CCPoolManager::sharedPoolManager()->removeObject(this);
    }

    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedManager()->getScriptEngine();
    if (m_nLuaID)
    {
        if (pEngine)
        {
            pEngine->removeScriptObjectByCCObject(this);
        }
    }
    else if (pEngine && pEngine->getScriptType() == kScriptTypeJavascript)
    {
        pEngine->removeScriptObjectByCCObject(this);
    }
}

CCObject* CCObject::copy()
{
    return copyWithZone(0);
}

void CCObject::release(void)
{
    CCAssert(m_uReference > 0, "reference count should be greater than 0");
    --m_uReference;

    if (m_uReference == 0)
    {
        // No member may be touched after this, here or by the caller.
        delete this;
    }
}

void CCObject::retain(void)
{
    CCAssert(m_uReference > 0, "reference count should be greater than 0");
    ++m_uReference;
}

CCObject* CCObject::autorelease(void)
{
    CCPoolManager::sharedPoolManager()->addObject(this);
    return this;
}

bool CCObject::isSingleReference(void) const
{
    return m_uReference == 1;
}

unsigned int CCObject::retainCount(void) const
{
    return m_uReference;
}

bool CCObject::isEqual(const CCObject* pObject)
{
    return this == pObject;
}

NS_CC_END
