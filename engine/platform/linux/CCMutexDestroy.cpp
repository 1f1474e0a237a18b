#include "platform/linux/CCMutexDestroy.h"

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace {

// Far above any time a thread holds a driver mutex, however loaded the machine.
const time_t kHolderWaitSeconds = 2;

typedef int (*MutexDestroy)(pthread_mutex_t*);

// The C library's destroy, next after this program's own; null in a program
// linked statically, which has no library to look it up in.
MutexDestroy libraryDestroy()
{
    static const MutexDestroy next = reinterpret_cast<MutexDestroy>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
    return next;
}

// A lock that came with EOWNERDEAD is the caller's: its holder ended holding
// it. Made consistent and let go, the mutex is as good as any free one.
bool tookFromDeadHolder(pthread_mutex_t* mutex, int rc)
{
    if (rc != EOWNERDEAD)
        return false;
    pthread_mutex_consistent(mutex);
    pthread_mutex_unlock(mutex);
    return true;
}

// Waits, within the bound, for another thread to let go of the mutex. A
// mutex no thread holds costs one try-lock and its unlock.
void waitForHolder(pthread_mutex_t* mutex)
{
    int rc = pthread_mutex_trylock(mutex);
    if (rc == 0)
    {
        pthread_mutex_unlock(mutex);
        return;
    }
    // Taken over from a holder that ended, held for good (ENOTRECOVERABLE) or
    // refused (EDEADLK on the caller's own, EINVAL on one destroyed): no wait.
    if (tookFromDeadHolder(mutex, rc) || rc != EBUSY)
        return;
    // The caller's own lock is its own affair: waiting for it would never
    // end. Asked only here: the thread id costs a system call.
    if (mutex->__data.__owner == gettid())
        return;
    // Counted on the clock that is never stepped, so a change of the wall
    // clock neither cuts the wait short nor draws it out. The thread
    // sanitizer does not see that lock, and would take the unlock after it
    // for one of a free mutex: under it the wait goes by the wall clock.
    timespec until;
#if defined(__SANITIZE_THREAD__)
    rc = EINVAL;
#else
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += kHolderWaitSeconds;
    rc = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &until);
#endif
    if (rc == EINVAL)
    {
        // A mutex type whose wait goes by the wall clock only (or the
        // sanitizer's build).
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += kHolderWaitSeconds;
        rc = pthread_mutex_timedlock(mutex, &until);
    }
    if (rc == 0)
        pthread_mutex_unlock(mutex);
    else
        tookFromDeadHolder(mutex, rc);
}

// What the C library's destroy does, for a program without it to call: a
// mutex still locked is busy; any other is marked as no mutex, so that a
// later lock is refused (EINVAL) until it is initialised again.
int destroyInPlace(pthread_mutex_t* mutex)
{
    if (mutex->__data.__lock != 0)
        return EBUSY;
    mutex->__data.__kind = -1;
    return 0;
}

} // namespace

extern "C" {

void ccMutexDestroyWaitsForHolder(void)
{
}

int pthread_mutex_destroy(pthread_mutex_t* mutex)
{
    waitForHolder(mutex);
    const MutexDestroy next = libraryDestroy();
    return next ? next(mutex) : destroyInPlace(mutex);
}

} // extern "C"
