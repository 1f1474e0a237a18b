#ifndef CC_GRABBER_H
#define CC_GRABBER_H

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CCTexture2D;

// A frame buffer that redirects drawing into a texture. Whatever frame
// buffers were bound before (the GL widget draws into its own, never 0) are
// bound again afterwards. Main thread only, with the GL context current.
class CC_DLL CCGrabber : public CCObject
{
public:
    CCGrabber(void);
    virtual ~CCGrabber(void);

    // Attaches the texture as the colour buffer. False when the frame
    // buffer is not complete with it (no GL texture, zero or oversized).
    bool grab(CCTexture2D* pTexture);
    // Binds the frame buffer and clears it to transparent black.
    void beforeRender(CCTexture2D* pTexture);
    // Binds the previous frame buffers and clear colour again.
    void afterRender(CCTexture2D* pTexture);

protected:
    GLuint m_FBO;
    GLint m_oldFBO;
    GLint m_oldReadFBO;
    GLfloat m_oldClearColor[4];

private:
    CCGrabber(const CCGrabber&);
    CCGrabber& operator=(const CCGrabber&);
};

NS_CC_END

#endif // CC_GRABBER_H
