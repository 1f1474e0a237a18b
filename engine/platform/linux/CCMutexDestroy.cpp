#include "platform/linux/CCMutexDestroy.h"

#include <dlfcn.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace {

// Far above any time a thread holds a driver mutex, however loaded the machine.
const time_t kHolderWaitSeconds = 2;

typedef int (*MutexDestroy)(pthread_mutex_t*);

MutexDestroy nextDestroy()
{
    static const MutexDestroy next = reinterpret_cast<MutexDestroy>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
    return next;
}

} // namespace

extern "C" {

void ccMutexDestroyWaitsForHolder(void)
{
}

int pthread_mutex_destroy(pthread_mutex_t* mutex)
{
    // The caller's own lock is its own affair: waiting for it would never end.
    if (mutex->__data.__owner != gettid())
    {
        if (pthread_mutex_trylock(mutex) == 0)
        {
            pthread_mutex_unlock(mutex);
        }
        else
        {
            timespec until;
            clock_gettime(CLOCK_REALTIME, &until);
            until.tv_sec += kHolderWaitSeconds;
            if (pthread_mutex_timedlock(mutex, &until) == 0)
            {
                pthread_mutex_unlock(mutex);
            }
        }
    }
    const MutexDestroy next = nextDestroy();
    return next ? next(mutex) : 0;
}

} // extern "C"
