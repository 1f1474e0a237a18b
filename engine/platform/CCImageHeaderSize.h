#ifndef CC_IMAGE_HEADER_SIZE_H
#define CC_IMAGE_HEADER_SIZE_H
// The pixel size of an image read from its header alone, for the formats
// whose header states it plainly: PNG, JPEG, GIF, BMP, WebP and TIFF. Other
// formats are left to a full decode. Every decoding path checks it before a
// pixel is decoded.

#include <cstddef>

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

enum ImageHeaderResult {
    IMAGE_HEADER_SIZE = 1,      // width and height were read
    IMAGE_HEADER_UNKNOWN = 0,   // not one of the formats above: decode to learn the size
    IMAGE_HEADER_INVALID = -1,  // one of them, but damaged, cut short or of a size no decoder takes
};

// Sizes above these are refused, as the image decoder refuses them: sides
// above 65535, and pictures above its allocation limit of 2048 MiB of RGBA.
const int kImageHeaderMaxSide = 65535;
const long long kImageHeaderMaxBytes = 2048LL * 1024 * 1024;

// Whether a picture of this size is within those limits.
bool ImageSizeAllowed(long long width, long long height);

// From the first `length` bytes of an image file.
ImageHeaderResult ReadImageHeaderSize(const unsigned char* data, size_t length, int* width, int* height);
// From a file; IMAGE_HEADER_INVALID when it cannot be read at all.
ImageHeaderResult ReadImageFileHeaderSize(const char* path, int* width, int* height);

NS_CC_END

#endif // CC_IMAGE_HEADER_SIZE_H
