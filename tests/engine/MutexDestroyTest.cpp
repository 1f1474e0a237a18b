// Destroying a mutex another thread holds waits until that thread lets go,
// counted on a clock that is never stepped, and not for a holder that ended
// holding it; and the GL driver's rasterizer never signals a fence that was
// freed under it: the window between a worker completing a fence's count and
// letting go of the fence's mutex is widened here, so a fence freed in it is
// seen.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "BriefMutexHolder.h"
#include "CCDirector.h"
#include "GLContext.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "misc_nodes/CCRenderTexture.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;

namespace {

// Broadcasts of the driver's threads still to hold up, those held up, and
// conditions destroyed while their broadcast was held up.
std::atomic<int> s_toHold{0};
std::atomic<int> s_held{0};
std::atomic<int> s_destroyedWhileSignalled{0};
std::atomic<pthread_cond_t*> s_signalling{nullptr};

bool OnRasterizerThread()
{
    char name[16] = "";
    return prctl(PR_GET_NAME, name) == 0 && std::strncmp(name, "llvmpipe", 8) == 0;
}

template <typename Function>
Function Next(const char* name, const char* version = "GLIBC_2.3.2")
{
    return reinterpret_cast<Function>(dlvsym(RTLD_NEXT, name, version));
}

// Seconds this thread's readings of the wall clock lag behind it: as if the
// clock were stepped forward right after each reading.
thread_local int t_wallClockStep = 0;

// Sets an environment variable for a scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

} // namespace

// The test program's own condition calls, which the driver binds to (the
// program exports them): pass-through unless a test holds broadcasts up.
extern "C" int pthread_cond_broadcast(pthread_cond_t* cond)
{
    typedef int (*Broadcast)(pthread_cond_t*);
    static const Broadcast next = Next<Broadcast>("pthread_cond_broadcast");
    if (s_toHold.load() > 0 && OnRasterizerThread() && s_toHold.fetch_sub(1) > 0)
    {
        // The driver broadcasts a fence's condition holding the fence's mutex.
        s_signalling.store(cond);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int rc = next(cond);
        s_signalling.store(nullptr);
        s_held.fetch_add(1);
        return rc;
    }
    return next(cond);
}

extern "C" int pthread_cond_destroy(pthread_cond_t* cond)
{
    typedef int (*Destroy)(pthread_cond_t*);
    static const Destroy next = Next<Destroy>("pthread_cond_destroy");
    if (s_signalling.load() == cond)
    {
        s_destroyedWhileSignalled.fetch_add(1);
        // Let the signalling thread finish before the memory goes.
        while (s_signalling.load() == cond)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return next(cond);
}

// The test program's own clock reading, which the engine's destroy binds to:
// pass-through but for a wall-clock step a test sets on its own thread.
extern "C" int clock_gettime(clockid_t clock, struct timespec* now) noexcept
{
    typedef int (*ClockGettime)(clockid_t, struct timespec*);
    static const ClockGettime next = Next<ClockGettime>("clock_gettime", "GLIBC_2.17");
    const int rc = next(clock, now);
    if (rc == 0 && clock == CLOCK_REALTIME)
        now->tv_sec -= t_wallClockStep;
    return rc;
}

TEST(MutexDestroyTest, WaitsForTheThreadThatHoldsIt)
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    BriefMutexHolder holder(&mutex);
    EXPECT_EQ(0, pthread_mutex_destroy(&mutex));
    EXPECT_TRUE(holder.released());
}

// The caller's own lock is not waited for: the destroy says at once that the
// mutex is busy, as the C library's does.
TEST(MutexDestroyTest, AMutexTheCallerHoldsIsBusyAtOnce)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer reports the destroy of a locked mutex, which this test makes";
#endif
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    ASSERT_EQ(0, pthread_mutex_lock(&mutex));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(EBUSY, pthread_mutex_destroy(&mutex));
    const long long tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(tookMs, 1000);
    ASSERT_EQ(0, pthread_mutex_unlock(&mutex));
    EXPECT_EQ(0, pthread_mutex_destroy(&mutex));
}

