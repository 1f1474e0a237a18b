#ifndef CC_FLOAT_H
#define CC_FLOAT_H

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// Boxed float.
class CC_DLL CCFloat : public CCObject
{
public:
    CCFloat(float v)
        : m_fValue(v) {}
    float getValue() const { return m_fValue; }

    static CCFloat* create(float v)
    {
        CCFloat* pRet = new CCFloat(v);
        pRet->autorelease();
        return pRet;
    }

    // Copyable, so arrays and dictionaries of values can be deep-copied.
    virtual CCObject* copyWithZone(CCZone* pZone)
    {
        CC_UNUSED_PARAM(pZone);
        return new CCFloat(m_fValue);
    }

private:
    float m_fValue;
};

NS_CC_END

#endif // CC_FLOAT_H
