/*
 * Renders nodes into a texture through a frame buffer of its own, shows the result with a child
 * sprite and can read the pixels back or save them. Init builds texture, frame buffer and sprite
 * once and undoes its work on failure. After that, begin() saves the caller's viewport, matrices
 * and bindings and redirects drawing, and end() puts them back; auto-draw and read-back use the
 * same pair. The saved viewport and bindings are single fields, so the pair must not be nested on
 * one object.
 */
#include "misc_nodes/CCRenderTexture.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "shaders/ccGLStateCache.h"
#include "support/ccNextPOT.h"

NS_CC_BEGIN

namespace {

// The frame buffers bound for drawing and for reading, which a widget's own
// frame buffer may hold apart.
struct FramebufferBinding
{
    GLint draw;
    GLint read;

    static FramebufferBinding current()
    {
        FramebufferBinding b = {0, 0};
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &b.draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &b.read);
        return b;
    }

    // Sets the two targets one by one, because binding GL_FRAMEBUFFER would give both the same
    // buffer.
    void restore() const
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    }
};

bool hasQualcommExtension()
{
    return CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM");
}

} // namespace

// A zero m_uFBO marks an object without a usable frame buffer; begin(), end(), draw() and
// newCCImage() test it and back out.
CCRenderTexture::CCRenderTexture()
    : m_pSprite(nullptr)
    , m_uFBO(0)
    , m_uDepthRenderBufffer(0)
    , m_nOldFBO(0)
    , m_pTexture(nullptr)
    , m_pTextureCopy(nullptr)
    , m_pUITextureImage(nullptr)
    , m_ePixelFormat(kCCTexture2DPixelFormat_RGBA8888)
    , m_uClearFlags(0)
    , m_fClearDepth(0.0f)
    , m_nClearStencil(0)
    , m_bAutoDraw(false)
    , m_nOldReadFBO(0)
{
    m_sClearColor = ccc4f(0, 0, 0, 0);
    m_oldViewport[0] = m_oldViewport[1] = m_oldViewport[2] = m_oldViewport[3] = 0;
}

// m_pTexture is not released here: init gave up its own reference and left the texture to the
// sprite.
CCRenderTexture::~CCRenderTexture()
{
    CC_SAFE_RELEASE(m_pSprite);
    releaseGLObjects();
    CC_SAFE_RELEASE(m_pUITextureImage);
}

// Serves the destructor and the failure paths of init, so each handle is tested and zeroed and a
// second call does nothing. m_pTexture is left to the caller.
void CCRenderTexture::releaseGLObjects()
{
    CC_SAFE_RELEASE_NULL(m_pTextureCopy);
    if (m_uFBO)
    {
        glDeleteFramebuffers(1, &m_uFBO);
        m_uFBO = 0;
    }
    if (m_uDepthRenderBufffer)
    {
        glDeleteRenderbuffers(1, &m_uDepthRenderBufffer);
        m_uDepthRenderBufffer = 0;
    }
}

void CCRenderTexture::listenToBackground(CCObject* obj)
{
    CC_UNUSED_PARAM(obj);
}

void CCRenderTexture::listenToForeground(CCObject* obj)
{
    CC_UNUSED_PARAM(obj);
}

