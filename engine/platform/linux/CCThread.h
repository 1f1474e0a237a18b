#ifndef CC_THREAD_H
#define CC_THREAD_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Made on a worker thread's stack at its start. The engine's own pools
// belong to the main thread, and this platform has no per-thread pool of
// its own, so there is nothing to open or drain: the class keeps the
// shape worker code is written against.
class CC_DLL CCThread
{
public:
    CCThread() {}
    ~CCThread() {}

    void createAutoreleasePool() {}
};

NS_CC_END

#endif // CC_THREAD_H
