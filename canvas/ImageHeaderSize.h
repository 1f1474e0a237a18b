#pragma once
// The pixel size of an image read from its header alone, for the formats
// whose header states it plainly: PNG, JPEG, GIF, BMP, WebP and TIFF. Other
// formats are left to a full decode.

#include <cstddef>

enum ImageHeaderResult {
    IMAGE_HEADER_SIZE = 1,      // width and height were read
    IMAGE_HEADER_UNKNOWN = 0,   // not one of the formats above: decode to learn the size
    IMAGE_HEADER_INVALID = -1,  // one of them, but damaged, cut short or of a size no decoder takes
};

// Sides above this are refused, as the image decoder refuses them.
const int kImageHeaderMaxSide = 65535;

// From the first `length` bytes of an image file.
ImageHeaderResult ReadImageHeaderSize(const unsigned char* data, size_t length, int* width, int* height);
// From a file; IMAGE_HEADER_INVALID when it cannot be read at all.
ImageHeaderResult ReadImageFileHeaderSize(const char* path, int* width, int* height);
