#ifndef CC_TEXTURE_PVR_H
#define CC_TEXTURE_PVR_H

#include <cstdint>

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

// One mipmap level inside the file data: its first byte and its length.
struct ccPVRMipmap
{
    unsigned char* address;
    unsigned int len;
};

// A row of the accepted pixel formats.
typedef struct _ccPVRTexturePixelFormatInfo
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    uint32_t bpp;
    bool compressed;
    bool alpha;
    CCTexture2DPixelFormat ccPixelFormat;
} ccPVRTexturePixelFormatInfo;

enum
{
    CC_PVRMIPMAP_MAX = 16,
};

// Reads a PVR texture file (version 2 or 3, optionally CCZ or gzip wrapped)
// and creates a GL texture with all its mipmap levels. Only uncompressed
// formats are accepted. Main thread only.
class CC_DLL CCTexturePVR : public CCObject
{
public:
    CCTexturePVR();
    virtual ~CCTexturePVR();

    // On failure the object releases itself: a caller that created it must
    // not release it again.
    bool initWithContentsOfFile(const char* path);

    // Autoreleased, or null.
    static CCTexturePVR* create(const char* path);

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool isForcedPremultipliedAlpha() const { return m_bForcePremultipliedAlpha; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    CCTexture2DPixelFormat getFormat() const { return m_eFormat; }
    bool isRetainName() const { return m_bRetainName; }
    // When set, the GL texture outlives this object.
    void setRetainName(bool retainName) { m_bRetainName = retainName; }

private:
    void resetLevels();
    bool sidesAcceptable(uint32_t width, uint32_t height) const;
    // Records the level at offset; false when the data left is shorter
    // than the level's pixels.
    bool addLevel(unsigned char* data, uint64_t fileLength, uint64_t offset, uint32_t width,
                  uint32_t height, uint64_t* consumed);
    bool unpackPVRv2Data(unsigned char* data, unsigned int len);
    bool unpackPVRv3Data(unsigned char* data, unsigned int len);
    bool createGLTexture();

    ccPVRMipmap m_asMipmaps[CC_PVRMIPMAP_MAX];
    unsigned int m_uNumberOfMipmaps;

    unsigned int m_uWidth;
    unsigned int m_uHeight;
    GLuint m_uName;
    bool m_bHasAlpha;
    bool m_bHasPremultipliedAlpha;
    bool m_bForcePremultipliedAlpha;
    bool m_bRetainName;
    CCTexture2DPixelFormat m_eFormat;

    const ccPVRTexturePixelFormatInfo* m_pPixelFormatInfo;
};

NS_CC_END

#endif // CC_TEXTURE_PVR_H
