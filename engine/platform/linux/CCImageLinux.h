#ifndef CC_IMAGE_LINUX_H
#define CC_IMAGE_LINUX_H

#include <cstddef>

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// What the platform routines hand back to CCImage. The buffer is owned by
// the record's receiver (array delete) and always holds width x height x 4
// bytes, R, G, B, A in byte order, top row first, rows without padding.
struct tImageInfo
{
    unsigned int height = 0;
    unsigned int width = 0;
    unsigned int bitsPerComponent = 0;
    bool hasAlpha = false;
    bool isPremultipliedAlpha = false;
    unsigned char* data = nullptr;
};

// Decodes the formats the header rule takes (CCImageHeaderSize.h), by their
// content; anything else, a damaged header, or a picture its data could not
// fill is refused before decoding, as is a side over maxSide. Colour is
// premultiplied by alpha when asked; opaque images carry alpha 255.
// Safe on any thread.
bool ccDecodeImageData(const void* data, size_t length, unsigned int maxSide,
                       bool premultiply, tImageInfo* info);

// Renders UTF-8 text in white into a premultiplied RGBA bitmap (see
// CCImage::initWithString). Needs the GUI application object; fails
// without it. Main thread only.
bool ccRenderTextImage(const char* text, int boxWidth, int boxHeight, int align,
                       const char* fontName, int fontSize, unsigned int maxSide,
                       tImageInfo* info);

NS_CC_END

#endif // CC_IMAGE_LINUX_H
