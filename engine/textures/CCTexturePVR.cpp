/*
 * Loads a PVR container, plain or compressed with CCZ or gzip, into a GL texture with its mipmaps.
 * The file is read into memory and tried as a version 2 and then as a version 3 container. The
 * matching parser picks a pixel format row and fills a table of level pointers into that memory,
 * which the upload then hands to GL. The file data must therefore outlive the upload, and the
 * table is cleared once the data is freed. A failed load releases the object itself.
 */
#include "textures/CCTexturePVR.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CCConfiguration.h"
#include "platform/CCFileUtils.h"
#include "shaders/ccGLStateCache.h"
#include "support/zip_support/ZipUtils.h"

NS_CC_BEGIN

namespace {

// Both container versions have a 52-byte header; the parsers check for it before reading any
// field.
const unsigned int kHeaderLength = 52;
const char gPVRTexIdentifier[4] = {'P', 'V', 'R', '!'};
const unsigned char kPVRv3Version[4] = {'P', 'V', 'R', 3};
const uint32_t kPVRv3FlagPremultiplied = 2;

// Row numbers into PVRTableFormats. The two lists must keep the same order, since both format
// tables below refer to rows by these names.
enum
{
    kRowBGRA8888 = 0,
    kRowRGBA8888,
    kRowRGBA4444,
    kRowRGBA5551,
    kRowRGB565,
    kRowRGB888,
    kRowA8,
    kRowI8,
    kRowAI88,
};

const ccPVRTexturePixelFormatInfo PVRTableFormats[] = {
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kCCTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kCCTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kCCTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kCCTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kCCTexture2DPixelFormat_AI88},
};

struct V2Format
{
    uint32_t code;
    int row;
};

// Maps the low byte of the version 2 flags to a row. Codes not listed make the file fail to load.
const V2Format v2_pixel_formathash[] = {
    {0x1A, kRowBGRA8888}, {0x12, kRowRGBA8888}, {0x10, kRowRGBA4444},
    {0x11, kRowRGBA5551}, {0x13, kRowRGB565},   {0x15, kRowRGB888},
    {0x1B, kRowA8},       {0x16, kRowI8},       {0x17, kRowAI88},
};

struct V3Format
{
    unsigned char pixelFormat[8];
    int row;
};

// Version 3 names a format by four channel letters followed by the bits of each channel. All eight
// bytes are compared, so RGBA8888 and RGBA4444 differ only in the second half.
const V3Format v3_pixel_formathash[] = {
    {{'b', 'g', 'r', 'a', 8, 8, 8, 8}, kRowBGRA8888},
    {{'r', 'g', 'b', 'a', 8, 8, 8, 8}, kRowRGBA8888},
    {{'r', 'g', 'b', 'a', 4, 4, 4, 4}, kRowRGBA4444},
    {{'r', 'g', 'b', 'a', 5, 5, 5, 1}, kRowRGBA5551},
    {{'r', 'g', 'b', 0, 5, 6, 5, 0}, kRowRGB565},
    {{'r', 'g', 'b', 0, 8, 8, 8, 0}, kRowRGB888},
    {{'a', 0, 0, 0, 8, 0, 0, 0}, kRowA8},
    {{'l', 0, 0, 0, 8, 0, 0, 0}, kRowI8},
    {{'l', 'a', 0, 0, 8, 8, 0, 0}, kRowAI88},
};

// Assembles the value byte by byte, so it depends neither on the alignment of the pointer nor on
// the byte order of the machine.
uint32_t readLE32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool isPowerOfTwo(uint32_t value)
{
    // A power of two has a single bit set, which value - 1 clears: 64 & 63 is 0, but 96 & 95 is
    // 64. Zero is excluded separately.
    return value != 0 && (value & (value - 1)) == 0;
}

uint32_t halve(uint32_t side)
{
    // Sides round down but stop at 1, so a 5-pixel side goes 5, 2, 1, 1. createGLTexture shrinks
    // its sizes the same way and must stay in step with this.
    return std::max<uint32_t>(side >> 1, 1);
}

} // namespace

