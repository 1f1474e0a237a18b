/*
 * Sets up an EGL display and a desktop GL context without a window or surface, then draws into a
 * framebuffer object whose pixels can be read back. The constructor works in stages and returns at
 * the first failure, leaving the valid flag false, while the destructor undoes whichever stages
 * were reached. The read functions use whatever context is current, so after another one was in
 * use makeCurrent() has to come first.
 */
#include "GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>

namespace velmora::test {

GLContext::GLContext(int width, int height) : m_width(width), m_height(height) {
    // The final 0 keeps a value already set in the environment. This must precede EGL
    // initialization, where Mesa chooses its driver.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        std::fprintf(stderr, "GLContext: no surfaceless EGL display (0x%x)\n", eglGetError());
        return;
    }
    // Stored only after initialization succeeded, so the destructor never terminates a display
    // that failed to start.
    m_display = display;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        std::fprintf(stderr, "GLContext: desktop OpenGL is not available through EGL\n");
        return;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Without a matching config the context is requested with a null one, which EGL accepts where
    // it supports contexts without a config.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) config = nullptr;
    const EGLint contextAttribs[] = {
        EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        std::fprintf(stderr, "GLContext: eglCreateContext failed (0x%x)\n", eglGetError());
        return;
    }
    // Must be set before makeCurrent(), which does nothing while it is null; the GL calls below
    // need the context current.
    m_context = context;
    makeCurrent();

    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(1, &m_color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "GLContext: the off-screen framebuffer is incomplete\n");
        return;
    }
    glViewport(0, 0, width, height);
    m_valid = true;
}

GLContext::~GLContext() {
    if (!m_display) return;
    if (m_context) {
        // The object names belong to this context, so it has to be current for the deletes.
        makeCurrent();
        if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
        if (m_color) glDeleteRenderbuffers(1, &m_color);
        if (m_depth) glDeleteRenderbuffers(1, &m_depth);
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
    }
    eglTerminate(m_display);
}

void GLContext::makeCurrent() {
    if (m_context) eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
}

std::vector<uint8_t> GLContext::readPixels() const {
    std::vector<uint8_t> pixels(size_t(m_width) * m_height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    // Keeps rows unpadded to match the buffer: at width 3 a row is 12 bytes, but an alignment of 8
    // would make it 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

uint32_t GLContext::pixel(int x, int y) const {
    // Zeroed so that a read refused with a GL error yields 0.
    uint8_t p[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return rgba(p[0], p[1], p[2], p[3]);
}

}  // namespace velmora::test
