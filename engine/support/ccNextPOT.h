#ifndef CC_NEXT_POT_H
#define CC_NEXT_POT_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// The smallest power of two >= x, for x from 1 to 2^32; 0 gives 0. Used for
// texture sizes.
unsigned long CC_DLL ccNextPOT(unsigned long x);

NS_CC_END

#endif // CC_NEXT_POT_H
