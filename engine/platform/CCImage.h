#ifndef CC_IMAGE_H
#define CC_IMAGE_H

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// A decoded bitmap: width, height and a pixel buffer, top row first, rows
// without padding. Decoded images always hold four bytes per pixel (R, G, B,
// A in byte order); text bitmaps and raw pixels do too.
class CC_DLL CCImage : public CCObject
{
public:
    CCImage();
    ~CCImage();

    // Kind of data handed to the decoder. Only kFmtWebp picks another
    // decoder; kFmtJpg changes the flags; kFmtRawData takes RGBA pixels over.
    typedef enum
    {
        kFmtJpg = 0,
        kFmtPng,
        kFmtTiff,
        kFmtWebp,
        kFmtRawData,
        kFmtUnKnown
    } EImageFormat;

    // (vertical << 4) | horizontal; horizontal 1 left, 2 right, 3 centre,
    // vertical 1 top, 2 bottom, 3 centre.
    typedef enum
    {
        kAlignCenter      = 0x33,
        kAlignTop         = 0x13,
        kAlignTopRight    = 0x12,
        kAlignRight       = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom      = 0x23,
        kAlignBottomLeft  = 0x21,
        kAlignLeft        = 0x31,
        kAlignTopLeft     = 0x11,
    } ETextAlign;

    // The largest side this image's decoders accept. Larger images are
    // refused from their header, before any pixel is decoded. Never above
    // 65535 (the width and height fields are 16-bit), the default. The
    // texture cache lowers it to the GL's texture limit.
    void setMaxImageSide(unsigned int side);
    unsigned int getMaxImageSide() const { return m_uMaxImageSide; }

    bool initWithImageFile(const char* strPath, EImageFormat imageType = kFmtPng);
    bool initWithImageFileThreadSafe(const char* fullpath, EImageFormat imageType = kFmtPng);

    // nWidth, nHeight and nBitsPerComponent describe raw pixels
    // (kFmtRawData: nWidth x nHeight x 4 bytes); the decoders read the
    // size from the data itself.
    bool initWithImageData(void* pData,
                           int nDataLen,
                           EImageFormat eFmt = kFmtUnKnown,
                           int nWidth = 0,
                           int nHeight = 0,
                           int nBitsPerComponent = 8);

    // Renders UTF-8 text in white into a new premultiplied RGBA bitmap.
    // nWidth/nHeight give the box (0 lets the text decide); nSize is the
    // font's pixel size.
    bool initWithString(const char* pText,
                        int nWidth = 0,
                        int nHeight = 0,
                        ETextAlign eAlignMask = kAlignCenter,
                        const char* pFontName = 0,
                        int nSize = 0);

    unsigned char* getData() { return m_pData; }
    int getDataLen() { return m_nWidth * m_nHeight; }
    bool hasAlpha() { return m_bHasAlpha; }
    bool isPremultipliedAlpha() { return m_bPreMulti; }

    // Encoding is not offered: always false.
    bool saveToFile(const char* pszFilePath, bool bIsToRGB = true);

    CC_SYNTHESIZE_READONLY(unsigned short, m_nWidth, Width);
    CC_SYNTHESIZE_READONLY(unsigned short, m_nHeight, Height);
    CC_SYNTHESIZE_READONLY(int, m_nBitsPerComponent, BitsPerComponent);

    static bool isFileExists(const char* path);

protected:
    bool _initWithWebpData(void* pData, int nDataLen);
    bool _initWithRawData(void* pData, int nDataLen, int nWidth, int nHeight, int nBitsPerComponent);

    unsigned char* m_pData;
    bool m_bHasAlpha;
    bool m_bPreMulti;
    unsigned int m_uMaxImageSide;

private:
    // Images are neither copied nor assigned.
    CCImage(const CCImage& rImg);
    CCImage& operator=(const CCImage&);
};

NS_CC_END

#endif // CC_IMAGE_H
