// Photos through the decoders: the header size reader, the engine's image
// decoding (the platform's readers and WebP) and the canvas's decode and
// resample into a small buffer. A damaged header is never decoded, and where
// the header reader gives a size and the decoder reads the image, both must
// agree: the size query answers from the header alone.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ImageDecoding.h"
#include "platform/CCImage.h"
#include "platform/CCImageHeaderSize.h"

using namespace cocos2d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int headerWidth = 0;
    int headerHeight = 0;
    const ImageHeaderResult header = ReadImageHeaderSize(data, size, &headerWidth, &headerHeight);
    // A few bytes may declare a picture of hundreds of megabytes that the
    // decoders accept and fill for minutes under the sanitizers: slow by
    // nature, not a fault. The refusals above the limits are tested apart.
    constexpr long long kLargestDecoded = 64LL << 20;
    if (header == IMAGE_HEADER_SIZE && static_cast<long long>(headerWidth) * headerHeight > kLargestDecoded) return 0;

    // Every decoding path, the platform's readers and WebP's, refuses a
    // damaged header before decoding; where the header gives a size, the
    // decoded image has it.
    for (CCImage::EImageFormat kind : {CCImage::kFmtUnKnown, CCImage::kFmtWebp})
    {
        CCImage* image = new CCImage();
        const bool decoded = image->initWithImageData(const_cast<uint8_t*>(data), static_cast<int>(size), kind);
        if (decoded && header == IMAGE_HEADER_INVALID) velmora::fuzz::Fail("an image with a damaged header was decoded");
        if (decoded && header == IMAGE_HEADER_SIZE &&
            (image->getWidth() != headerWidth || image->getHeight() != headerHeight))
        {
            velmora::fuzz::Fail("the header's size is not the decoded image's");
        }
        image->release();
    }

    const std::string path = velmora::fuzz::WriteInput("fuzz.image", data, size);
    int width = 0;
    int height = 0;
    GetImageInfo(path.c_str(), false, &width, &height, nullptr, 1);
    std::vector<unsigned char> pixels(23 * 17 * 4);
    width = 23;
    height = -17;
    if (GetImageInfo(path.c_str(), false, &width, &height, pixels.data(), 1) == 0)
    {
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            for (int c = 0; c < 3; ++c)
            {
                if (pixels[i + c] > pixels[i + 3]) velmora::fuzz::Fail("a decoded pixel is not premultiplied");
            }
        }
    }
    return 0;
}
