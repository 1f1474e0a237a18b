#ifndef CC_AUTORELEASE_POOL_H
#define CC_AUTORELEASE_POOL_H

#include "cocoa/CCArray.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

// Holds one reference per autorelease call until it is drained.
class CC_DLL CCAutoreleasePool : public CCObject
{
    CCArray* m_pManagedObjectArray;

public:
    CCAutoreleasePool(void);
    ~CCAutoreleasePool(void);

    // Takes over the caller's reference to pObject.
    void addObject(CCObject* pObject);
    // Drops pObject's entries without releasing them; for objects destroyed
    // while still pending.
    void removeObject(CCObject* pObject);
    // Releases every entry, newest first.
    void clear();
};

// Stack of autorelease pools; the top one is current. Main thread only.
class CC_DLL CCPoolManager
{
    CCArray* m_pReleasePoolStack;
    CCAutoreleasePool* m_pCurReleasePool;

public:
    CCPoolManager();
    ~CCPoolManager();

    static CCPoolManager* sharedPoolManager();
    static void purgePoolManager();

    void finalize();
    void push();
    // Drains the current pool; an upper pool is also discarded, the bottom
    // pool stays.
    void pop();

    void removeObject(CCObject* pObject);
    void addObject(CCObject* pObject);

    // The current pool, pushing the bottom one when there is none.
    CCAutoreleasePool* getCurReleasePool();

    friend class CCAutoreleasePool;
};

NS_CC_END

#endif // CC_AUTORELEASE_POOL_H
