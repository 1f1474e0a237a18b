/*
 * Brings up EGL without a window, makes a 2.1 compatibility context current and attaches the
 * engine's shared director, view and caches to it. A failed step leaves the constructor early, so
 * valid() has to be checked before drawing. The destructor takes the engine's state down first and
 * the context last. That state is process-wide, so two of these objects must not be alive
 * together.
 */
#pragma once
// A surfaceless Mesa context for canvas benchmarks, with the engine's 2D
// projection over a screen of the given size and the canvas registry's
// current context set; the engine's GL caches go before the context.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>

#include "CCDirector.h"
#include "CLKContextInfo.h"
#include "cocoa/CCAutoreleasePool.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "platform/linux/CCEGLView.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

namespace benchgl {

class BenchGLContext {
public:
    explicit BenchGLContext(int side) {
        using namespace cocos2d;
        // Set before EGL starts, since Mesa reads the variable when it picks its driver; the final
        // 0 keeps a value the environment already has.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("VELMORA_RESOURCES", VELMORA_BUILD_RESOURCES, 0);
        m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr) ||
            !eglBindAPI(EGL_OPENGL_API))
            return;
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Having no matching config is not treated as a failure: the context is then requested
        // with a null config.
        if (!eglChooseConfig(m_display, configAttribs, &config, 1, &count) || count < 1) config = nullptr;
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                         EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
        if (m_context == EGL_NO_CONTEXT || !eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
            return;
        // The engine's record of GL state may describe an earlier context, so it is dropped before
        // the first bind.
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);
        CLKContextInfo::GetCLKContextInfo()->SetCurrentContext(this);
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->setFrameSize(side, side);
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(view);
        director->setProjection(kCCDirectorProjection2D);
        m_valid = true;
    }
    ~BenchGLContext() {
        using namespace cocos2d;
        if (m_context == EGL_NO_CONTEXT) return;
        // A context that was created but could not be made current has no engine state attached,
        // so only the EGL part below applies.
        if (m_valid) {
            CLKContextInfo::GetCLKContextInfo()->FreeAll(this);
            CCPoolManager::purgePoolManager();
            ccDrawFree();
            CCDirector::sharedDirector()->setOpenGLView(nullptr);
            CCDirector::sharedDirector()->release();
            CCShaderCache::purgeSharedShaderCache();
            ccGLInvalidateStateCache();
        }
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
        eglTerminate(m_display);
    }
    // A copy would destroy the same context a second time.
    BenchGLContext(const BenchGLContext&) = delete;
    BenchGLContext& operator=(const BenchGLContext&) = delete;
    bool valid() const { return m_valid; }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    bool m_valid = false;
};

}  // namespace benchgl
