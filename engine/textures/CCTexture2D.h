#ifndef CC_TEXTURE2D_H
#define CC_TEXTURE2D_H

#include <cstddef>
#include <string>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "ccTypes.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"

NS_CC_BEGIN

class CCGLProgram;

// Pixel formats of a texture. Numbers are stored and compared.
typedef enum
{
    kCCTexture2DPixelFormat_RGBA8888 = 0,
    kCCTexture2DPixelFormat_RGB888,
    kCCTexture2DPixelFormat_RGB565,
    kCCTexture2DPixelFormat_A8,
    kCCTexture2DPixelFormat_I8,
    kCCTexture2DPixelFormat_AI88,
    kCCTexture2DPixelFormat_RGBA4444,
    kCCTexture2DPixelFormat_RGB5A1,
    kCCTexture2DPixelFormat_PVRTC4,
    kCCTexture2DPixelFormat_PVRTC2,

    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
} CCTexture2DPixelFormat;

// Minifying filter, magnifying filter, wrap S, wrap T.
typedef struct _ccTexParams
{
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
} ccTexParams;

// Converts RGBA (4 bytes per pixel) or RGB (3 bytes per pixel) pixels to a
// texture format. Returns a new buffer (C allocator) for the formats that
// need one, or null when the source bytes upload unchanged (RGBA8888, the
// compressed formats, RGB888 from 3-byte pixels). 16-bit results are
// native-endian words. I8 and AI88 take the pixels' luminance.
unsigned char* ccConvertPixels(const unsigned char* src, size_t pixelCount, bool srcHasAlpha,
                               CCTexture2DPixelFormat format);

// The GL's largest texture side (from the configuration); 0 when unknown.
unsigned int ccMaxTextureSize();

// Unpack alignment for an upload: 4 only when rows are whole 4-byte words
// (and the format is RGBA8888 or both sides are powers of two), else 1.
GLint ccUnpackAlignmentFor(CCTexture2DPixelFormat format, unsigned int pixelsWide,
                           unsigned int pixelsHigh);

// The engine's 2D texture: one GL texture object with its pixel format, its
// size in pixels and the size of the content inside it. Main thread only,
// with the GL context current.
class CC_DLL CCTexture2D : public CCObject
{
public:
    CCTexture2D();
    virtual ~CCTexture2D();

    const char* description(void);

    // Frees a buffer with the C allocator.
    void releaseData(void* data);
    // Returns the data unchanged.
    void* keepData(void* data, unsigned int length);

    // Uploads raw pixels as a new GL texture; null pixels allocate an
    // undefined image. A texture initialised again drops its earlier GL
    // texture.
    bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat,
                      unsigned int pixelsWide, unsigned int pixelsHigh, const CCSize& contentSize);

    void drawAtPoint(const CCPoint& point);
    void drawInRect(const CCRect& rect);

    // False for a null image or one larger than the GL's texture limit.
    bool initWithImage(CCImage* uiImage);

    bool initWithString(const char* text, const char* fontName, float fontSize,
                        const CCSize& dimensions, CCTextAlignment hAlignment,
                        CCVerticalTextAlignment vAlignment);
    bool initWithString(const char* text, const char* fontName, float fontSize);

    bool initWithPVRFile(const char* file);

    void setTexParameters(ccTexParams* texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap();

    const char* stringForFormat();
    unsigned int bitsPerPixelForFormat();
    unsigned int bitsPerPixelForFormat(CCTexture2DPixelFormat format);

    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

    // In points (divided by the content scale factor).
    const CCSize& getContentSizeInPixels();

    bool hasPremultipliedAlpha();
    bool hasMipmaps();

private:
    bool initPremultipliedATextureWithImage(CCImage* image, unsigned int pixelsWide,
                                            unsigned int pixelsHigh);
    void deleteGLTexture();

    bool m_bHasPremultipliedAlpha;
    bool m_bHasMipmaps;

    CC_PROPERTY_READONLY(CCTexture2DPixelFormat, m_ePixelFormat, PixelFormat)
    CC_PROPERTY_READONLY(unsigned int, m_uPixelsWide, PixelsWide)
    CC_PROPERTY_READONLY(unsigned int, m_uPixelsHigh, PixelsHigh)
    CC_PROPERTY_READONLY(GLuint, m_uName, Name)
    CC_PROPERTY(GLfloat, m_fMaxS, MaxS)
    CC_PROPERTY(GLfloat, m_fMaxT, MaxT)
    CC_PROPERTY_READONLY(CCSize, m_tContentSize, ContentSize)
    CC_PROPERTY(CCGLProgram*, m_pShaderProgram, ShaderProgram)
};

NS_CC_END

#endif // CC_TEXTURE2D_H
