// A program linked statically has no C library destroy to look up by name:
// the engine's pthread_mutex_destroy then destroys the mutex itself, as the
// C library's would, and still waits for a thread that holds it.

#include <gtest/gtest.h>

#include <errno.h>
#include <pthread.h>

#include "../BriefMutexHolder.h"

TEST(MutexDestroyStaticTest, ADestroyedMutexRefusesToBeLocked)
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    ASSERT_EQ(0, pthread_mutex_lock(&mutex));
    ASSERT_EQ(0, pthread_mutex_unlock(&mutex));
    EXPECT_EQ(0, pthread_mutex_destroy(&mutex));
    EXPECT_EQ(EINVAL, pthread_mutex_lock(&mutex)) << "the destroy left the mutex as it was";
}

TEST(MutexDestroyStaticTest, AMutexTheCallerHoldsIsBusy)
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    ASSERT_EQ(0, pthread_mutex_lock(&mutex));
    EXPECT_EQ(EBUSY, pthread_mutex_destroy(&mutex));
    ASSERT_EQ(0, pthread_mutex_unlock(&mutex));
    EXPECT_EQ(0, pthread_mutex_destroy(&mutex));
}

TEST(MutexDestroyStaticTest, WaitsForTheThreadThatHoldsIt)
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    BriefMutexHolder holder(&mutex);
    EXPECT_EQ(0, pthread_mutex_destroy(&mutex));
    EXPECT_TRUE(holder.released());
}
