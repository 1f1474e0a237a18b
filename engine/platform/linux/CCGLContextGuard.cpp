/*
 * Pairs a successful lock of the view's GL context with one unlock: the constructors keep the view
 * only if its lock succeeded, and the destructor unlocks only then.
 */
#include "platform/linux/CCGLContextGuard.h"

#include "platform/linux/EAGLView.h"

NS_CC_BEGIN

CCGLContextGuard::CCGLContextGuard()
    : m_pView(0)
{
    EAGLView* pView = EAGLView::sharedEGLView();
    if (pView && pView->lockOpenGLContext())
    {
        m_pView = pView;
    }
}

CCGLContextGuard::CCGLContextGuard(EAGLView* pView)
    : m_pView(0)
{
    if (pView && pView->lockOpenGLContext())
    {
        m_pView = pView;
    }
}

CCGLContextGuard::~CCGLContextGuard()
{
    if (m_pView)
    {
        EAGLView::unlockOpenGLContext();
    }
}

NS_CC_END
