#ifndef CC_OBJECT_H
#define CC_OBJECT_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

class CCZone;
class CCObject;
class CCNode;
class CCEvent;

// Copy protocol. Classes that can be copied override copyWithZone.
class CC_DLL CCCopying
{
public:
    // Returns a new object owned by the caller, or null when the class
    // cannot be copied.
    virtual CCObject* copyWithZone(CCZone* pZone);
};

// Base of every engine object: an intrusive reference count plus
// autorelease into the pool manager's current pool. Main thread only.
class CC_DLL CCObject : public CCCopying
{
public:
    // Process-wide serial number; the first object gets 1.
    unsigned int m_uID;
    // Handle of the object's twin in a script engine; 0 when none.
    int m_nLuaID;

protected:
    unsigned int m_uReference;
    // Entries this object has in autorelease pools.
    unsigned int m_uAutoReleaseCount;

public:
    CCObject(void);
    virtual ~CCObject(void);

    void release(void);
    void retain(void);
    // Hands the caller's reference to the current autorelease pool.
    CCObject* autorelease(void);
    // copyWithZone(null): a new object owned by the caller, or null.
    CCObject* copy(void);
    bool isSingleReference(void) const;
    unsigned int retainCount(void) const;
    virtual bool isEqual(const CCObject* pObject);

    virtual void update(float dt) { CC_UNUSED_PARAM(dt); }

    friend class CCAutoreleasePool;
    friend class CCPoolManager;
};

// Member-function callbacks used across the engine.
typedef void (CCObject::*SEL_SCHEDULE)(float);
typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(CCNode*);
typedef void (CCObject::*SEL_CallFuncND)(CCNode*, void*);
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);
typedef void (CCObject::*SEL_EventHandler)(CCEvent*);
typedef int (CCObject::*SEL_Compare)(CCObject*);

#define schedule_selector(_SELECTOR) (cocos2d::SEL_SCHEDULE)(&_SELECTOR)
#define callfunc_selector(_SELECTOR) (cocos2d::SEL_CallFunc)(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) (cocos2d::SEL_CallFuncN)(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) (cocos2d::SEL_CallFuncND)(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) (cocos2d::SEL_CallFuncO)(&_SELECTOR)
#define menu_selector(_SELECTOR) (cocos2d::SEL_MenuHandler)(&_SELECTOR)
#define event_selector(_SELECTOR) (cocos2d::SEL_EventHandler)(&_SELECTOR)
#define compare_selector(_SELECTOR) (cocos2d::SEL_Compare)(&_SELECTOR)

// The end of a create factory: the new object autoreleased when its
// initialiser succeeded, else released and null.
template <class T>
T* ccAutoreleasedOrNull(T* pObject, bool bInitialised)
{
    if (bInitialised)
    {
        pObject->autorelease();
        return pObject;
    }
    pObject->release();
    return nullptr;
}

// Puts an object into a retaining field: the new one is retained before the
// old one is released, so setting a field to what it holds is harmless.
template <class T, class U>
void ccSetRetained(T*& field, U* value)
{
    if (field == value)
    {
        return;
    }
    if (value)
    {
        value->retain();
    }
    if (field)
    {
        field->release();
    }
    field = value;
}

NS_CC_END

#endif // CC_OBJECT_H
