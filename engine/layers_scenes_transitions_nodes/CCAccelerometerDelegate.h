#ifndef CC_ACCELEROMETER_DELEGATE_H
#define CC_ACCELEROMETER_DELEGATE_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// One accelerometer sample. Nothing on this platform produces one.
class CCAcceleration
{
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// Receiver of accelerometer samples.
class CC_DLL CCAccelerometerDelegate
{
public:
    virtual ~CCAccelerometerDelegate() {}

    virtual void didAccelerate(CCAcceleration* pAccelerationValue) { (void)pAccelerationValue; }
};

NS_CC_END

#endif // CC_ACCELEROMETER_DELEGATE_H
