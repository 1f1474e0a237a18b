#include "CIImageMemory.h"
#include "CIRender.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <vector>

namespace {

// How many of the buffer's pages are present.
size_t presentPages(void* buffer, size_t bytes, size_t* pages) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> present((bytes + page - 1) / page);
    EXPECT_EQ(mincore(buffer, bytes, present.data()), 0);
    *pages = present.size();
    size_t n = 0;
    for (unsigned char p : present)
        n += p & 1;
    return n;
}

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

// Fresh memory comes present, all of it, unless the caller stops meanwhile:
// the pages then come on first touch. Memory that cannot be had is reported.
TEST(ImageMemory, FreshBuffersComePresentUnlessStopped) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "not stopped");
        trimImageMemory();
        const std::atomic<bool> stop{stopped};
        size_t capacity = 0;
        void* buffer = acquireImageBuffer((size_t(40) << 20) + 12345, &capacity, &stop);
        ASSERT_NE(buffer, nullptr);
        size_t pages = 0;
        const size_t present = presentPages(buffer, capacity, &pages);
        EXPECT_EQ(present, stopped ? 0u : pages);
        static_cast<char*>(buffer)[capacity - 1] = 1;  // usable all the same
        releaseImageBuffer(buffer, capacity);
    }
    trimImageMemory();
    size_t capacity = 0;
    EXPECT_THROW(acquireImageBuffer(size_t(1) << 60, &capacity), std::bad_alloc);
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