void CCRenderTexture::setSprite(CCSprite* pSprite)
{
    ccSetRetained(m_pSprite, pSprite);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat)
{
    return create(w, h, eFormat, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat,
                                         GLuint uDepthStencilFormat)
{
    CCRenderTexture* pRet = new CCRenderTexture();
    if (pRet->initWithWidthAndHeight(w, h, eFormat, uDepthStencilFormat))
    {
        pRet->autorelease();
        return pRet;
    }
    pRet->release();
    return nullptr;
}

CCRenderTexture* CCRenderTexture::create(int w, int h)
{
    return create(w, h, kCCTexture2DPixelFormat_RGBA8888, 0);
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat)
{
    return initWithWidthAndHeight(w, h, eFormat, 0);
}

// Works out the size in pixels, then makes the colour texture, the frame buffer with optional
// depth and stencil storage, and the sprite. A depth format of 0 means colour only. On failure
// nothing made here stays behind; an object that was already set up keeps what it has.
bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat,
                                             GLuint uDepthStencilFormat)
{
    // One frame buffer per render texture, made once.
    if (m_uFBO || m_pSprite)
    {
        return false;
    }

    // Turns points into pixels and cuts fractions off: 101 at a scale of 1.5 becomes 151. A size
    // that ends at 0 is refused.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    w = static_cast<int>(static_cast<float>(w) * scale);
    h = static_cast<int>(static_cast<float>(h) * scale);
    if (w <= 0 || h <= 0)
    {
        return false;
    }

    CCConfiguration* conf = CCConfiguration::sharedConfiguration();
    unsigned int powW = static_cast<unsigned int>(w);
    unsigned int powH = static_cast<unsigned int>(h);
    // Only the storage is rounded up. A width of 300 is stored as 512, while the content size,
    // which begin() and newCCImage() use, stays 300.
    if (!conf->supportsNPOT())
    {
        powW = static_cast<unsigned int>(ccNextPOT(powW));
        powH = static_cast<unsigned int>(ccNextPOT(powH));
    }
    // Tested after the rounding, since 1500 may fit where 2048 does not.
    const unsigned int maxSide = static_cast<unsigned int>(conf->getMaxTextureSize());
    if (powW > maxSide || powH > maxSide)
    {
        return false;
    }

    // Read before this method binds its own frame buffer, so the early return below has no binding
    // to restore.
    const FramebufferBinding old = FramebufferBinding::current();
    m_nOldFBO = old.draw;
    m_nOldReadFBO = old.read;

    // The texture is made without contents and cleared through the frame
    // buffer below: no blank buffer of its size is built and uploaded.
    m_ePixelFormat = eFormat;
    const CCSize contentSize(static_cast<float>(w), static_cast<float>(h));
    m_pTexture = new CCTexture2D();
    if (!m_pTexture->initWithData(nullptr, eFormat, powW, powH, contentSize) || !m_pTexture->getName())
    {
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }

    GLint oldRBO = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

    if (hasQualcommExtension())
    {
        // Has the real texture's format and size, because begin() attaches it in that texture's
        // place.
        m_pTextureCopy = new CCTexture2D();
        m_pTextureCopy->initWithData(nullptr, eFormat, powW, powH, contentSize);
    }

    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);

    if (uDepthStencilFormat != 0)
    {
        glGenRenderbuffers(1, &m_uDepthRenderBufffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBufffer);
        glRenderbufferStorage(GL_RENDERBUFFER, uDepthStencilFormat, static_cast<GLsizei>(powW),
                              static_cast<GLsizei>(powH));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBufffer);
        // This packed format holds both parts, so one render buffer serves both attachments. Other
        // formats are attached for depth alone.
        if (uDepthStencilFormat == GL_DEPTH24_STENCIL8)
        {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      m_uDepthRenderBufffer);
        }
    }

    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
    {
        // The whole texture starts transparent, whatever scissor or colour
        // mask the caller has in force.
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        GLboolean colorMask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // A texture made from a null pointer has undefined contents, which would show wherever
        // nothing is drawn.
        clearBuffers(GL_COLOR_BUFFER_BIT, ccc4f(0, 0, 0, 0), 0, 0);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        if (scissor)
        {
            glEnable(GL_SCISSOR_TEST);
        }
    }

    // Done for complete and incomplete buffers alike, and before releaseGLObjects(): deleting a
    // bound frame buffer would leave 0 bound in place of the caller's.
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
    old.restore();

    if (!complete)
    {
        CCLog("render texture %d x %d: the frame buffer is incomplete", w, h);
        releaseGLObjects();
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }

    m_pTexture->setAliasTexParameters();

    // The sprite holds the texture from here on. It is owned, never
    // autoreleased: the texture goes with this object, not at the frame
    // loop's next drain of the pool, which a document closed outside the
    // loop, or many in one frame, would wait for with every texture it had.
    CCSprite* pSprite = new CCSprite();
    if (!pSprite->initWithTexture(m_pTexture))
    {
        CC_SAFE_RELEASE_NULL(pSprite);
    }
    // Gives up the reference from new. With a working sprite the texture lives on through it and
    // m_pTexture remains a plain pointer; without one the pointer is cleared below.
    m_pTexture->release();
    if (!pSprite)
    {
        m_pTexture = nullptr;
        releaseGLObjects();
        return false;
    }
    setSprite(pSprite);
    // m_pSprite and, from addChild() on, the child list keep the sprite alive.
    pSprite->release();

    // The texture's rows run bottom-up.
    m_pSprite->setScaleY(-1);
    // GL_ONE takes the texture's colours as already multiplied by their alpha; multiplying again
    // would darken half-transparent areas.
    ccBlendFunc tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_pSprite->setBlendFunc(tBlendFunc);

    m_bAutoDraw = false;
    addChild(m_pSprite);
    return true;
}

