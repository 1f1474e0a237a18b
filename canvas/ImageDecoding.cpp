#include "ImageDecoding.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ImageResampler.h"
#include "ResourceLookup.h"
#include "platform/CCImage.h"
#include "platform/CCImageHeaderSize.h"

using namespace cocos2d;

namespace {

void reverseRows(unsigned char* buffer, int width, int height)
{
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> row(stride);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    {
        unsigned char* a = buffer + static_cast<size_t>(top) * stride;
        unsigned char* b = buffer + static_cast<size_t>(bottom) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

}  // namespace

int GetImageInfo(const char* path, bool fromResource, int* width, int* height, unsigned char* buffer,
                 int layoutFlag)
{
    // Both byte orders give R, G, B, A in memory here.
    (void)layoutFlag;
    if (!path || !width || !height)
    {
        return -1;
    }
    const std::string file = fromResource ? getFullPathForResource(path) : std::string(path);
    if (file.empty())
    {
        return -1;
    }

    long long wantWidth = 0;
    long long wantHeight = 0;
    if (buffer)
    {
        wantWidth = *width;
        wantHeight = std::llabs(static_cast<long long>(*height));
        if (wantWidth <= 0 || wantHeight <= 0 || wantHeight > 0x7FFFFFFF)
        {
            return -1;
        }
    }

    int headerWidth = 0;
    int headerHeight = 0;
    const ImageHeaderResult header = ReadImageFileHeaderSize(file.c_str(), &headerWidth, &headerHeight);
    // Only the formats the header rule takes are decoded, and a damaged
    // header or one declaring more than the data could fill is refused
    // before: some decoders make a large picture of garbage from a few
    // bytes, slowly, and a caller makes room for the size told here.
    if (header != IMAGE_HEADER_SIZE)
    {
        return -1;
    }
    if (!buffer)
    {
        *width = headerWidth;
        *height = headerHeight;
        return 0;
    }

    CCImage* image = new CCImage();
    const bool loaded = image->initWithImageFileThreadSafe(file.c_str(), CCImage::kFmtPng) &&
                        image->getData() && image->getWidth() > 0 && image->getHeight() > 0;
    if (!loaded)
    {
        image->release();
        return -1;
    }
    const int sw = image->getWidth();
    const int sh = image->getHeight();
    if (!buffer)
    {
        *width = sw;
        *height = sh;
        image->release();
        return 0;
    }

    const int dw = static_cast<int>(wantWidth);
    const int dh = static_cast<int>(wantHeight);
    ResampleRGBA(image->getData(), sw, sh, buffer, dw, dh);
    image->release();

    if (*height > 0)
    {
        reverseRows(buffer, dw, dh);
    }
    else
    {
        *height = dh;
    }
    return 0;
}