CCTexturePVR::CCTexturePVR()
    : m_uNumberOfMipmaps(0)
    , m_uWidth(0)
    , m_uHeight(0)
    , m_uName(0)
    , m_bHasAlpha(false)
    , m_bHasPremultipliedAlpha(false)
    , m_bForcePremultipliedAlpha(false)
    , m_bRetainName(false)
    , m_eFormat(kCCTexture2DPixelFormat_RGBA8888)
    , m_pPixelFormatInfo(nullptr)
{
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));
}

CCTexturePVR::~CCTexturePVR()
{
    // When m_bRetainName is set, the GL texture outlives this object and whoever took the name
    // must delete it.
    if (m_uName != 0 && !m_bRetainName)
    {
        ccGLDeleteTexture(m_uName);
    }
}

// Clears what a parser may have half filled in, so the version 3 attempt does not inherit levels
// or flags from version 2. The GL name is left alone.
void CCTexturePVR::resetLevels()
{
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));
    m_uNumberOfMipmaps = 0;
    m_uWidth = 0;
    m_uHeight = 0;
    m_bHasAlpha = false;
    m_bHasPremultipliedAlpha = false;
    m_bForcePremultipliedAlpha = false;
    m_eFormat = kCCTexture2DPixelFormat_RGBA8888;
    m_pPixelFormatInfo = nullptr;
}

bool CCTexturePVR::sidesAcceptable(uint32_t width, uint32_t height) const
{
    const uint32_t limit = ccMaxTextureSize();
    return width > 0 && height > 0 && width <= limit && height <= limit;
}

// Records one mipmap level starting at offset and reports how many bytes it takes. Callers must
// have set the format row and checked that the table has room; consumed is written only on
// success.
bool CCTexturePVR::addLevel(unsigned char* data, uint64_t end, uint64_t offset, uint32_t width,
                            uint32_t height, uint64_t* consumed)
{
    // Rows are recognised by their address in the table, so m_pPixelFormatInfo must point into
    // PVRTableFormats and not at a copy.
    if (m_pPixelFormatInfo == &PVRTableFormats[kRowBGRA8888] && !CCConfiguration::sharedConfiguration()->supportsBGRA8888())
    {
        return false;
    }
    const uint64_t bpp = m_pPixelFormatInfo->bpp;
    // Levels are counted at least 2 x 2, but take no more than is left.
    const uint64_t counted = uint64_t(std::max<uint32_t>(width, 2)) *
                             std::max<uint32_t>(height, 2) * bpp / 8;
    // Guards the unsigned subtraction: an offset past the end gives 0 instead of a huge number,
    // and the level is then refused.
    const uint64_t remaining = offset < end ? end - offset : 0;
    const uint64_t length = std::min(counted, remaining);
    // The upload reads every pixel of the level: a short level would be read
    // past the end of the file data.
    const uint64_t needed = uint64_t(width) * height * bpp / 8;
    // For a 1 x 1 level at 32 bits, counted is 16 bytes and needed is 4. With 10 bytes left the
    // length is 10 and the level is accepted; with 3 left it is refused.
    if (length == 0 || length < needed)
    {
        return false;
    }
    m_asMipmaps[m_uNumberOfMipmaps].address = data + offset;
    m_asMipmaps[m_uNumberOfMipmaps].len = static_cast<unsigned int>(length);
    ++m_uNumberOfMipmaps;
    *consumed = length;
    return true;
}

