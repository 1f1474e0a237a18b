/*
 * Turns rectangles in points into GL pixels and forwards the rest to the shared EAGLView, which is
 * looked up on every call because it may not exist. The object is made on demand and deletes
 * itself in end().
 */
#include "platform/linux/CCEGLView.h"

#include "platform/CCGL.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/EAGLView.h"

NS_CC_BEGIN

namespace {

CCEGLView* s_pEglView = 0;

float frameZoomFactor()
{
    // Without a widget the zoom is 1, so the rectangles keep their unzoomed size.
    EAGLView* pView = EAGLView::sharedEGLView();
    return pView ? pView->frameZoomFactor() : 1.0f;
}

} // namespace

CCEGLView::CCEGLView()
{
}

CCEGLView::~CCEGLView()
{
    if (s_pEglView == this)
    {
        s_pEglView = 0;
    }
}

CCEGLView* CCEGLView::sharedOpenGLView()
{
    if (!s_pEglView)
    {
        s_pEglView = new CCEGLView();
    }
    return s_pEglView;
}

bool CCEGLView::isOpenGLReady()
{
    return EAGLView::sharedEGLView() != 0;
}

void CCEGLView::swapBuffers()
{
    EAGLView* pView = EAGLView::sharedEGLView();
    if (pView)
    {
        pView->swapBuffers();
    }
}

void CCEGLView::end()
{
    CCDirectorCaller::endShared();

    // The widget stays in its window, which owns it; it just stops
    // showing the engine.
    EAGLView* pView = EAGLView::sharedEGLView();
    if (pView)
    {
        pView->hide();
    }

    // The destructor clears the shared pointer, so the next sharedOpenGLView() makes a new object.
    // No member may be touched after this.
    delete this;
}

void CCEGLView::setIMEKeyboardState(bool bOpen)
{
    CC_UNUSED_PARAM(bOpen);
}

void CCEGLView::setViewPortInPoints(float x, float y, float w, float h)
{
    // The origin is multiplied by the zoom but not by the scale. With x = 10, scale 2, origin 20
    // and zoom 1.5, the left edge is 30 + 30 = 60. The casts drop fractions.
    float z = frameZoomFactor();
    glViewport((GLint)(x * m_fScaleX * z + m_obViewPortRect.origin.x * z),
               (GLint)(y * m_fScaleY * z + m_obViewPortRect.origin.y * z), (GLsizei)(w * m_fScaleX * z),
               (GLsizei)(h * m_fScaleY * z));
}

void CCEGLView::setScissorInPoints(float x, float y, float w, float h)
{
    float z = frameZoomFactor();
    glScissor((GLint)(x * m_fScaleX * z + m_obViewPortRect.origin.x * z),
              (GLint)(y * m_fScaleY * z + m_obViewPortRect.origin.y * z), (GLsizei)(w * m_fScaleX * z),
              (GLsizei)(h * m_fScaleY * z));
}

bool CCEGLView::setContentScaleFactor(float contentScaleFactor)
{
    CC_UNUSED_PARAM(contentScaleFactor);
    return false;
}

void CCEGLView::setMultiTouchMask(bool mask)
{
    CC_UNUSED_PARAM(mask);
}

NS_CC_END
