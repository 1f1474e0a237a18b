#ifndef CC_EGLVIEW_LINUX_H
#define CC_EGLVIEW_LINUX_H

#include "platform/CCEGLViewProtocol.h"

NS_CC_BEGIN

// The engine's view of the one GL widget (EAGLView). The director owns it;
// its viewport and scissor also apply the widget's zoom factor.
class CC_DLL CCEGLView : public CCEGLViewProtocol
{
public:
    // Made on first use; deleting it clears the shared reference.
    static CCEGLView* sharedOpenGLView();

    virtual ~CCEGLView();

    // Whether a GL widget exists.
    virtual bool isOpenGLReady();
    // Nothing: the frame timer presents each frame.
    virtual void swapBuffers();
    // Stops the frame timer, hides the GL widget and deletes this object.
    virtual void end();
    virtual void setIMEKeyboardState(bool bOpen);

    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);

    // Nothing on this platform; false.
    virtual bool setContentScaleFactor(float contentScaleFactor);
    virtual void setMultiTouchMask(bool mask);

private:
    CCEGLView();
    CCEGLView(const CCEGLView&);
    CCEGLView& operator=(const CCEGLView&);
};

NS_CC_END

#endif // CC_EGLVIEW_LINUX_H
