/*
 * Stamps time from an installed clock source or, without one, the system's monotonic clock, and
 * measures the milliseconds between two stamps.
 */
#include "platform/linux/CCTime.h"

#include <ctime>

NS_CC_BEGIN

namespace {

CCClockSource s_clockSource = 0;

} // namespace

int CCTime::gettimeofdayCocos2d(cc_timeval* tp, void* tzp)
{
    CC_UNUSED_PARAM(tzp);
    if (!tp)
    {
        return 0;
    }
    if (s_clockSource)
    {
        s_clockSource(tp);
        return 0;
    }
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    tp->tv_sec = (int64_t)ts.tv_sec;
    // Division drops the remainder: 1999 ns becomes 1 us.
    tp->tv_usec = (int64_t)(ts.tv_nsec / 1000);
    return 0;
}

double CCTime::timersubCocos2d(cc_timeval* start, cc_timeval* end)
{
    if (!start || !end)
    {
        return 0;
    }
    // From 1 s 900000 us to 2 s 100000 us: 2100 - 1900 = 200; negative when end is earlier.
    return ((double)end->tv_sec * 1000 + (double)end->tv_usec / 1000) -
           ((double)start->tv_sec * 1000 + (double)start->tv_usec / 1000);
}

void CCTime::setClockSource(CCClockSource source)
{
    s_clockSource = source;
}

NS_CC_END
