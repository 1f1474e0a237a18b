#ifndef CC_IMAGE_HEADER_SIZE_H
#define CC_IMAGE_HEADER_SIZE_H
// The one rule every reader of an image file keeps, before a pixel is
// decoded: the file is one of the formats the application reads (PNG, JPEG,
// GIF, BMP, WebP or TIFF, told by their signatures, whatever the file's
// name), its header states a size within the decoders' limits, and its data
// could fill a picture of that size at the best compression its coding has.
// A file of another format is refused as one not read; a file of one of them
// that breaks the rest is refused as damaged: a few bytes must never become a
// picture of gigabytes.

#include <cstddef>

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

enum ImageHeaderResult {
    IMAGE_HEADER_SIZE = 1,      // one of the formats read, with its size; its data can fill it
    IMAGE_HEADER_UNKNOWN = 0,   // none of the formats read: refused, whatever its name
    IMAGE_HEADER_INVALID = -1,  // one of them, but damaged, cut short, of a size no decoder takes,
                                // or declaring far more pixels than its data could ever fill
};

// The formats read, as told by their signatures.
enum ImageFileFormat {
    IMAGE_FILE_NONE = 0,
    IMAGE_FILE_PNG,
    IMAGE_FILE_JPEG,
    IMAGE_FILE_GIF,
    IMAGE_FILE_BMP,
    IMAGE_FILE_WEBP,
    IMAGE_FILE_TIFF,
};

// Every format read, in the order the user is told them.
constexpr ImageFileFormat kImageFileFormatsRead[] = {IMAGE_FILE_PNG, IMAGE_FILE_JPEG, IMAGE_FILE_GIF,
                                                     IMAGE_FILE_BMP, IMAGE_FILE_WEBP, IMAGE_FILE_TIFF};

// The platform decoder's name of a format ("png", "jpeg", "gif", "bmp",
// "webp", "tiff"); "" for none.
const char* ImageFileFormatName(ImageFileFormat format);
// The name the user knows it by ("PNG", "JPEG", "GIF", "BMP", "WebP",
// "TIFF"); "" for none.
const char* ImageFileFormatTitle(ImageFileFormat format);

// Sizes above these are refused, as the image decoder refuses them: sides
// above 65535, and pictures above its allocation limit of 2048 MiB of RGBA.
const int kImageHeaderMaxSide = 65535;
const long long kImageHeaderMaxBytes = 2048LL * 1024 * 1024;

// Whether a picture of this size is within those limits.
bool ImageSizeAllowed(long long width, long long height);

// Width and height are written only with IMAGE_HEADER_SIZE; format, when
// given, is the format the signature tells (IMAGE_FILE_NONE for none), also
// when the file is refused.
// From the whole of an image file's bytes.
ImageHeaderResult ReadImageHeaderSize(const unsigned char* data, size_t length, int* width, int* height,
                                      ImageFileFormat* format = nullptr);
// From a file; IMAGE_HEADER_INVALID when it cannot be read at all (a pipe
// among them: the rule needs the file's length).
ImageHeaderResult ReadImageFileHeaderSize(const char* path, int* width, int* height,
                                          ImageFileFormat* format = nullptr);
// The same from an open file, read where it is without moving its offset.
ImageHeaderResult ReadOpenImageFileHeaderSize(int fd, int* width, int* height, ImageFileFormat* format = nullptr);

NS_CC_END

#endif // CC_IMAGE_HEADER_SIZE_H
