// Photos through the decoders: the header rule, the engine's image decoding
// (the platform's readers and WebP) and the canvas's decode and resample
// into a small buffer. Nothing the rule refuses (another format, a damaged
// header, more pixels than the data could fill) is ever decoded, and where
// the decoder reads the image, its size is the header's: the size query
// answers from the header alone.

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

    // Every decoding path, the platform's readers and WebP's, refuses what
    // the rule refuses before decoding; the decoded image has the header's size.
    for (CCImage::EImageFormat kind : {CCImage::kFmtUnKnown, CCImage::kFmtWebp})
    {
        CCImage* image = new CCImage();
        const bool decoded = image->initWithImageData(const_cast<uint8_t*>(data), static_cast<int>(size), kind);
        if (decoded && header != IMAGE_HEADER_SIZE) velmora::fuzz::Fail("an image the header rule refuses was decoded");
        if (decoded && (image->getWidth() != headerWidth || image->getHeight() != headerHeight))
        {
            velmora::fuzz::Fail("the header's size is not the decoded image's");
        }
        image->release();
    }

    const std::string path = velmora::fuzz::WriteInput("fuzz.image", data, size);
    int width = 0;
    int height = 0;
    if (GetImageInfo(path.c_str(), false, &width, &height, nullptr, 1) == 0 &&
        (header != IMAGE_HEADER_SIZE || width != headerWidth || height != headerHeight))
    {
        velmora::fuzz::Fail("the size query answers other than the header rule");
    }
    std::vector<unsigned char> pixels(23 * 17 * 4);
    width = 23;
    height = -17;
    if (GetImageInfo(path.c_str(), false, &width, &height, pixels.data(), 1) == 0)
    {
        if (header != IMAGE_HEADER_SIZE) velmora::fuzz::Fail("an image the header rule refuses was resampled");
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
