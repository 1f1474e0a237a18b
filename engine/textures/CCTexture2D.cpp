/*
 * Turns raw pixels, decoded images, rendered text and PVR files into one GL texture object, and
 * draws it. Text becomes an image first, an image is converted to the chosen pixel format, and
 * both end in initWithData, which makes and uploads the texture. PVR files bypass that path: the
 * loader creates the GL texture and this object takes it over. Two file-wide settings, the format
 * for images with alpha and the premultiplied flag for PVR files, are read at load time, so they
 * must be set before loading.
 */
#include "textures/CCTexture2D.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "cocoa/CCString.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexturePVR.h"

NS_CC_BEGIN

namespace {

// Format chosen for images with alpha.
CCTexture2DPixelFormat g_defaultAlphaPixelFormat = kCCTexture2DPixelFormat_Default;
// Premultiplied flag given to textures made from PVR files.
bool PVRHaveAlphaPremultiplied_ = false;

// A power of two has a single bit set, so clearing the lowest set bit leaves nothing: 8 & 7 is 0,
// while 12 & 11 is 8. Zero would pass the bit test as well and is excluded first.
bool isPowerOfTwo(unsigned int value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Bytes per pixel of an upload's rows (0 for the compressed formats).
unsigned int uploadBytesPerPixel(CCTexture2DPixelFormat format)
{
    switch (format)
    {
    case kCCTexture2DPixelFormat_RGBA8888:
        return 4;
    case kCCTexture2DPixelFormat_RGB888:
        return 3;
    case kCCTexture2DPixelFormat_RGB565:
    case kCCTexture2DPixelFormat_AI88:
    case kCCTexture2DPixelFormat_RGBA4444:
    case kCCTexture2DPixelFormat_RGB5A1:
        return 2;
    case kCCTexture2DPixelFormat_A8:
    case kCCTexture2DPixelFormat_I8:
        return 1;
    default:
        return 0;
    }
}

// The integer weights add up to 1000, so white stays 255, and the added 500 rounds to nearest
// instead of truncating. Pure red gives (255 * 299 + 500) / 1000 = 76.
unsigned char luminance(const unsigned char* p)
{
    return static_cast<unsigned char>((p[0] * 299u + p[1] * 587u + p[2] * 114u + 500u) / 1000u);
}

} // namespace

// The caller owns the returned buffer and must release it with free. Every destination pixel is
// computed from its source pixel alone, and rows are packed without padding, so the image's width
// is not needed.
unsigned char* ccConvertPixels(const unsigned char* src, size_t pixelCount, bool srcHasAlpha,
                               CCTexture2DPixelFormat format)
{
    const size_t srcBpp = srcHasAlpha ? 4 : 3;
    // Pixels without an alpha byte count as opaque. Reading p[3] from a 3-byte source would pick
    // up the next pixel's red, or run past the end for the last pixel.
    auto alphaOf = [srcHasAlpha](const unsigned char* p) -> unsigned int {
        return srcHasAlpha ? p[3] : 255u;
    };
    switch (format)
    {
    case kCCTexture2DPixelFormat_RGB565:
    case kCCTexture2DPixelFormat_RGBA4444:
    case kCCTexture2DPixelFormat_RGB5A1:
    {
        // The extra byte keeps the request above zero when there are no pixels, since malloc(0)
        // may return null and would look like a failed allocation.
        uint16_t* out = static_cast<uint16_t*>(std::malloc(pixelCount * 2 + 1));
        if (!out)
        {
            return nullptr;
        }
        for (size_t i = 0; i < pixelCount; ++i)
        {
            const unsigned char* p = src + i * srcBpp;
            const unsigned int r = p[0], g = p[1], b = p[2], a = alphaOf(p);
            if (format == kCCTexture2DPixelFormat_RGB565)
            {
                // Each channel keeps its top bits, green one more than the others. For (255, 128,
                // 0) the parts are 31 << 11, 32 << 5 and 0, giving 0xFC00.
                out[i] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            }
            else if (format == kCCTexture2DPixelFormat_RGBA4444)
            {
                // Each channel keeps its top four bits, one hex digit each: (255, 128, 0, 255)
                // becomes 0xF80F.
                out[i] = static_cast<uint16_t>(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
            }
            else
            {
                // Alpha shrinks to one bit, so values from 128 up become opaque and 127 or less
                // fully transparent. (255, 128, 0, 255) becomes 0xFC01.
                out[i] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
            }
        }
        return reinterpret_cast<unsigned char*>(out);
    }
    case kCCTexture2DPixelFormat_A8:
    case kCCTexture2DPixelFormat_I8:
    {
        unsigned char* out = static_cast<unsigned char*>(std::malloc(pixelCount + 1));
        if (!out)
        {
            return nullptr;
        }
        for (size_t i = 0; i < pixelCount; ++i)
        {
            const unsigned char* p = src + i * srcBpp;
            out[i] = format == kCCTexture2DPixelFormat_A8 ? static_cast<unsigned char>(alphaOf(p))
                                                         : luminance(p);
        }
        return out;
    }
    case kCCTexture2DPixelFormat_AI88:
    {
        unsigned char* out = static_cast<unsigned char*>(std::malloc(pixelCount * 2 + 1));
        if (!out)
        {
            return nullptr;
        }
        for (size_t i = 0; i < pixelCount; ++i)
        {
            const unsigned char* p = src + i * srcBpp;
            // Luminance comes first and alpha second, the byte order GL_LUMINANCE_ALPHA reads in
            // initWithData.
            out[i * 2] = luminance(p);
            out[i * 2 + 1] = static_cast<unsigned char>(alphaOf(p));
        }
        return out;
    }
    case kCCTexture2DPixelFormat_RGB888:
    {
        // Three-byte source pixels already have this layout, so null tells the caller to upload
        // the source itself.
        if (!srcHasAlpha)
        {
            return nullptr;
        }
        unsigned char* out = static_cast<unsigned char*>(std::malloc(pixelCount * 3 + 1));
        if (!out)
        {
            return nullptr;
        }
        for (size_t i = 0; i < pixelCount; ++i)
        {
            // Copies red, green and blue and skips the fourth byte, stepping 4 bytes in the source
            // for 3 in the result.
            std::memcpy(out + i * 3, src + i * 4, 3);
        }
        return out;
    }
    default:
        return nullptr;
    }
}

unsigned int ccMaxTextureSize()
{
    const int size = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
    return size > 0 ? static_cast<unsigned int>(size) : 0u;
}

// A 4x4 RGB888 image has rows of 12 bytes and gets 4; a 2x2 one has rows of 6 bytes and gets 1. A
// 6x6 RGB565 image also has 12-byte rows but gets 1, because its sides are not powers of two.
// Alignment 1 fits any tightly packed rows, so it is the fallback.
GLint ccUnpackAlignmentFor(CCTexture2DPixelFormat format, unsigned int pixelsWide,
                           unsigned int pixelsHigh)
{
    const bool wordRule = format == kCCTexture2DPixelFormat_RGBA8888 ||
                          (isPowerOfTwo(pixelsWide) && isPowerOfTwo(pixelsHigh));
    // Rows of 1 or 2 byte pixels, or of 3-byte pixels, are not always whole
    // words even when the sides are powers of two: alignment 4 would make
    // the GL read past the end of each row.
    const size_t rowBytes = size_t(pixelsWide) * uploadBytesPerPixel(format);
    return wordRule && rowBytes % 4 == 0 ? 4 : 1;
}

// A name of 0 means that no GL texture exists yet. One of the init methods must succeed before the
// object has anything to draw.
CCTexture2D::CCTexture2D()
    : m_bHasPremultipliedAlpha(false)
    , m_bHasMipmaps(false)
    , m_ePixelFormat(kCCTexture2DPixelFormat_Default)
    , m_uPixelsWide(0)
    , m_uPixelsHigh(0)
    , m_uName(0)
    , m_fMaxS(0.0f)
    , m_fMaxT(0.0f)
    , m_tContentSize()
    , m_pShaderProgram(nullptr)
{
}

CCTexture2D::~CCTexture2D()
{
    CC_SAFE_RELEASE(m_pShaderProgram);
    deleteGLTexture();
}

// Resetting the name makes a repeated call harmless, which the init methods rely on when they call
// this on a fresh object.
void CCTexture2D::deleteGLTexture()
{
    if (m_uName != 0)
    {
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
    }
}

CCTexture2DPixelFormat CCTexture2D::getPixelFormat() { return m_ePixelFormat; }
unsigned int CCTexture2D::getPixelsWide() { return m_uPixelsWide; }
unsigned int CCTexture2D::getPixelsHigh() { return m_uPixelsHigh; }
GLuint CCTexture2D::getName() { return m_uName; }
GLfloat CCTexture2D::getMaxS() { return m_fMaxS; }
void CCTexture2D::setMaxS(GLfloat maxS) { m_fMaxS = maxS; }
GLfloat CCTexture2D::getMaxT() { return m_fMaxT; }
void CCTexture2D::setMaxT(GLfloat maxT) { m_fMaxT = maxT; }
CCGLProgram* CCTexture2D::getShaderProgram() { return m_pShaderProgram; }
bool CCTexture2D::hasPremultipliedAlpha() { return m_bHasPremultipliedAlpha; }
bool CCTexture2D::hasMipmaps() { return m_bHasMipmaps; }
const CCSize& CCTexture2D::getContentSizeInPixels() { return m_tContentSize; }

// The reference held here is the one the destructor releases.
void CCTexture2D::setShaderProgram(CCGLProgram* program)
{
    ccSetRetained(m_pShaderProgram, program);
}

// Converts the stored pixel size to points: 200 pixels at a scale factor of 2 are 100 points. The
// factor is read at each call, so the result follows later changes to it.
CCSize CCTexture2D::getContentSize()
{
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    return CCSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

void CCTexture2D::releaseData(void* data)
{
    std::free(data);
}

void* CCTexture2D::keepData(void* data, unsigned int length)
{
    CC_UNUSED_PARAM(length);
    return data;
}

bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat,
                               unsigned int pixelsWide, unsigned int pixelsHigh,
                               const CCSize& contentSize)
{
    // A second initialisation replaces the texture instead of leaking it.
    deleteGLTexture();

    // The GL reads this setting while it copies the pixels, so it must be set before glTexImage2D.
    // It is global GL state and stays in force afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, ccUnpackAlignmentFor(pixelFormat, pixelsWide, pixelsHigh));
    glGenTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    // GL's default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and could not be sampled. Plain linear filtering needs only the base level
    // uploaded here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // A format of 0 marks pixel formats that this method does not upload. The 16-bit formats need
    // a packed type matching the bit layouts ccConvertPixels writes; the others are plain bytes
    // per channel.
    GLenum format = 0;
    GLenum type = GL_UNSIGNED_BYTE;
    switch (pixelFormat)
    {
    case kCCTexture2DPixelFormat_RGBA8888: format = GL_RGBA; break;
    case kCCTexture2DPixelFormat_RGB888: format = GL_RGB; break;
    case kCCTexture2DPixelFormat_RGB565: format = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; break;
    case kCCTexture2DPixelFormat_A8: format = GL_ALPHA; break;
    case kCCTexture2DPixelFormat_I8: format = GL_LUMINANCE; break;
    case kCCTexture2DPixelFormat_AI88: format = GL_LUMINANCE_ALPHA; break;
    case kCCTexture2DPixelFormat_RGBA4444: format = GL_RGBA; type = GL_UNSIGNED_SHORT_4_4_4_4; break;
    case kCCTexture2DPixelFormat_RGB5A1: format = GL_RGBA; type = GL_UNSIGNED_SHORT_5_5_5_1; break;
    default: break; // compressed formats: the texture object stays empty
    }
    if (format != 0)
    {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(pixelsWide),
                     static_cast<GLsizei>(pixelsHigh), 0, format, type, data);
    }

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // The largest texture coordinates that still lie on the content: 100 content pixels in a
    // 128-pixel texture give 0.78125. A zero side gives 0 and avoids a division by zero.
    m_fMaxS = pixelsWide ? contentSize.width / static_cast<float>(pixelsWide) : 0.0f;
    m_fMaxT = pixelsHigh ? contentSize.height / static_cast<float>(pixelsHigh) : 0.0f;
    // Both flags describe the previous texture when the object is reused. Callers that know the
    // pixels are premultiplied must set the flag after this call.
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

// The characters belong to the CCString created here, so a caller that wants to keep the text
// should copy it.
const char* CCTexture2D::description(void)
{
    return CCString::createWithFormat("<CCTexture2D | Name = %u | Dimensions = %u x %u | Coordinates = (%.2f, %.2f)>",
                                      m_uName, m_uPixelsWide, m_uPixelsHigh, m_fMaxS, m_fMaxT)
        ->getCString();
}

bool CCTexture2D::initWithImage(CCImage* uiImage)
{
    // An image without pixels (a failed decode) has nothing to upload.
    if (!uiImage || !uiImage->getData() || uiImage->getWidth() == 0 || uiImage->getHeight() == 0)
    {
        return false;
    }
    const unsigned int width = uiImage->getWidth();
    const unsigned int height = uiImage->getHeight();
    const unsigned int maxTextureSize = ccMaxTextureSize();
    // A side exactly at the limit is accepted. The test comes before any GL call, so a refused
    // image leaves an earlier texture of this object untouched.
    if (width > maxTextureSize || height > maxTextureSize)
    {
        return false;
    }
    return initPremultipliedATextureWithImage(uiImage, width, height);
}

// Picks a pixel format, converts and uploads. The configurable default applies only to images with
// alpha; opaque ones get RGB888, or RGB565 when their components have fewer than 8 bits.
bool CCTexture2D::initPremultipliedATextureWithImage(CCImage* image, unsigned int width,
                                                     unsigned int height)
{
    const bool hasAlpha = image->hasAlpha();
    CCTexture2DPixelFormat pixelFormat;
    if (hasAlpha)
    {
        pixelFormat = g_defaultAlphaPixelFormat;
    }
    else
    {
        pixelFormat = image->getBitsPerComponent() >= 8 ? kCCTexture2DPixelFormat_RGB888
                                                        : kCCTexture2DPixelFormat_RGB565;
    }

    const unsigned char* pixels = image->getData();
    // Widening to size_t before the multiplication lets the pixel count use the full range of
    // size_t.
    unsigned char* converted = ccConvertPixels(pixels, size_t(width) * height, hasAlpha, pixelFormat);
    // Formats that need no conversion yield null here, and the image's own pixels are uploaded
    // directly.
    initWithData(converted ? converted : pixels, pixelFormat, width, height,
                 CCSize(static_cast<float>(width), static_cast<float>(height)));
    // glTexImage2D has copied the pixels by the time it returns, so the temporary buffer can go at
    // once. Freeing null does nothing.
    std::free(converted);

    // Must follow initWithData, which clears this flag.
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return true;
}

// Zero dimensions stand for no requested text box; the text is centred horizontally and placed at
// the top.
bool CCTexture2D::initWithString(const char* text, const char* fontName, float fontSize)
{
    return initWithString(text, fontName, fontSize, CCSize(0, 0), kCCTextAlignmentCenter,
                          kCCVerticalTextAlignmentTop);
}

bool CCTexture2D::initWithString(const char* text, const char* fontName, float fontSize,
                                 const CCSize& dimensions, CCTextAlignment hAlignment,
                                 CCVerticalTextAlignment vAlignment)
{
    // The alignment is packed as two hex digits, vertical in the high one and horizontal in the
    // low one. 1 is left or top, 2 right or bottom, 3 centre, so top and centred gives (1 << 4) |
    // 3 = 0x13. A horizontal value other than left or centre counts as right.
    int horizontal;
    if (hAlignment == kCCTextAlignmentLeft)
    {
        horizontal = 1;
    }
    else if (hAlignment == kCCTextAlignmentCenter)
    {
        horizontal = 3;
    }
    else
    {
        horizontal = 2;
    }
    int vertical;
    switch (vAlignment)
    {
    case kCCVerticalTextAlignmentTop: vertical = 1; break;
    case kCCVerticalTextAlignmentCenter: vertical = 3; break;
    case kCCVerticalTextAlignmentBottom: vertical = 2; break;
    // Leaves before the image is allocated, so nothing needs releasing.
    default: return false;
    }
    const CCImage::ETextAlign align = static_cast<CCImage::ETextAlign>((vertical << 4) | horizontal);

    CCImage* image = new CCImage();
    // Set before the text is rendered, so that the image knows the limit that initWithImage will
    // check afterwards.
    image->setMaxImageSide(ccMaxTextureSize());
    // The casts drop fractions: a font size of 12.9 is rendered as 12.
    bool ok = image->initWithString(text, static_cast<int>(dimensions.width),
                                    static_cast<int>(dimensions.height), align, fontName,
                                    static_cast<int>(fontSize));
    if (ok)
    {
        ok = initWithImage(image);
    }
    // Runs on success and failure alike. The GL holds its own copy of the pixels, so the texture
    // does not depend on the image.
    image->release();
    return ok;
}

// The shader program is left as it was, unlike in initWithData, so a fresh texture loaded this way
// needs setShaderProgram before drawInRect.
bool CCTexture2D::initWithPVRFile(const char* file)
{
    CCTexturePVR* pvr = new CCTexturePVR();
    if (!pvr->initWithContentsOfFile(file))
    {
        // The failed initialisation released the object.
        return false;
    }
    // Only now is the earlier texture dropped, so a file that fails to load leaves the object as
    // it was.
    deleteGLTexture();
    // Ownership of the GL name passes to this object. Without this, releasing the loader would
    // delete the texture that m_uName refers to.
    pvr->setRetainName(true);
    m_uName = pvr->getName();
    // The content fills the whole texture here, so the coordinates run up to 1 and the content
    // size equals the pixel size.
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = CCSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_bHasPremultipliedAlpha = PVRHaveAlphaPremultiplied_;
    m_ePixelFormat = pvr->getFormat();
    // The count includes the base level, so 1 means no smaller levels exist.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    pvr->release();
    return true;
}

// Applies to PVR files loaded afterwards; textures that already exist keep their flag.
void CCTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied)
{
    PVRHaveAlphaPremultiplied_ = haveAlphaPremultiplied;
}

// Multiplying the sides by the maximum coordinates gives back the content size in pixels: 128 *
// 0.78125 = 100. Changing MaxS or MaxT therefore changes the drawn size too.
void CCTexture2D::drawAtPoint(const CCPoint& point)
{
    const GLfloat width = static_cast<GLfloat>(m_uPixelsWide) * m_fMaxS;
    const GLfloat height = static_cast<GLfloat>(m_uPixelsHigh) * m_fMaxT;
    drawInRect(CCRect(point.x, point.y, width, height));
}

void CCTexture2D::drawInRect(const CCRect& rect)
{
    CCAssert(m_pShaderProgram, "a texture draws only with a shader program");
    if (!m_pShaderProgram)
    {
        return;
    }
    // Strip order lower-left, lower-right, upper-left, upper-right; texture
    // row 0 lands at the top.
    const GLfloat coordinates[] = {0.0f, m_fMaxT, m_fMaxS, m_fMaxT, 0.0f, 0.0f, m_fMaxS, 0.0f};
    const GLfloat left = rect.origin.x;
    const GLfloat bottom = rect.origin.y;
    const GLfloat right = rect.origin.x + rect.size.width;
    const GLfloat top = rect.origin.y + rect.size.height;
    const GLfloat vertices[] = {left, bottom, right, bottom, left, top, right, top};

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    // Uniforms are written to the program in use, so this must come before setUniformsForBuiltins.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBindTexture2D(m_uName);
    // Both arrays are client memory that the GL reads during glDrawArrays, so they must stay alive
    // until then. No array buffer may be bound here, or the pointers would be taken as offsets
    // into it.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

// The minifying filter is not changed, so a texture still on GL_LINEAR keeps sampling the base
// level. Call one of the two alias setters afterwards to use the new levels; they check the flag
// set here.
void CCTexture2D::generateMipmap()
{
    ccGLBindTexture2D(m_uName);
    glGenerateMipmap(GL_TEXTURE_2D);
    m_bHasMipmaps = true;
}

// The pointer must not be null. The values go to the GL unchecked, and a mipmap minifying filter
// needs a texture whose mipmaps exist.
void CCTexture2D::setTexParameters(ccTexParams* texParams)
{
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams->minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams->magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams->wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams->wrapT));
}

