#ifndef CC_ACCELEROMETER_H
#define CC_ACCELEROMETER_H

#include "layers_scenes_transitions_nodes/CCAccelerometerDelegate.h"

NS_CC_BEGIN

// The director's accelerometer. This platform has no sensor: the delegate
// and the interval are accepted and ignored.
class CC_DLL CCAccelerometer
{
public:
    CCAccelerometer() {}
    ~CCAccelerometer() {}

    void setDelegate(CCAccelerometerDelegate* pDelegate) { (void)pDelegate; }
    void setAccelerometerInterval(float interval) { (void)interval; }
};

NS_CC_END

#endif // CC_ACCELEROMETER_H
