#ifndef CC_TIME_H
#define CC_TIME_H

#include <cstdint>

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// A time stamp: whole seconds and the microseconds past them.
struct cc_timeval
{
    int64_t tv_sec;
    int64_t tv_usec;
};

// Replaces the engine clock; receives the stamp to fill.
typedef void (*CCClockSource)(cc_timeval* now);

class CC_DLL CCTime
{
public:
    // The engine's frame clock. It is monotonic, so that a change of the
    // wall clock never shows up as a long or negative frame. The second
    // argument is ignored; a null stamp is left alone. Always returns 0.
    static int gettimeofdayCocos2d(cc_timeval* tp, void* tzp);

    // Milliseconds from start to end; 0 when either is null.
    static double timersubCocos2d(cc_timeval* start, cc_timeval* end);

    // Lets a host (a test, a recorder) drive time by hand; null restores
    // the system clock. Main thread only.
    static void setClockSource(CCClockSource source);
};

NS_CC_END

#endif // CC_TIME_H
