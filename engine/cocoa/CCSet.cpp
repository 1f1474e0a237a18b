/*
 * Wraps a heap-allocated std::set of object pointers and keeps one reference per member. The
 * reference is taken when a pointer really enters the set and given back when it leaves, so the
 * result of insert or erase decides whether to retain or release.
 */
#include "cocoa/CCSet.h"

NS_CC_BEGIN

CCSet::CCSet(void)
{
    m_pSet = new std::set<CCObject*>;
}

CCSet::CCSet(const CCSet& rSetObject)
    : CCObject()
{
    m_pSet = new std::set<CCObject*>(*rSetObject.m_pSet);

    // Copying the pointers takes no references, so each member is retained to balance the release
    // in removeAllObjects.
    for (CCSetIterator it = m_pSet->begin(); it != m_pSet->end(); ++it)
    {
        if (*it)
        {
            (*it)->retain();
        }
    }
}

CCSet::~CCSet(void)
{
    removeAllObjects();
    CC_SAFE_DELETE(m_pSet);
}

void CCSet::removeAllObjects()
{
    // Emptied before the releases, so a member's destructor sees no stale
    // entries.
    std::set<CCObject*> members;
    members.swap(*m_pSet);
    for (CCSetIterator it = members.begin(); it != members.end(); ++it)
    {
        if (*it)
        {
            (*it)->release();
        }
    }
}

CCSet* CCSet::create()
{
    CCSet* pRet = new CCSet();
    pRet->autorelease();
    return pRet;
}

// Hides CCObject::copy, which is not virtual. Called through a CCObject pointer, copy reaches the
// inherited copyWithZone and returns null.
CCSet* CCSet::copy(void)
{
    return new CCSet(*this);
}

CCSet* CCSet::mutableCopy(void)
{
    return copy();
}

int CCSet::count(void)
{
    return static_cast<int>(m_pSet->size());
}

void CCSet::addObject(CCObject* pObject)
{
    if (pObject == 0)
    {
        return;
    }
    // One reference per member: a repeated add would otherwise leak one.
    if (m_pSet->insert(pObject).second)
    {
        pObject->retain();
    }
}

void CCSet::removeObject(CCObject* pObject)
{
    if (pObject == 0)
    {
        return;
    }
    // Releasing a non-member would drop a reference the set never took.
    if (m_pSet->erase(pObject) > 0)
    {
        pObject->release();
    }
}

bool CCSet::containsObject(CCObject* pObject)
{
    return m_pSet->find(pObject) != m_pSet->end();
}

// Removing a member invalidates iterators to it, so a loop must advance before it removes.
CCSetIterator CCSet::begin(void)
{
    return m_pSet->begin();
}

CCSetIterator CCSet::end(void)
{
    return m_pSet->end();
}

CCObject* CCSet::anyObject()
{
    for (CCSetIterator it = m_pSet->begin(); it != m_pSet->end(); ++it)
    {
        if (*it)
        {
            return *it;
        }
    }
    return 0;
}

NS_CC_END
