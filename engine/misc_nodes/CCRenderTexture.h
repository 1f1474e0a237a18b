#ifndef CC_RENDER_TEXTURE_H
#define CC_RENDER_TEXTURE_H

#include "base_nodes/CCNode.h"
#include "ccTypes.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

// File kinds for saveToFile.
typedef enum eImageFormat
{
    kCCImageFormatJPEG = 0,
    kCCImageFormatPNG = 1,
} tCCImageFormat;

// An off-screen render target: a frame buffer whose colour attachment is a
// texture, and a sprite (a child of this node) that shows the texture.
// Drawing between begin() and end() lands in the texture, in texture pixels
// with the origin at its bottom-left corner. begin() and end() pair up and
// do not nest on one render texture; end() binds the frame buffers and
// viewport that were in force at begin() again, so a render texture can be
// used inside a GL widget's own frame buffer. Main thread only, with the GL
// context current.
class CC_DLL CCRenderTexture : public CCNode
{
public:
    CCRenderTexture();
    virtual ~CCRenderTexture();

    // Autoreleased, or null when initialisation fails.
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat);
    static CCRenderTexture* create(int w, int h);

    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat);
    // Sizes in points. The texture starts transparent black. False for an
    // empty or oversized texture, or when the frame buffer is not complete
    // with this format (A8, for one, cannot be rendered into); nothing is
    // left behind then.
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    void end();

    // Colour components from 0 to 1. The GL clear values are left as they
    // were.
    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    // Clears the stencil buffer of whatever frame buffer is bound; call it
    // between begin() and end().
    void clearStencil(int stencilValue);

    // A new image of the texture's content (the caller releases it), rows
    // top first when flipped, else in GL order (bottom first). Null without
    // a texture or when the pixels do not fit in memory.
    CCImage* newCCImage(bool flipImage = true);

    bool saveToFile(const char* szFilePath);
    // The name is taken in the writable folder.
    bool saveToFile(const char* name, tCCImageFormat format);

    void listenToBackground(CCObject* obj);
    void listenToForeground(CCObject* obj);

    unsigned int getClearFlags() const { return m_uClearFlags; }
    void setClearFlags(unsigned int uClearFlags) { m_uClearFlags = uClearFlags; }
    const ccColor4F& getClearColor() const { return m_sClearColor; }
    void setClearColor(const ccColor4F& clearColor) { m_sClearColor = clearColor; }
    float getClearDepth() const { return m_fClearDepth; }
    void setClearDepth(float fClearDepth) { m_fClearDepth = fClearDepth; }
    int getClearStencil() const { return m_nClearStencil; }
    void setClearStencil(float fClearStencil) { m_nClearStencil = static_cast<int>(fClearStencil); }
    bool isAutoDraw() const { return m_bAutoDraw; }
    void setAutoDraw(bool bAutoDraw) { m_bAutoDraw = bAutoDraw; }

    virtual void visit();
    // With auto draw on: renders the other children into the texture.
    virtual void draw();

    virtual CCSprite* getSprite() { return m_pSprite; }
    virtual void setSprite(CCSprite* pSprite);

    GLuint getFramebuffer() const { return m_uFBO; }

private:
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                        GLbitfield flags);
    // Clears the flagged buffers of the bound frame buffer with the given
    // values and puts the GL clear values back.
    static void clearBuffers(GLbitfield flags, const ccColor4F& color, float depthValue, int stencilValue);
    void releaseGLObjects();

protected:
    CCSprite* m_pSprite;
    GLuint m_uFBO;
    GLuint m_uDepthRenderBufffer;
    GLint m_nOldFBO;
    CCTexture2D* m_pTexture;
    CCTexture2D* m_pTextureCopy;
    CCImage* m_pUITextureImage;
    CCTexture2DPixelFormat m_ePixelFormat;

    GLbitfield m_uClearFlags;
    ccColor4F m_sClearColor;
    GLclampf m_fClearDepth;
    GLint m_nClearStencil;
    bool m_bAutoDraw;

    // What begin() found bound and end() binds again.
    GLint m_nOldReadFBO;
    GLint m_oldViewport[4];

private:
    CCRenderTexture(const CCRenderTexture&);
    CCRenderTexture& operator=(const CCRenderTexture&);
};

NS_CC_END

#endif // CC_RENDER_TEXTURE_H