// Redirects drawing into the texture until end(). Without a frame buffer it does nothing, and
// end() makes the same test, so matrix pushes and pops stay paired.
void CCRenderTexture::begin()
{
    if (!m_uFBO)
    {
        return;
    }

    // Taken first: the director's projection may reset the viewport.
    glGetIntegerv(GL_VIEWPORT, m_oldViewport);

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();

    CCDirector* director = CCDirector::sharedDirector();
    // Setting the current projection again starts from the director's own matrices instead of what
    // the caller had built up.
    director->setProjection(director->getProjection());

    const CCSize& texSize = m_pTexture->getContentSizeInPixels();
    const CCSize size = director->getWinSizeInPixels();

    // Uses the content size, so with 300 pixels stored in 512 only the used part is drawn to.
    glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));

    if (size.width > 0 && size.height > 0)
    {
        // Scales the window's projection so that drawing is in texture
        // pixels.
        const float widthRatio = size.width / texSize.width;
        const float heightRatio = size.height / texSize.height;
        // With a window 960 pixels wide and a texture of 240 the ratio is 4, the bounds are -0.25
        // and 0.25, and x is scaled by 4: 240 pixels now span what 960 did.
        kmMat4 orthoMatrix;
        kmMat4OrthographicProjection(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                     1.0f / heightRatio, -1, 1);
        kmGLMultMatrix(&orthoMatrix);
    }
    else
    {
        // No window yet: a projection of the texture itself.
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 orthoMatrix;
        kmMat4OrthographicProjection(&orthoMatrix, 0, texSize.width, 0, texSize.height, -1024, 1024);
        kmGLMultMatrix(&orthoMatrix);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        ccSetProjectionMatrixDirty();
    }

    // Read afresh on each call, as the caller's frame buffer need not be the one bound during
    // init.
    const FramebufferBinding old = FramebufferBinding::current();
    m_nOldFBO = old.draw;
    m_nOldReadFBO = old.read;
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);

    // Some Qualcomm drivers show stale memory unless the frame buffer is
    // cleared after binding; clearing a second texture keeps the real one.
    if (m_pTextureCopy)
    {
        // Only the colour attachment is exchanged, so what earlier passes drew into the real
        // texture survives the clear.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTextureCopy->getName(), 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    }
}

// Undoes begin() from the saved fields. The modelview stack is popped last, which leaves it
// current for the drawing that follows.
void CCRenderTexture::end()
{
    if (!m_uFBO)
    {
        return;
    }

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_nOldReadFBO));
    glViewport(m_oldViewport[0], m_oldViewport[1], m_oldViewport[2], m_oldViewport[3]);

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
    // The pop changed the projection without going through the director, so it is reported as
    // changed.
    ccSetProjectionMatrixDirty();
}

