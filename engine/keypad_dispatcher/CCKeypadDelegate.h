#ifndef CC_KEYPAD_DELEGATE_H
#define CC_KEYPAD_DELEGATE_H

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// Receiver of the back and menu keys. A registered delegate must also be a
// CCObject: its handler retains it.
class CC_DLL CCKeypadDelegate
{
public:
    virtual ~CCKeypadDelegate() {}

    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

NS_CC_END

#endif // CC_KEYPAD_DELEGATE_H