bool CCTexturePVR::unpackPVRv2Data(unsigned char* data, unsigned int len)
{
    // The length test comes first because the tag sits at bytes 44 to 47 of the header.
    if (len < kHeaderLength || std::memcmp(data + 44, gPVRTexIdentifier, 4) != 0)
    {
        return false;
    }
    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    const uint32_t flags = readLE32(data + 16);
    const uint32_t dataLength = readLE32(data + 20);
    const uint32_t alphaMask = readLE32(data + 40);

    if (!CCConfiguration::sharedConfiguration()->supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
    {
        return false;
    }
    const uint32_t code = flags & 0xFF;
    const V2Format* entry = std::find_if(std::begin(v2_pixel_formathash), std::end(v2_pixel_formathash),
                                         [code](const V2Format& f) { return f.code == code; });
    if (entry == std::end(v2_pixel_formathash) || !sidesAcceptable(width, height))
    {
        return false;
    }
    m_pPixelFormatInfo = &PVRTableFormats[entry->row];
    m_eFormat = m_pPixelFormatInfo->ccPixelFormat;
    m_uWidth = width;
    m_uHeight = height;
    // Version 2 takes alpha from the file's own mask, whereas version 3 takes it from the format
    // row.
    m_bHasAlpha = alphaMask != 0;

    // The stated data length is trimmed to what the file holds. In a 100-byte file claiming 200
    // bytes of data, end is 52 + 48 = 100. The subtraction cannot wrap, as len is at least 52.
    const uint64_t end = kHeaderLength + std::min<uint64_t>(dataLength, len - kHeaderLength);
    uint64_t offset = kHeaderLength;
    uint32_t levelWidth = width;
    uint32_t levelHeight = height;
    // Data beyond the last level the table holds is ignored.
    while (offset < end && m_uNumberOfMipmaps < CC_PVRMIPMAP_MAX)
    {
        uint64_t consumed = 0;
        if (!addLevel(data, end, offset, levelWidth, levelHeight, &consumed))
        {
            return false;
        }
        // This version walks levels until the data runs out. A 4 x 4 RGBA8888 file with 84 data
        // bytes gives levels of 64, 16 and 4 bytes, the last one cut from the counted 16.
        offset += consumed;
        levelWidth = halve(levelWidth);
        levelHeight = halve(levelHeight);
    }
    return true;
}

bool CCTexturePVR::unpackPVRv3Data(unsigned char* data, unsigned int len)
{
    if (len < kHeaderLength || std::memcmp(data, kPVRv3Version, 4) != 0)
    {
        return false;
    }
    const uint32_t flags = readLE32(data + 4);
    const unsigned char* pixelFormat = data + 8;
    const V3Format* entry = std::find_if(
        std::begin(v3_pixel_formathash), std::end(v3_pixel_formathash),
        [pixelFormat](const V3Format& f) { return std::memcmp(f.pixelFormat, pixelFormat, 8) == 0; });
    if (entry == std::end(v3_pixel_formathash))
    {
        return false;
    }
    const uint32_t height = readLE32(data + 24);
    const uint32_t width = readLE32(data + 28);
    const uint32_t mipmaps = readLE32(data + 44);
    const uint32_t metadataLength = readLE32(data + 48);
    if (!sidesAcceptable(width, height))
    {
        return false;
    }
    m_pPixelFormatInfo = &PVRTableFormats[entry->row];
    m_eFormat = m_pPixelFormatInfo->ccPixelFormat;
    m_bHasAlpha = m_pPixelFormatInfo->alpha;
    // Tells the user of this object that the file itself states whether its alpha is
    // premultiplied. Version 2 files leave this false.
    m_bForcePremultipliedAlpha = true;
    m_bHasPremultipliedAlpha = (flags & kPVRv3FlagPremultiplied) != 0;
    m_uWidth = width;
    m_uHeight = height;

    // The sum is made in 64 bits. In 32 bits a metadata length of 0xFFFFFFFF would wrap to offset
    // 51, inside the header; here it lands past the end and addLevel refuses it.
    uint64_t offset = uint64_t(kHeaderLength) + metadataLength;
    uint32_t levelWidth = width;
    uint32_t levelHeight = height;
    // Levels past the table's size are ignored.
    const uint32_t levels = std::min<uint32_t>(mipmaps, CC_PVRMIPMAP_MAX);
    for (uint32_t i = 0; i < levels; ++i)
    {
        uint64_t consumed = 0;
        // The level count comes from the header here, so a file that ends before its last promised
        // level fails as a whole.
        if (!addLevel(data, len, offset, levelWidth, levelHeight, &consumed))
        {
            return false;
        }
        offset += consumed;
        levelWidth = halve(levelWidth);
        levelHeight = halve(levelHeight);
    }
    return true;
}

bool CCTexturePVR::createGLTexture()
{
    if (m_uNumberOfMipmaps == 0)
    {
        return true;
    }
    if (m_uName != 0)
    {
        ccGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    // Rows in the file are packed without padding. With GL's default alignment of 4, a 3-pixel
    // RGB888 row of 9 bytes would be read as 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    ccGLBindTexture2D(m_uName);
    // A mipmap filter on a texture with just one level would leave it incomplete and unusable for
    // sampling, so single-level files get plain linear filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Only errors of these uploads count.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    GLsizei width = static_cast<GLsizei>(m_uWidth);
    GLsizei height = static_cast<GLsizei>(m_uHeight);
    for (unsigned int level = 0; level < m_uNumberOfMipmaps; ++level)
    {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                     static_cast<GLint>(m_pPixelFormatInfo->internalFormat), width, height, 0,
                     m_pPixelFormatInfo->format, m_pPixelFormatInfo->type,
                     m_asMipmaps[level].address);
        if (glGetError() != GL_NO_ERROR)
        {
            // The name stays in m_uName, so the destructor deletes the partly filled texture when
            // the caller releases this object.
            return false;
        }
        width = std::max<GLsizei>(width >> 1, 1);
        height = std::max<GLsizei>(height >> 1, 1);
    }
    return true;
}

// On failure this object has already released itself, so the caller must neither use nor release
// it again.
bool CCTexturePVR::initWithContentsOfFile(const char* path)
{
    if (!path)
    {
        release();
        return false;
    }
    std::string lowerCase(path);
    std::transform(lowerCase.begin(), lowerCase.end(), lowerCase.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    unsigned char* pvrdata = nullptr;
    long long pvrlen = 0;
    // Remembers which allocator made the buffer: the inflaters' buffers go to free, those of
    // getFileData to delete[].
    bool fromInflater = true;
    if (lowerCase.find(".ccz") != std::string::npos)
    {
        pvrlen = ZipUtils::ccInflateCCZFile(path, &pvrdata);
    }
    else if (lowerCase.find(".gz") != std::string::npos)
    {
        pvrlen = ZipUtils::ccInflateGZipFile(path, &pvrdata);
    }
    else
    {
        fromInflater = false;
        unsigned long size = 0;
        pvrdata = CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
        pvrlen = static_cast<long long>(size);
    }
    auto freeData = [&]() {
        if (fromInflater)
        {
            std::free(pvrdata);
        }
        else
        {
            delete[] pvrdata;
        }
        pvrdata = nullptr;
    };

    // Rejects negative lengths from a failed inflate as well as files shorter than a header. The
    // upper bound keeps the cast to unsigned int below from cutting the length.
    bool ok = pvrdata && pvrlen >= kHeaderLength && pvrlen <= 0xFFFFFFFFll;
    if (ok)
    {
        const unsigned int len = static_cast<unsigned int>(pvrlen);
        resetLevels();
        // The order is harmless to version 3 files, because each parser checks its own identifier
        // before it changes any member.
        ok = unpackPVRv2Data(pvrdata, len);
        if (!ok)
        {
            resetLevels();
            ok = unpackPVRv3Data(pvrdata, len);
        }
        ok = ok && createGLTexture();
    }
    freeData();
    // The level table pointed into the freed file data.
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));
    if (!ok)
    {
        release();
        return false;
    }
    return true;
}

CCTexturePVR* CCTexturePVR::create(const char* path)
{
    CCTexturePVR* texture = new CCTexturePVR();
    if (texture->initWithContentsOfFile(path))
    {
        texture->autorelease();
        return texture;
    }
    // The failed initialisation released it already.
    return nullptr;
}

NS_CC_END
