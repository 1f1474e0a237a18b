#ifndef CC_KEYPAD_HANDLER_H
#define CC_KEYPAD_HANDLER_H

#include "cocoa/CCObject.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"

NS_CC_BEGIN

// One registration of a keypad delegate; keeps the delegate alive.
class CC_DLL CCKeypadHandler : public CCObject
{
public:
    CCKeypadHandler();
    virtual ~CCKeypadHandler(void);

    CCKeypadDelegate* getDelegate();
    // Retains the new delegate before releasing the old one.
    void setDelegate(CCKeypadDelegate* pDelegate);

    // False for a null delegate or one that is not a CCObject.
    virtual bool initWithDelegate(CCKeypadDelegate* pDelegate);

    static CCKeypadHandler* handlerWithDelegate(CCKeypadDelegate* pDelegate);

protected:
    CCKeypadDelegate* m_pDelegate;
};

NS_CC_END

#endif // CC_KEYPAD_HANDLER_H
