#ifndef CC_INTEGER_H
#define CC_INTEGER_H

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// Boxed int; also the integer keys returned by CCDictionary::allKeys.
class CC_DLL CCInteger : public CCObject
{
public:
    CCInteger(int v)
        : m_nValue(v) {}
    int getValue() const { return m_nValue; }

    static CCInteger* create(int v)
    {
        CCInteger* pRet = new CCInteger(v);
        pRet->autorelease();
        return pRet;
    }

    // Copyable, so arrays and dictionaries of values can be deep-copied.
    virtual CCObject* copyWithZone(CCZone* pZone)
    {
        CC_UNUSED_PARAM(pZone);
        return new CCInteger(m_nValue);
    }

private:
    int m_nValue;
};

NS_CC_END

#endif // CC_INTEGER_H