// A step of the wall clock during the wait neither ends it early nor draws
// it out: the holder is waited for all the same.
TEST(MutexDestroyTest, AWallClockStepDoesNotEndTheWait)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "under the thread sanitizer the wait goes by the wall clock";
#endif
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    BriefMutexHolder holder(&mutex);
    t_wallClockStep = 10;
    const int rc = pthread_mutex_destroy(&mutex);
    t_wallClockStep = 0;
    EXPECT_EQ(0, rc);
    EXPECT_TRUE(holder.released()) << "destroyed while its holder still held it";
}

// A robust mutex whose holder ended holding it is the destroying thread's
// at its first try (or as its wait ends): it is destroyed at once, not after
// the bound on waiting for a holder, which would be spent on itself.
struct DeadHolderCase
{
    const char* name;
    bool endsDuringTheWait;
};

void PrintTo(const DeadHolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class MutexDestroyDeadHolderTest : public ::testing::TestWithParam<DeadHolderCase>
{
};

TEST_P(MutexDestroyDeadHolderTest, IsDestroyedWithoutWaitingForIt)
{
    pthread_mutexattr_t robust;
    pthread_mutexattr_init(&robust);
    pthread_mutexattr_setrobust(&robust, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_t mutex;
    ASSERT_EQ(0, pthread_mutex_init(&mutex, &robust));
    pthread_mutexattr_destroy(&robust);
    std::atomic<bool> locked{false};
    const bool during = GetParam().endsDuringTheWait;
#if defined(__SANITIZE_THREAD__)
    // Its wait goes by the wall clock, whose lock taken from a dead holder the
    // sanitizer does not count as taken.
    if (during)
        GTEST_SKIP() << "the thread sanitizer does not see a lock taken from a holder that ended";
#endif
    std::thread holder([&] {
        pthread_mutex_lock(&mutex);
        locked = true;
        if (during)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Ends holding it.
    });
    if (during)
    {
        while (!locked)
            std::this_thread::yield();
    }
    else
    {
        holder.join();
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, pthread_mutex_destroy(&mutex));
    const long long tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (holder.joinable())
        holder.join();
    EXPECT_LT(tookMs, 1000);
}

INSTANTIATE_TEST_SUITE_P(Holders, MutexDestroyDeadHolderTest,
                         ::testing::Values(DeadHolderCase{"EndedBefore", false},
                                           DeadHolderCase{"EndsDuringTheWait", true}),
                         [](const ::testing::TestParamInfo<DeadHolderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MutexDestroyTest, TheRasterizerNeverSignalsAFreedFence)
{
    // One rasterizer thread: every broadcast of it held up is a fence's or
    // its scene barrier's, and the next clear's flush frees the fence.
    ScopedEnv threads("LP_NUM_THREADS", "1");
    velmora::test::GLContext gl(64, 64);
    ASSERT_TRUE(gl.valid());
    ccGLInvalidateStateCache();
    ccGLBindVAO(0);
    CCPoolManager::purgePoolManager();
    CCDirector* director = CCDirector::sharedDirector();
    director->setWinSizeInPoints(CCSize(64, 64));
    director->setProjection(kCCDirectorProjection2D);

    // Two canvas pictures cleared in turn, a frame ending after each.
    CCRenderTexture* pictures[2];
    for (CCRenderTexture*& picture : pictures)
    {
        picture = new CCRenderTexture();
        ASSERT_TRUE(picture->initWithWidthAndHeight(64, 64, kCCTexture2DPixelFormat_RGBA8888, 0));
    }
    const int kHeld = 16;
    s_held = 0;
    s_destroyedWhileSignalled = 0;
    s_toHold = kHeld;
    for (int step = 0; step < 100000 && s_toHold.load() > 0; ++step)
    {
        pictures[step % 2]->clear(step % 3 / 2.0f, 0, 0, 1);
        glFlush();
    }
    glFinish();
    s_toHold = 0;
    EXPECT_EQ(kHeld, s_held.load());
    EXPECT_EQ(0, s_destroyedWhileSignalled.load()) << "fences freed while the rasterizer signalled them";

    for (CCRenderTexture* picture : pictures)
        picture->release();
    CCPoolManager::purgePoolManager();
    ccDrawFree();
    director->release();
    CCShaderCache::purgeSharedShaderCache();
    ccGLInvalidateStateCache();
}
