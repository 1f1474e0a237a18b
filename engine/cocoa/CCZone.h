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
    CCZone(CCObject* pObject = nullptr);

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

// The whole copy protocol of a class T in one call: the object to fill
// (ccCopyTarget), then copyBases(zone) lets the base classes copy their
// fields into it and copyOwn(copy) sets T's own; a zone made here is deleted
// again.
template <class T, class CopyBases, class CopyOwn>
T* ccCopyInto(CCZone* pZone, CopyBases copyBases, CopyOwn copyOwn)
{
    CCZone* pNewZone = nullptr;
    T* pCopy = ccCopyTarget<T>(pZone, pNewZone);
    copyBases(pZone);
    copyOwn(pCopy);
    delete pNewZone;
    return pCopy;
}

// The same for a class without fields of its own.
template <class T, class CopyBases>
T* ccCopyInto(CCZone* pZone, CopyBases copyBases)
{
    return ccCopyInto<T>(pZone, copyBases, [](T*) {});
}

NS_CC_END

#endif // CC_ZONE_H
