#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// One round of a spin-wait: tells the core, and a hypervisor, that this
// thread only waits, so that it yields the core's shared parts and reads the
// awaited cache line less often.
inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