// Clears whatever frame buffer is bound and then restores the caller's clear values. Only values
// named in flags are used: with GL_DEPTH_BUFFER_BIT alone, color is ignored. Scissor and write
// masks still apply, which is why init lifts the scissor and colour mask first.
void CCRenderTexture::clearBuffers(GLbitfield flags, const ccColor4F& color, float depthValue, int stencilValue)
{
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;

    if (flags & GL_COLOR_BUFFER_BIT)
    {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(color.r, color.g, color.b, color.a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT)
    {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepth(depthValue);
    }
    if (flags & GL_STENCIL_BUFFER_BIT)
    {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(stencilValue);
    }

    glClear(flags);

    if (flags & GL_COLOR_BUFFER_BIT)
    {
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    }
    if (flags & GL_DEPTH_BUFFER_BIT)
    {
        glClearDepth(oldDepth);
    }
    if (flags & GL_STENCIL_BUFFER_BIT)
    {
        glClearStencil(oldStencil);
    }
}

// The shorter overloads differ in their flags; a 0 passed for a buffer outside flags is not used.
void CCRenderTexture::beginWithClear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Returns with drawing still redirected, so the caller owes an end().
void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                     GLbitfield flags)
{
    begin();
    // Without a frame buffer begin() leaves the caller's bound, and an unguarded clear would wipe
    // that one.
    if (m_uFBO)
    {
        clearBuffers(flags, ccc4f(r, g, b, a), depthValue, stencilValue);
    }
}

void CCRenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

void CCRenderTexture::clearDepth(float depthValue)
{
    begin();
    if (m_uFBO)
    {
        clearBuffers(GL_DEPTH_BUFFER_BIT, ccc4f(0, 0, 0, 0), depthValue, 0);
    }
    end();
}

// Binds nothing itself: it clears the stencil of the frame buffer bound at the call, which is this
// object's between begin() and end().
void CCRenderTexture::clearStencil(int stencilValue)
{
    clearBuffers(GL_STENCIL_BUFFER_BIT, ccc4f(0, 0, 0, 0), 0, stencilValue);
}

// Replaces the usual node visit. Children other than the sprite are not drawn to the screen
// directly; they appear through the texture, when auto-draw is on.
void CCRenderTexture::visit()
{
    // A hidden node skips auto-draw too, so its texture keeps its last contents.
    if (!m_bVisible)
    {
        return;
    }

    // Kept alive until the visit is over, whatever its drawing removes.
    retain();
    kmGLPushMatrix();

    const bool gridActive = m_pGrid && m_pGrid->isActive();
    if (gridActive)
    {
        m_pGrid->beforeDraw();
        transformAncestors();
    }

    transform();
    // Auto-draw renders the children into the texture before the sprite
    // shows it: the other way round a frame shows the children as they were
    // a frame ago, and the last change before the scene rests never shows.
    draw();
    if (m_pSprite)
    {
        m_pSprite->visit();
    }

    if (gridActive)
    {
        m_pGrid->afterDraw(this);
    }

    kmGLPopMatrix();

    m_uOrderOfArrival = 0;
    // May drop the last reference, so no member may be touched after it.
    release();
}

void CCRenderTexture::draw()
{
    if (!m_bAutoDraw || !m_uFBO)
    {
        return;
    }

    begin();

    // With no flags set the old contents stay, and this frame's children are drawn over them.
    if (m_uClearFlags)
    {
        clearBuffers(m_uClearFlags, m_sClearColor, m_fClearDepth, m_nClearStencil);
    }

    // Settles pending z-order changes before the loop relies on the order.
    sortAllChildren();
    if (m_pChildren)
    {
        CCObject* pElement = nullptr;
        CCARRAY_FOREACH(m_pChildren, pElement)
        {
            CCNode* pChild = static_cast<CCNode*>(pElement);
            // The sprite shows this very texture; drawing it here would sample the texture while
            // it is being written.
            if (pChild != m_pSprite)
            {
                pChild->visit();
            }
        }
    }

    end();
}

