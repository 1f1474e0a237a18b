/*
 * Stores the given copy pointer without retaining or deleting it.
 */
#include "cocoa/CCZone.h"

NS_CC_BEGIN

CCZone::CCZone(CCObject* pObject)
    : m_pCopyObject(pObject)
{
}

NS_CC_END
