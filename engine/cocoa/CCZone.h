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

NS_CC_END

#endif // CC_ZONE_H