// Reads the content area into a new image, which the caller must release. Pixels are requested as
// 8-bit RGBA whatever the texture's format: 100 x 50 needs 400 * 50 = 20000 bytes. Null on
// failure.
CCImage* CCRenderTexture::newCCImage(bool flipImage)
{
    if (!m_pTexture || !m_uFBO)
    {
        return nullptr;
    }

    const CCSize& s = m_pTexture->getContentSizeInPixels();
    const int nSavedBufferWidth = static_cast<int>(s.width);
    const int nSavedBufferHeight = static_cast<int>(s.height);
    const size_t rowBytes = static_cast<size_t>(nSavedBufferWidth) * 4;
    const size_t bytes = rowBytes * static_cast<size_t>(nSavedBufferHeight);
    // The length is passed on as an int further down, so anything above INT_MAX has to stop here.
    if (bytes == 0 || bytes > static_cast<size_t>(INT_MAX))
    {
        return nullptr;
    }

    unsigned char* pBuffer = new (std::nothrow) unsigned char[bytes];
    if (!pBuffer)
    {
        return nullptr;
    }

    GLint oldPackAlignment = 4;
    GLint oldPackBuffer = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldPackAlignment);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &oldPackBuffer);
    // With a pack buffer bound, glReadPixels() would take pBuffer as an offset into it, not as an
    // address.
    if (oldPackBuffer)
    {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }

    // Bound for drawing as well, through begin(): once the texture has been
    // sampled, Mesa reads a frame buffer bound for reading alone from stale
    // storage.
    begin();
    // Rows must be packed without gaps to fit the buffer. At an alignment of 8, a 12-byte row of 3
    // pixels would take up 16 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, nSavedBufferWidth, nSavedBufferHeight, GL_RGBA, GL_UNSIGNED_BYTE, pBuffer);
    end();

    glPixelStorei(GL_PACK_ALIGNMENT, oldPackAlignment);
    if (oldPackBuffer)
    {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(oldPackBuffer));
    }

    if (flipImage)
    {
        // GL reads bottom row first; images list the top row first.
        std::vector<unsigned char> row(rowBytes);
        // Swaps rows from the outside in: of 5 rows, 0 trades with 4 and 1 with 3, and row 2
        // stays.
        for (int top = 0, bottom = nSavedBufferHeight - 1; top < bottom; ++top, --bottom)
        {
            unsigned char* pTop = pBuffer + static_cast<size_t>(top) * rowBytes;
            unsigned char* pBottom = pBuffer + static_cast<size_t>(bottom) * rowBytes;
            std::memcpy(row.data(), pTop, rowBytes);
            std::memcpy(pTop, pBottom, rowBytes);
            std::memcpy(pBottom, row.data(), rowBytes);
        }
    }

    CCImage* pImage = new CCImage();
    const bool ok = pImage->initWithImageData(pBuffer, static_cast<int>(bytes), CCImage::kFmtRawData,
                                              nSavedBufferWidth, nSavedBufferHeight, 8);
    delete[] pBuffer;
    if (!ok)
    {
        pImage->release();
        return nullptr;
    }
    return pImage;
}

// Uses the path as given. The image is flipped so that its top row comes first, and false keeps
// the alpha channel.
bool CCRenderTexture::saveToFile(const char* szFilePath)
{
    CCImage* pImage = newCCImage(true);
    if (!pImage)
    {
        return false;
    }
    const bool bRet = pImage->saveToFile(szFilePath, false);
    pImage->release();
    return bRet;
}

// Appends the name to the writable path. Here true asks for RGB output, so transparency is not
// stored; format has no influence.
bool CCRenderTexture::saveToFile(const char* fileName, tCCImageFormat format)
{
    CC_UNUSED_PARAM(format);
    CCImage* pImage = newCCImage(true);
    if (!pImage)
    {
        return false;
    }
    const std::string fullpath = CCFileUtils::sharedFileUtils()->getWritablePath() + fileName;
    const bool bRet = pImage->saveToFile(fullpath.c_str(), true);
    pImage->release();
    return bRet;
}

NS_CC_END
