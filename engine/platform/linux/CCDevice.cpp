#include "platform/linux/CCDevice.h"

NS_CC_BEGIN

int CCDevice::getDPI()
{
    // One point is one pixel here (no high-DPI scaling), so the nominal
    // density stays.
    return 160;
}

NS_CC_END
