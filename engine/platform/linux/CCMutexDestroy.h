#ifndef CC_MUTEX_DESTROY_H
#define CC_MUTEX_DESTROY_H

// Every program that links the engine destroys POSIX mutexes through the
// engine's own pthread_mutex_destroy (CCMutexDestroy.cpp), which the GL
// driver binds to as well: a mutex another thread still holds is destroyed
// only once that thread has let go of it.
//
// Mesa's software rasterizer (llvmpipe) takes a fence as done when its count
// is complete, without taking the fence's mutex, and may free it at once;
// the worker thread that completed the count still holds that mutex, and
// its broadcast and unlock then write into the freed block, where the heap
// keeps its lists. The driver destroys the mutex before it frees the fence,
// so waiting there for the holder closes the window. The wait is bounded:
// a mutex left locked for good costs a pause, never a hang.

extern "C" {

// Marks the object file for the linker (the engine's link options name it),
// so the definition is in every program; it does nothing.
void ccMutexDestroyWaitsForHolder(void);

}

#endif // CC_MUTEX_DESTROY_H
