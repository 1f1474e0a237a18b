// The canvas display's GL work on Mesa's software renderer: five 2048 x 2048
// render textures composited into a 1600 x 1000 target every frame, and a
// full 2048 x 2048 read-back. Each benchmark makes its own display-less EGL
// context (surfaceless Mesa), with an off-screen framebuffer as the target.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CCDirector.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCGL.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;

namespace {

// Measures drawing and reading canvas-sized render textures without a window. A benchmark stacks
// three lifetimes: the EGL context, the engine state on top of it, and the render textures on top
// of both. They must end in the reverse order, because textures, shaders and buffers can only be
// deleted while their context is current. The scopes get this from declaration order, while the
// render textures are released by hand before the engine scope closes.
const int kCanvasSide = 2048;
const int kTargetWidth = 1600;
const int kTargetHeight = 1000;

// A surfaceless EGL context with a colour framebuffer of the given size.
class BenchContext
{
public:
    BenchContext(int width, int height)
    {
        // Has to come before EGL starts, as Mesa reads the variable when it picks a driver. The
        // final 0 keeps a value the caller has already set.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr)) {
            // Marks the display as unusable, so the destructor returns at once instead of
            // terminating a display that was not initialized.
            m_display = EGL_NO_DISPLAY;
            return;
        }
        // The bound API decides what eglCreateContext makes: desktop GL here, where EGL would
        // otherwise default to OpenGL ES.
        if (!eglBindAPI(EGL_OPENGL_API)) return;
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // A null config is passed on when none matches; it equals EGL_NO_CONFIG_KHR, which drivers
        // with config-less contexts accept. Elsewhere context creation fails and the object stays
        // invalid.
        if (!eglChooseConfig(m_display, configAttribs, &config, 1, &count) || count < 1) config = nullptr;
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                         EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
        if (m_context == EGL_NO_CONTEXT) return;
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);

        // With no surface there is no default framebuffer to draw to, so this one stands in as the
        // target and stays bound after the constructor.
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glGenRenderbuffers(1, &m_color);
        glBindRenderbuffer(GL_RENDERBUFFER, m_color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        m_valid = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glViewport(0, 0, width, height);
    }

    ~BenchContext()
    {
        if (m_display == EGL_NO_DISPLAY) return;
        if (m_context != EGL_NO_CONTEXT) {
            // The GL names are deleted first, since these calls need the context that the next
            // lines unbind and destroy.
            glDeleteFramebuffers(1, &m_fbo);
            glDeleteRenderbuffers(1, &m_color);
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(m_display, m_context);
        }
        eglTerminate(m_display);
    }

    bool valid() const { return m_valid; }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    GLuint m_fbo = 0;
    GLuint m_color = 0;
    bool m_valid = false;
};

// Engine state for one benchmark: director window, 2D projection, and the
// engine's GL caches released before the context goes.
class EngineScope
{
public:
    EngineScope(int width, int height)
    {
        // The state cache is global and may still describe an earlier benchmark's context. Without
        // the reset the engine could skip binds that the new context needs.
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);
        CCDirector* director = CCDirector::sharedDirector();
        director->setWinSizeInPoints(CCSize(float(width), float(height)));
        director->setProjection(kCCDirectorProjection2D);
    }

    ~EngineScope()
    {
        // Autoreleased objects go first, while the director and the GL context they may use still
        // exist. The shaders are purged because they belong to this context and mean nothing in
        // the next one.
        CCPoolManager::purgePoolManager();
        ccDrawFree();
        CCDirector::sharedDirector()->release();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }
};

