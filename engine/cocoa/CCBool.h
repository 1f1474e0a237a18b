#ifndef CC_BOOL_H
#define CC_BOOL_H

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// Boxed bool.
class CC_DLL CCBool : public CCObject
{
public:
    CCBool(bool v)
        : m_bValue(v) {}
    bool getValue() const { return m_bValue; }

    static CCBool* create(bool v)
    {
        CCBool* pRet = new CCBool(v);
        pRet->autorelease();
        return pRet;
    }

    // Copyable, so arrays and dictionaries of values can be deep-copied.
    virtual CCObject* copyWithZone(CCZone* pZone)
    {
        CC_UNUSED_PARAM(pZone);
        return new CCBool(m_bValue);
    }

private:
    bool m_bValue;
};

NS_CC_END

#endif // CC_BOOL_H
