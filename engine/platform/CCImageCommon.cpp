/*
 * Fills an image's pixel buffer from encoded files or memory, raw RGBA bytes or rendered text.
 * Both file loaders read the bytes into a temporary buffer and hand it to initWithImageData, which
 * sends WebP and raw pixels to their own routines and other formats to ccDecodeImageData; text
 * goes through ccRenderTextImage. A successful load replaces the pixels the image owns together
 * with its size, bit depth and both alpha flags. The side limit is read during the load, so it
 * must be set beforehand.
 */
#include "platform/CCImage.h"

#include <sys/stat.h>

#include <webp/decode.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/CCFileUtils.h"
#include "platform/CCImageHeaderSize.h"
#include "platform/linux/CCImageLinux.h"

NS_CC_BEGIN

namespace {

const unsigned int kLargestSide = 65535;

// Takes over a decoded record; the image is left untouched on failure.
void adopt(tImageInfo& info, unsigned short& width, unsigned short& height, int& bits,
           unsigned char*& data)
{
    // Callers get here only once decoding has succeeded, so the old pixels can go. Clearing
    // info.data leaves the image as the buffer's one owner.
    delete[] data;
    data = info.data;
    info.data = nullptr;
    width = static_cast<unsigned short>(info.width);
    height = static_cast<unsigned short>(info.height);
    bits = static_cast<int>(info.bitsPerComponent);
}

// An empty regular file succeeds with no bytes; the caller has to refuse it.
bool readWholeFile(const char* path, std::vector<unsigned char>* bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
    {
        return false;
    }
    struct stat info;
    // Measuring the open handle, not the path, gives the size of the very file being read even if
    // the path is replaced meanwhile. Linux lets fopen open a directory for reading, so the type
    // is checked too.
    bool ok = ::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (ok)
    {
        bytes->resize(static_cast<size_t>(info.st_size));
        // A file that shrank after it was measured gives a short read and fails.
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

} // namespace

void CCImage::setMaxImageSide(unsigned int side)
{
    // 0 and anything above 65535 become 65535, while 4096 stays 4096. The casts of sizes to
    // unsigned short rely on this ceiling.
    m_uMaxImageSide = side == 0 || side > kLargestSide ? kLargestSide : side;
}

CCImage::CCImage()
    : m_nWidth(0)
    , m_nHeight(0)
    , m_nBitsPerComponent(0)
    , m_pData(nullptr)
    , m_bHasAlpha(false)
    , m_bPreMulti(false)
    , m_uMaxImageSide(kLargestSide)
{
}

CCImage::~CCImage()
{
    CC_SAFE_DELETE_ARRAY(m_pData);
}

bool CCImage::initWithImageFile(const char* strPath, EImageFormat eImgFmt)
{
    if (!strPath)
    {
        return false;
    }
    std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(strPath);
    if (!isFileExists(fullPath.c_str()) && fullPath.find("@2x") == std::string::npos)
    {
        const std::string::size_type dot = fullPath.rfind('.');
        if (dot != std::string::npos)
        {
            fullPath.insert(dot, "@2x");
        }
    }
    unsigned long size = 0;
    unsigned char* buffer = CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    // The length travels on as an int, hence the upper bound. The decoders do not keep the file
    // buffer, so it is freed on success and failure alike.
    const bool ok = buffer && size > 0 && size <= 0x7FFFFFFFul &&
                    initWithImageData(buffer, static_cast<int>(size), eImgFmt, 0, 0, 8);
    delete[] buffer;
    return ok;
}

bool CCImage::initWithImageFileThreadSafe(const char* fullpath, EImageFormat imageType)
{
    // Reads the path as given, without the file utilities: their lookups
    // write a cache that belongs to the main thread, and this runs on the
    // texture cache's loader thread too.
    std::vector<unsigned char> bytes;
    if (!fullpath || !readWholeFile(fullpath, &bytes) || bytes.empty() ||
        bytes.size() > 0x7FFFFFFFu)
    {
        return false;
    }
    return initWithImageData(bytes.data(), static_cast<int>(bytes.size()), imageType, 0, 0, 8);
}

bool CCImage::initWithImageData(void* pData, int nDataLen, EImageFormat eFmt,
                                int nWidth, int nHeight, int nBitsPerComponent)
{
    if (!pData || nDataLen <= 0)
    {
        return false;
    }
    if (eFmt == kFmtWebp)
    {
        return _initWithWebpData(pData, nDataLen);
    }
    if (eFmt == kFmtRawData)
    {
        return _initWithRawData(pData, nDataLen, nWidth, nHeight, nBitsPerComponent);
    }

    // JPEG data keeps straight colour so that its flags (alpha, not
    // premultiplied) stay true even when the bytes turn out to carry alpha.
    const bool premultiply = eFmt != kFmtJpg;
    // PNG, TIFF and unknown all take this route alike; the format argument only decides
    // premultiplication here. A failed decode returns before any member changes, so an earlier
    // picture survives.
    tImageInfo info;
    if (!ccDecodeImageData(pData, static_cast<size_t>(nDataLen), m_uMaxImageSide, premultiply, &info))
    {
        return false;
    }
    adopt(info, m_nWidth, m_nHeight, m_nBitsPerComponent, m_pData);
    m_bHasAlpha = true;
    m_bPreMulti = premultiply;
    return true;
}

bool CCImage::_initWithWebpData(void* pData, int nDataLen)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(pData);
    // The header check every decoding path makes: another format, a damaged
    // header, a picture over the limits or one its data could not fill is
    // refused before room is made for it. A few bytes may declare gigabytes;
    // libwebp would take them.
    int headerWidth = 0;
    int headerHeight = 0;
    ImageFileFormat format = IMAGE_FILE_NONE;
    const ImageHeaderResult header =
        ReadImageHeaderSize(bytes, static_cast<size_t>(nDataLen), &headerWidth, &headerHeight, &format);
    if (header != IMAGE_HEADER_SIZE || format != IMAGE_FILE_WEBP)
    {
        return false;
    }
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
    {
        return false;
    }
    if (WebPGetFeatures(bytes, static_cast<size_t>(nDataLen), &config.input) != VP8_STATUS_OK)
    {
        return false;
    }
    // The decoder's size must be the header's.
    const int width = config.input.width;
    const int height = config.input.height;
    // The buffer is sized from these numbers and the fields are 16-bit, so both sides must be
    // within the limit before the multiplication and the casts below.
    if (width != headerWidth || height != headerHeight ||
        static_cast<unsigned int>(width) > m_uMaxImageSide ||
        static_cast<unsigned int>(height) > m_uMaxImageSide)
    {
        return false;
    }

    // Four bytes per pixel without padding: 100 x 50 gives a stride of 400 and a buffer of 20000
    // bytes.
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t bufferSize = stride * static_cast<size_t>(height);
    unsigned char* pixels = new (std::nothrow) unsigned char[bufferSize];
    if (!pixels)
    {
        return false;
    }
    // Up to here a failure keeps the previous picture; from here on it is gone, even if decoding
    // fails.
    CC_SAFE_DELETE_ARRAY(m_pData);
    m_nBitsPerComponent = 8;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_bHasAlpha = true;
    // libwebp gives straight alpha, whatever an earlier decode left here.
    m_bPreMulti = false;
    m_pData = pixels;

    config.output.colorspace = MODE_RGBA;
    // libwebp writes straight into the image's own buffer and allocates no output of its own, so
    // there is no decoder buffer to free afterwards.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = m_pData;
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = bufferSize;
    if (WebPDecode(bytes, static_cast<size_t>(nDataLen), &config) != VP8_STATUS_OK)
    {
        // The size read from the features stays; only the pixels go.
        CC_SAFE_DELETE_ARRAY(m_pData);
        return false;
    }
    return true;
}

bool CCImage::_initWithRawData(void* pData, int nDataLen, int nWidth, int nHeight,
                               int nBitsPerComponent)
{
    if (nWidth <= 0 || nHeight <= 0 || nBitsPerComponent != 8 ||
        static_cast<unsigned int>(nWidth) > m_uMaxImageSide ||
        static_cast<unsigned int>(nHeight) > m_uMaxImageSide)
    {
        return false;
    }
    // Widened before multiplying: 65535 x 65535 x 4 is over 17 billion and would overflow an int.
    // A 2 x 2 picture needs 16 bytes; longer data is accepted and its tail ignored.
    const size_t bytes = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4;
    if (static_cast<size_t>(nDataLen) < bytes)
    {
        return false;
    }
    unsigned char* pixels = new (std::nothrow) unsigned char[bytes];
    if (!pixels)
    {
        return false;
    }
    // Copied before the old buffer is deleted, so the source may even be this image's own pixels.
    std::memcpy(pixels, pData, bytes);
    CC_SAFE_DELETE_ARRAY(m_pData);
    m_pData = pixels;
    m_nWidth = static_cast<unsigned short>(nWidth);
    m_nHeight = static_cast<unsigned short>(nHeight);
    m_nBitsPerComponent = nBitsPerComponent;
    m_bHasAlpha = true;
    m_bPreMulti = false;
    return true;
}

bool CCImage::initWithString(const char* pText, int nWidth, int nHeight, ETextAlign eAlignMask,
                             const char* pFontName, int nSize)
{
    // The renderer gets the same side limit as the decoders, and a failure leaves the current
    // picture in place.
    tImageInfo info;
    if (!ccRenderTextImage(pText, nWidth, nHeight, static_cast<int>(eAlignMask), pFontName, nSize,
                           m_uMaxImageSide, &info))
    {
        return false;
    }
    adopt(info, m_nWidth, m_nHeight, m_nBitsPerComponent, m_pData);
    m_bHasAlpha = true;
    m_bPreMulti = true;
    return true;
}

bool CCImage::saveToFile(const char* pszFilePath, bool bIsToRGB)
{
    CC_UNUSED_PARAM(pszFilePath);
    CC_UNUSED_PARAM(bIsToRGB);
    return false;
}

bool CCImage::isFileExists(const char* path)
{
    struct stat info;
    // A null path counts as absent. stat follows symbolic links, so a link whose target is gone is
    // absent too.
    return path && ::stat(path, &info) == 0 && (info.st_mode & S_IFMT) != 0;
}

NS_CC_END
