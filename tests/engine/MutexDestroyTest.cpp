// Destroying a mutex another thread holds waits until that thread lets go,
// and the GL driver's rasterizer never signals a fence that was freed under
// it: the window between a worker completing a fence's count and letting go
// of the fence's mutex is widened here, so a fence freed in it is seen.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlvsym(RTLD_NEXT, name, "GLIBC_2.3.2"));
}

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

TEST(MutexDestroyTest, WaitsForTheThreadThatHoldsIt)
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    std::atomic<bool> locked{false}, released{false};
    std::thread holder([&] {
        pthread_mutex_lock(&mutex);
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        released = true;
        pthread_mutex_unlock(&mutex);
    });
    while (!locked)
        std::this_thread::yield();
    EXPECT_EQ(0, pthread_mutex_destroy(&mutex));
    EXPECT_TRUE(released);
    holder.join();
}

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