// Nearest sampling keeps pixel edges hard. The mipmap variant is chosen only when levels exist,
// because it would make a texture without them incomplete; magnifying has no mipmap variants.
void CCTexture2D::setAliasTexParameters()
{
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The smooth counterpart: texels are blended linearly, and with mipmaps the single closest level
// is used, without blending between levels.
void CCTexture2D::setAntiAliasTexParameters()
{
    ccGLBindTexture2D(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

const char* CCTexture2D::stringForFormat()
{
    switch (m_ePixelFormat)
    {
    case kCCTexture2DPixelFormat_RGBA8888: return "RGBA8888";
    case kCCTexture2DPixelFormat_RGB888: return "RGB888";
    case kCCTexture2DPixelFormat_RGB565: return "RGB565";
    case kCCTexture2DPixelFormat_A8: return "A8";
    case kCCTexture2DPixelFormat_I8: return "I8";
    case kCCTexture2DPixelFormat_AI88: return "AI88";
    case kCCTexture2DPixelFormat_RGBA4444: return "RGBA4444";
    case kCCTexture2DPixelFormat_RGB5A1: return "RGB5A1";
    case kCCTexture2DPixelFormat_PVRTC4: return "PVRTC4";
    case kCCTexture2DPixelFormat_PVRTC2: return "PVRTC2";
    default: return nullptr;
    }
}

// Shared by all textures and read when an image with alpha is uploaded. With RGBA4444, for
// example, such images take 2 bytes per pixel instead of 4.
void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format)
{
    g_defaultAlphaPixelFormat = format;
}

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat()
{
    return g_defaultAlphaPixelFormat;
}

// Compressed formats use less than a byte per pixel, which is why the unit is bits: 8x8 pixels at
// 4 bits are 32 bytes. An unknown format gives 0xFFFFFFFF, which callers must test for before
// multiplying.
unsigned int CCTexture2D::bitsPerPixelForFormat(CCTexture2DPixelFormat format)
{
    switch (format)
    {
    case kCCTexture2DPixelFormat_RGBA8888: return 32;
    case kCCTexture2DPixelFormat_RGB888: return 32;
    case kCCTexture2DPixelFormat_RGB565: return 16;
    case kCCTexture2DPixelFormat_A8: return 8;
    case kCCTexture2DPixelFormat_I8: return 8;
    case kCCTexture2DPixelFormat_AI88: return 16;
    case kCCTexture2DPixelFormat_RGBA4444: return 16;
    case kCCTexture2DPixelFormat_RGB5A1: return 16;
    case kCCTexture2DPixelFormat_PVRTC4: return 4;
    case kCCTexture2DPixelFormat_PVRTC2: return 2;
    default: return 0xFFFFFFFFu;
    }
}

unsigned int CCTexture2D::bitsPerPixelForFormat()
{
    return bitsPerPixelForFormat(m_ePixelFormat);
}

NS_CC_END