// A canvas-sized render texture with some translucent content.
CCRenderTexture* paintedCanvas(int index)
{
    // The caller owns the returned texture and must release it; null means that it could not be
    // made.
    CCRenderTexture* rt = new CCRenderTexture();
    if (!rt->initWithWidthAndHeight(kCanvasSide, kCanvasSide, kCCTexture2DPixelFormat_RGBA8888)) {
        rt->release();
        return nullptr;
    }
    const float a = 0.5f;
    rt->beginWithClear(0, 0, 0, 0);
    // Higher layers hold smaller squares: index 0 fills the canvas, index 4 covers 400 to 1648 in
    // both directions. The colour components are already multiplied by the alpha of 0.5: index 1
    // gives (0.5, 0, 0.25, 0.5), index 2 gives (0, 0.5, 0.25, 0.5).
    const float inset = 100.0f * float(index);
    ccDrawSolidRect(CCPoint(inset, inset), CCPoint(kCanvasSide - inset, kCanvasSide - inset),
                    ccc4f(a * (index % 2), a * ((index + 1) % 2), a * 0.5f, a));
    rt->end();
    return rt;
}

void BM_CompositeFiveCanvasTextures(benchmark::State& state)
{
    BenchContext context(kTargetWidth, kTargetHeight);
    if (!context.valid()) {
        state.SkipWithError("no surfaceless Mesa GL context");
        return;
    }
    std::vector<CCRenderTexture*> layers;
    {
        // The inner block ends the engine scope before the context is destroyed.
        EngineScope engine(kTargetWidth, kTargetHeight);
        for (int i = 0; i < 5; ++i) {
            CCRenderTexture* rt = paintedCanvas(i);
            if (!rt) {
                state.SkipWithError("render texture could not be made");
                break;
            }
            // Centred and scaled to cover the whole target, so every target
            // pixel blends all five layers.
            const float scale = float(kTargetWidth) / float(kCanvasSide);
            // 1600 / 2048 = 0.78125 makes each layer 1600 x 1600, so 300 pixels hang over the
            // target's top and bottom and are clipped.
            rt->setScale(scale);
            rt->setPosition(CCPoint(kTargetWidth / 2.0f, kTargetHeight / 2.0f));
            layers.push_back(rt);
        }

        // After a failed texture fewer than five layers exist; the timed loop is skipped, but
        // those already made are still released below.
        if (layers.size() == 5) {
            for (auto _ : state) {
                glClearColor(1, 1, 1, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                for (CCRenderTexture* rt : layers) rt->visit();
                // GL only queues commands, so without this wait the loop would time their
                // submission rather than the blending.
                glFinish();
            }
            state.counters["pixels_per_frame"] = double(kTargetWidth) * kTargetHeight * 5;
        }
        for (CCRenderTexture* rt : layers) rt->release();
    }
}
// Wall-clock time is used because Mesa's software renderer may work on threads of its own, which
// the benchmark thread's CPU time leaves out.
BENCHMARK(BM_CompositeFiveCanvasTextures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBackFullCanvas(benchmark::State& state)
{
    // A small target is enough, since no layer is composited into it; the picture read is the
    // render texture's.
    BenchContext context(64, 64);
    if (!context.valid()) {
        state.SkipWithError("no surfaceless Mesa GL context");
        return;
    }
    EngineScope engine(kTargetWidth, kTargetHeight);
    CCRenderTexture* rt = paintedCanvas(1);
    if (!rt) {
        state.SkipWithError("render texture could not be made");
        return;
    }
    for (auto _ : state) {
        CCImage* image = rt->newCCImage(true);
        if (!image) {
            state.SkipWithError("read-back failed");
            break;
        }
        benchmark::DoNotOptimize(image->getData());
        // Every round gets a new image of its own and must release it, or each would leave about
        // 16 MB behind.
        image->release();
    }
    // One image is 2048 * 2048 * 4 = 16,777,216 bytes. The cast comes first so that the product is
    // formed in 64 bits; 128 rounds would already overflow a 32-bit int.
    state.SetBytesProcessed(int64_t(state.iterations()) * kCanvasSide * kCanvasSide * 4);
    rt->release();
}
BENCHMARK(BM_ReadBackFullCanvas)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
