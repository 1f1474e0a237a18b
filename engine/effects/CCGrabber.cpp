/*
 * Redirects drawing into a texture through a frame buffer object of its own. grab attaches the
 * texture once; after that beforeRender and afterRender bracket the drawing as a pair, the first
 * saving the bindings and clear colour that the second puts back.
 */
#include "effects/CCGrabber.h"

#include "textures/CCTexture2D.h"

NS_CC_BEGIN

CCGrabber::CCGrabber(void)
    : m_FBO(0)
    , m_oldFBO(0)
    , m_oldReadFBO(0)
{
    m_oldClearColor[0] = m_oldClearColor[1] = m_oldClearColor[2] = m_oldClearColor[3] = 0.0f;
    glGenFramebuffers(1, &m_FBO);
}

CCGrabber::~CCGrabber(void)
{
    if (m_FBO)
    {
        glDeleteFramebuffers(1, &m_FBO);
    }
}

bool CCGrabber::grab(CCTexture2D* pTexture)
{
    if (!m_FBO || !pTexture || !pTexture->getName())
    {
        return false;
    }

    // Draw and read bindings can differ, and binding GL_FRAMEBUFFER replaces both, so they are
    // saved separately.
    GLint oldDraw = 0;
    GLint oldRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &oldDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);

    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pTexture->getName(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);

    // Restored whether or not the texture was accepted.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(oldDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead));
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void CCGrabber::beforeRender(CCTexture2D* pTexture)
{
    CC_UNUSED_PARAM(pTexture);

    // One set of saved values is held, so a second beforeRender ahead of afterRender would
    // overwrite it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_oldFBO);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_oldReadFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);

    // Must be read before the clear colour is changed below.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    // The picture starts transparent, so what the node does not cover shows
    // whatever lies below the grid.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCGrabber::afterRender(CCTexture2D* pTexture)
{
    CC_UNUSED_PARAM(pTexture);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_oldReadFBO));
    glClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

NS_CC_END
