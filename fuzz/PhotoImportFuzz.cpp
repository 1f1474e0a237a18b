// Photos through the workspace's import: the header probe, the one read and
// decode with orientation, the reduction to the working size and the pixels
// the layers and the matting take. What the probe refuses the load refuses
// too, nothing the header rule refuses is probed or loaded, a file is told
// another format exactly when the rule knows none of its formats, and a
// loaded photo is within the decoder's limits.

#include <QGuiApplication>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "PhotoImport.h"
#include "platform/CCImageHeaderSize.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QGuiApplication* s_application = new QGuiApplication(*argc, *argv);
    (void)s_application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmora::fuzz;
    const QString path = QString::fromStdString(WriteInput("photo", data, size));
    int headerWidth = 0;
    int headerHeight = 0;
    const cocos2d::ImageHeaderResult header = cocos2d::ReadImageHeaderSize(data, size, &headerWidth, &headerHeight);
    const bool ruled = header == cocos2d::IMAGE_HEADER_SIZE;
    const bool otherFormat = header == cocos2d::IMAGE_HEADER_UNKNOWN && size > 0;
    const PhotoInfo info = probePhoto(path);
    if (info.error == kPhotoOk && !ruled) Fail("a photo the header rule refuses is probed");
    if ((info.error == kPhotoOtherFormat) != otherFormat) Fail("the probe tells another format falsely");
    // Photos within the limits but over 16 million pixels decode for longer
    // than the harness's time-out under the sanitizers: probed only.
    if (info.error == kPhotoOk && static_cast<long long>(info.width) * info.height > 16000000) return 0;
    const LoadedPhoto photo = loadPhoto(path);
    if (info.error == kPhotoTooLarge && photo.error == kPhotoOk) Fail("a photo the probe refuses as too large loads");
    if ((photo.error == kPhotoOtherFormat) != (otherFormat && photo.error != kPhotoIsDocument))
        Fail("the load tells another format falsely");
    if (photo.error != kPhotoOk) return 0;
    if (!ruled) Fail("a photo the header rule refuses loads");
    if (photo.image.isNull()) Fail("a loaded photo has no picture");
    if (photo.image.width() > 65535 || photo.image.height() > 65535) Fail("a loaded photo is over the limits");
    int w = photo.image.width();
    int h = photo.image.height();
    resetImageSize(w, h);
    std::vector<unsigned char> rgba;
    if (photoPixels(photo.image, w, h, rgba) == kPhotoOk && rgba.size() != static_cast<size_t>(w) * h * 4)
        Fail("the working pixels are not the working size");
    return 0;
}
