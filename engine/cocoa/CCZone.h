#ifndef CC_ZONE_H
#define CC_ZONE_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

class CCObject;

// Carries a copy under construction through copyWithZone: a subclass creates
// the object and its bases fill in their own fields.
class CC_DLL CCZone
{
public:
    CCZone(CCObject* pObject = 0);

    CCObject* m_pCopyObject;
};

// The copy under construction in a copyWithZone: the object a subclass put in
// the zone, or a new T with a new zone naming it (pNewZone, which the caller
// deletes once its bases have copied their fields).
template <class T>
T* ccCopyTarget(CCZone*& pZone, CCZone*& pNewZone)
{
    if (pZone && pZone->m_pCopyObject)
    {
        return static_cast<T*>(pZone->m_pCopyObject);
    }
    T* pRet = new T();
    pZone = pNewZone = new CCZone(pRet);
    return pRet;
}

NS_CC_END

#endif // CC_ZONE_H
