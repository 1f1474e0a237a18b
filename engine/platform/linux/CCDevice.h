#ifndef CC_DEVICE_H
#define CC_DEVICE_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCDevice
{
public:
    // Dots per inch the controls size themselves by.
    static int getDPI();

private:
    CCDevice();
};

NS_CC_END

#endif // CC_DEVICE_H
