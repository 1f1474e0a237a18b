#ifndef CC_MUTEX_DESTROY_H
#define CC_MUTEX_DESTROY_H

// Every program that can load a GL driver destroys POSIX mutexes through the
// engine's own pthread_mutex_destroy (CCMutexDestroy.cpp), which the driver
// binds to as well: a mutex another thread still holds is destroyed only
// once that thread has let go of it. Programs get it with the engine, or,
// those that load GL libraries without the engine (test programs,
// benchmarks, fuzzers, the picture tool), from its own library
// (engine_mutex_destroy); a test of the build checks every program.
//
// Mesa's software rasterizer (llvmpipe) takes a fence as done when its count
// is complete, without taking the fence's mutex, and may free it at once;
// the worker thread that completed the count still holds that mutex, and
// its broadcast and unlock then write into the freed block, where the heap
// keeps its lists. The driver destroys the mutex before it frees the fence,
// so waiting there for the holder closes the window. The wait is bounded
// (on the monotonic clock): a mutex left locked for good costs a pause,
// never a hang. A robust mutex whose holder ended holding it is taken over
// at once, not waited for. Without the C library's destroy to call (a
// program linked statically), the destroy is done here as that one does it.

extern "C" {

// Marks the object file for the linker (its library's link options name it),
// so the definition is in every program; it does nothing.
void ccMutexDestroyWaitsForHolder(void);

}

#endif // CC_MUTEX_DESTROY_H
