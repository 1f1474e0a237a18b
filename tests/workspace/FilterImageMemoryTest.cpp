#include "CIImageMemory.h"
#include "CIRender.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageMemory, LargeBuffersAreReusedUntilTrimmed) {
    trimImageMemory();
    size_t capacity = 0;
    void* first = acquireImageBuffer(size_t(20) << 20, &capacity);
    ASSERT_NE(first, nullptr);
    EXPECT_GE(capacity, size_t(20) << 20);
    static_cast<char*>(first)[capacity - 1] = 1;  // all of it is usable
    releaseImageBuffer(first, capacity);
    EXPECT_EQ(pooledImageMemory(), capacity);

    // A buffer of about the same size comes back; a much smaller one does not.
    size_t small = 0;
    void* other = acquireImageBuffer(size_t(8) << 20, &small);
    EXPECT_NE(other, first);
    size_t again = 0;
    void* reused = acquireImageBuffer((size_t(20) << 20) - 4096, &again);
    EXPECT_EQ(reused, first);
    EXPECT_EQ(again, capacity);
    releaseImageBuffer(reused, again);
    releaseImageBuffer(other, small);
    trimImageMemory();
    EXPECT_EQ(pooledImageMemory(), 0u);
}

TEST(ImageMemory, PooledImagesAndMatsGiveTheirMemoryBack) {
    trimImageMemory();
    {
        QImage image = newPooledImage(QSize(2000, 1000), QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(image.isNull());
        image.fill(Qt::red);
        QImage copy = image;  // shared, still one buffer
        EXPECT_EQ(copy.pixelColor(1999, 999), QColor(Qt::red));
        cv::Mat m = newFloatImage(1000, 1000);
        m.setTo(cv::Scalar::all(0.5));
        EXPECT_EQ(pooledImageMemory(), 0u);
    }
    EXPECT_GE(pooledImageMemory(), size_t(2000) * 1000 * 4 + size_t(1000) * 1000 * 16);
    trimImageMemory();
}

}  // namespace
