/*
 * Turns a count of seconds into a standard thread sleep, filtering unusable values first.
 */
#include "ThreadSleep.h"

#include <chrono>
#include <cmath>
#include <thread>

void MySleep(double seconds)
{
    if (seconds > 0.0 && std::isfinite(seconds))
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}
