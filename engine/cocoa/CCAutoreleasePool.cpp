#include "cocoa/CCAutoreleasePool.h"

NS_CC_BEGIN

static CCPoolManager* s_pPoolManager = 0;

CCAutoreleasePool::CCAutoreleasePool(void)
{
    m_pManagedObjectArray = new CCArray();
    m_pManagedObjectArray->initWithCapacity(1);
}

CCAutoreleasePool::~CCAutoreleasePool(void)
{
    CC_SAFE_DELETE(m_pManagedObjectArray);
}

void CCAutoreleasePool::addObject(CCObject* pObject)
{
    m_pManagedObjectArray->addObject(pObject);

    CCAssert(pObject->m_uReference > 1, "reference count should be greater than 1");
    ++(pObject->m_uAutoReleaseCount);
    pObject->release(); // the array now holds the caller's reference
}

void CCAutoreleasePool::removeObject(CCObject* pObject)
{
    // Each entry found is one pending autorelease fewer; entries in other
    // pools are left to the manager.
    while (pObject->m_uAutoReleaseCount > 0)
    {
        unsigned int index = m_pManagedObjectArray->indexOfObject(pObject);
        if (index == CC_INVALID_INDEX)
        {
            break;
        }
        m_pManagedObjectArray->removeObjectAtIndex(index, false);
        --(pObject->m_uAutoReleaseCount);
    }
}

void CCAutoreleasePool::clear()
{
    if (m_pManagedObjectArray->count() > 0)
    {
        // Pending counts drop first, so an object that dies in the releases
        // below does not try to remove itself from this pool.
        CCObject* pObj = 0;
        CCARRAY_FOREACH_REVERSE(m_pManagedObjectArray, pObj)
        {
            --(pObj->m_uAutoReleaseCount);
        }

        m_pManagedObjectArray->removeAllObjects();
    }
}

CCPoolManager* CCPoolManager::sharedPoolManager()
{
    if (s_pPoolManager == 0)
    {
        s_pPoolManager = new CCPoolManager();
    }
    return s_pPoolManager;
}

void CCPoolManager::purgePoolManager()
{
    CCPoolManager* pManager = s_pPoolManager;
    // Objects destroyed while the pools drain still reach this manager.
    CC_SAFE_DELETE(pManager);
    s_pPoolManager = 0;
}

CCPoolManager::CCPoolManager()
{
    m_pReleasePoolStack = new CCArray();
    m_pReleasePoolStack->init();
    m_pCurReleasePool = 0;
}

CCPoolManager::~CCPoolManager()
{
    finalize();

    // Only the bottom pool can be left: the stack releases it.
    m_pCurReleasePool = 0;
    if (m_pReleasePoolStack->count() > 0)
    {
        m_pReleasePoolStack->removeObjectAtIndex(0);
    }

    CC_SAFE_DELETE(m_pReleasePoolStack);
}

void CCPoolManager::finalize()
{
    if (m_pReleasePoolStack->count() > 0)
    {
        CCObject* pObj = 0;
        CCARRAY_FOREACH(m_pReleasePoolStack, pObj)
        {
            static_cast<CCAutoreleasePool*>(pObj)->clear();
        }
    }
}

void CCPoolManager::push()
{
    CCAutoreleasePool* pPool = new CCAutoreleasePool(); // count 1
    m_pCurReleasePool = pPool;
    m_pReleasePoolStack->addObject(pPool);              // count 2
    pPool->release();                                   // held by the stack
}

void CCPoolManager::pop()
{
    if (!m_pCurReleasePool)
    {
        return;
    }

    unsigned int nCount = m_pReleasePoolStack->count();

    m_pCurReleasePool->clear();

    if (nCount > 1)
    {
        m_pReleasePoolStack->removeObjectAtIndex(nCount - 1);
        m_pCurReleasePool = static_cast<CCAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(nCount - 2));
    }
}

void CCPoolManager::removeObject(CCObject* pObject)
{
    if (!m_pCurReleasePool)
    {
        return;
    }

    // The current pool first, then the ones below it: an object deleted
    // while pending in a lower pool must not be left there.
    m_pCurReleasePool->removeObject(pObject);
    for (unsigned int i = m_pReleasePoolStack->count(); i > 0 && pObject->m_uAutoReleaseCount > 0; i--)
    {
        static_cast<CCAutoreleasePool*>(m_pReleasePoolStack->objectAtIndex(i - 1))->removeObject(pObject);
    }
}

void CCPoolManager::addObject(CCObject* pObject)
{
    getCurReleasePool()->addObject(pObject);
}

CCAutoreleasePool* CCPoolManager::getCurReleasePool()
{
    if (!m_pCurReleasePool)
    {
        push();
    }

    CCAssert(m_pCurReleasePool, "current auto release pool should not be null");
    return m_pCurReleasePool;
}

NS_CC_END

