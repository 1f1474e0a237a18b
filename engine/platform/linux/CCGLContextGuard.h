#ifndef CC_GL_CONTEXT_GUARD_H
#define CC_GL_CONTEXT_GUARD_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

class EAGLView;

// Holds the GL view's context current and locked for a scope. Every GL
// entry outside the frame tick (input handlers, notifications, menu
// commands) goes through one. Guards nest.
class CC_DLL CCGLContextGuard
{
public:
    // The shared GL view by default.
    CCGLContextGuard();
    explicit CCGLContextGuard(EAGLView* pView);
    ~CCGLContextGuard();

    // False when there was no view or it has no context yet: nothing may
    // be drawn then.
    bool isLocked() const { return m_pView != 0; }

private:
    EAGLView* m_pView;

    CCGLContextGuard(const CCGLContextGuard&);
    CCGLContextGuard& operator=(const CCGLContextGuard&);
};

NS_CC_END

#endif // CC_GL_CONTEXT_GUARD_H
