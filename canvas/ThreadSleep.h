#pragma once

// Sleeps the calling thread; fractions of seconds allowed, non-positive or
// non-finite durations return at once.
void MySleep(double seconds);
