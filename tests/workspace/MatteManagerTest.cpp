/*
 * Checks which matting object MatteManager picks, which buffers it refuses and what it sends
 * through its callbacks. The callbacks record what arrives in globals, and the fixture's tests
 * start with an 80 x 60 photo already loaded. For a full-size result the order of calls matters:
 * the working-size matte first, then the full-size objects, the big photo and the composing from
 * the working alpha and background. Later tests compare that result with FullSizeCutOut pixel by
 * pixel and send stops while another thread makes and deletes objects.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "FullSizeCutOut.h"
#include "KNNMatting.h"
#include "MatteManager.h"
#include "SharedMatting.h"

namespace {

// The callbacks take no context argument, so what they saw is kept in globals.
int g_results = 0;
int g_lastResultWidth = 0;
int g_masks = 0;

// Counts calls, not pictures: a null image still adds one and records a width of 0.
void onResult(IplImage* image) {
    ++g_results;
    g_lastResultWidth = image ? image->width : 0;
}
// The receiver owns the mask and releases it with free, so the sender has to allocate it with
// malloc or its kin.
void onMask(const char* data, int, int) {
    ++g_masks;
    std::free(const_cast<char*>(data));
}

MattingCallbacks callbacks() {
    MattingCallbacks cb;
    cb.result = onResult;
    cb.trimapMask = onMask;
    return cb;
}

// A premultiplied, opaque photo: a light square on a dark ground.
std::vector<unsigned char> photo(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            const bool inside = x > w / 4 && x < 3 * w / 4 && y > h / 4 && y < 3 * h / 4;
            p[0] = inside ? 230 : 20;
            p[1] = inside ? 200 : 40;
            p[2] = inside ? 60 : 30;
            p[3] = 255;
        }
    return rgba;
}

// Nested rectangles over the photo's square. For 80 x 60, columns 20 to 59 of rows 15 to 44 get
// 128, then columns 30 to 49 of rows 22 to 36 are overwritten with 255, so the larger rectangle
// must be filled first. The rest stays 0.
std::vector<unsigned char> trimap(int w, int h) {
    std::vector<unsigned char> t(static_cast<size_t>(w) * h, 0);
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x) t[static_cast<size_t>(y) * w + x] = 128;
    for (int y = 3 * h / 8; y < 5 * h / 8; ++y)
        for (int x = 3 * w / 8; x < 5 * w / 8; ++x) t[static_cast<size_t>(y) * w + x] = 255;
    return t;
}

class MatteManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last width is not reset, so it tells something only once a result has been counted.
        g_results = g_masks = 0;
        manager.createMattingInstances(callbacks());
        pixels = photo(80, 60);
        ASSERT_EQ(manager.loadImageBuffer(pixels.data(), 80, 60), 0);
    }
    MatteManager manager;
    std::vector<unsigned char> pixels;
};

}  // namespace

TEST(MatteManagerUnpremultiply, DividesByAlphaAndKeepsTransparentPixels) {
    std::vector<unsigned char> rgba = {100, 50, 20, 128, 0, 0, 0, 0, 255, 255, 255, 255};
    unpremultiplyBitmap(rgba.data(), 3, 1);
    // The division truncates: 100 * 255 / 128 is 199.2 and gives 199, 50 gives 99 (from 99.6) and
    // 20 gives 39 (from 39.8).
    EXPECT_EQ(rgba, (std::vector<unsigned char>{199, 99, 39, 128, 0, 0, 0, 0, 255, 255, 255, 255}));
}

TEST(MatteManagerUnpremultiply, ClampsAColourAboveItsAlpha) {
    std::vector<unsigned char> rgba = {200, 10, 0, 100};
    unpremultiplyBitmap(rgba.data(), 1, 1);
    // 200 * 255 / 100 is 510, which would wrap in a byte if it were not held at 255.
    EXPECT_EQ(rgba[0], 255);
}

TEST(MatteManagerSelection, PicksKnnForOneAndSharedForEverythingElse) {
    MatteManager manager;
    manager.createMattingInstances(callbacks());
    for (int algorithm : {0, 2, -1}) {
        EXPECT_NE(dynamic_cast<SharedMatting*>(manager.getMattingInstance(algorithm)), nullptr);
        EXPECT_NE(dynamic_cast<SharedMatting*>(manager.getMattingLowResolutionInstance(algorithm)), nullptr);
    }
    EXPECT_NE(dynamic_cast<KNNMatting*>(manager.getMattingInstance(1)), nullptr);
    // The full-size object is already there, without a call to createHighMattingInstances.
    EXPECT_NE(dynamic_cast<KNNMatting*>(manager.getMattingHighResolutionInstance(1)), nullptr);
    manager.destroyHighMattingInstances();
    EXPECT_EQ(manager.getMattingHighResolutionInstance(0), nullptr);
    manager.stopMatting(true);  // without full-size objects: the four others
    manager.stopMatting(false);
}

TEST(MatteManagerSelection, LoadingWithoutObjectsFails) {
    MatteManager manager;
    std::vector<unsigned char> pixels = photo(8, 8);
    EXPECT_EQ(manager.loadImageBuffer(pixels.data(), 8, 8), -1);
    EXPECT_EQ(manager.loadOriginalImageBuffer(pixels.data(), 8, 8), -1);
}

TEST_F(MatteManagerTest, CutSendsTheLowResolutionResultAndTheMask) {
    std::vector<unsigned char> labels(80 * 60, 3);
    // The rectangle is given in fractions on purpose of the call's floating arguments, while the
    // labels hold one byte for each pixel of the 80 x 60 working picture.
    EXPECT_EQ(manager.cutWithScibbleInRect(20.9, 15.2, 40.7, 30.1, labels.data(), 80, 60, 2), 0);
    EXPECT_EQ(g_results, 1);
    EXPECT_EQ(g_masks, 1);
    // The real buffer size is checked: a wrong one is refused.
    EXPECT_EQ(manager.cutWithScibbleInRect(20, 15, 40, 30, labels.data(), 40, 30, 2), -1);
}

TEST_F(MatteManagerTest, SharedMattingProducesAResultAtTheWorkingSize) {
    std::vector<unsigned char> t = trimap(80, 60);
    manager.dealMattingWithTrimp(t.data(), 80, 60, false);
    EXPECT_EQ(g_results, 1);
    EXPECT_EQ(g_lastResultWidth, 80);
}

TEST_F(MatteManagerTest, KnnWithoutALowResolutionBackgroundProducesNothing) {
    manager.setMatteAlgorithm(1);
    std::vector<unsigned char> t = trimap(80, 60);
    manager.dealMattingWithTrimp(t.data(), 80, 60, false);
    EXPECT_EQ(g_results, 0);
}

// The getters hand out shared matting for 2 and -1, but the matting call has no such fallback for
// 7: it sends nothing. Cutting does not depend on the algorithm number.
TEST_F(MatteManagerTest, AnUnknownAlgorithmMattesNothingButStillCuts) {
    manager.setMatteAlgorithm(7);
    std::vector<unsigned char> t = trimap(80, 60);
    manager.dealMattingWithTrimp(t.data(), 80, 60, true);
    EXPECT_EQ(g_results, 0);
    std::vector<unsigned char> labels(80 * 60, 3);
    EXPECT_EQ(manager.cutWithScibbleInRect(20, 15, 40, 30, labels.data(), 80, 60, 2), 0);
    EXPECT_EQ(g_results, 1);
}

TEST_F(MatteManagerTest, FullSizeResultComesFromTheWorkingAlphaAndBackground) {
    std::vector<unsigned char> t = trimap(80, 60);
    manager.dealMattingWithTrimp(t.data(), 80, 60, false);
    ASSERT_EQ(g_results, 1);
    // The objects have to exist before the big photo is loaded, since loading without objects
    // returns -1.
    manager.createHighMattingInstances(callbacks());
    std::vector<unsigned char> big = photo(160, 120);
    ASSERT_EQ(manager.loadOriginalImageBuffer(big.data(), 160, 120), 0);
    EXPECT_EQ(manager.dealMattingOriginalWithAlphaAndBackground(), 0);
    EXPECT_EQ(g_results, 2);
    EXPECT_EQ(g_lastResultWidth, 160);
}

namespace {

cv::Mat g_fullSizeResult;
// cvarrToMat only wraps the image's own memory, so the clone is what lets the pixels be read after
// the callback returns.
void keepResult(IplImage* image) { g_fullSizeResult = cv::cvarrToMat(image).clone(); }

}  // namespace

// The save's band-by-band cut-out gives what the full-size matting object
// composes from the same working alpha and background.
TEST_F(MatteManagerTest, TheBandwiseFullSizeCutOutMatchesTheFullSizeObjects) {
    std::vector<unsigned char> t = trimap(80, 60);
    manager.dealMattingWithTrimp(t.data(), 80, 60, false);
    MattingCallbacks cb;
    // Only the full-size objects get this callback. The working-size result above went to
    // onResult, so it cannot be mistaken for the full-size one.
    cb.result = keepResult;
    manager.createHighMattingInstances(cb);
    // A premultiplied photo with soft colours, bottom row first as loaders take it.
    const int W = 200, H = 150;
    std::vector<unsigned char> big(size_t(W) * H * 4);
    QImage photo(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The colours vary along both axes, so a shifted or flipped row shows up as a
            // difference. Red reaches 239 and green 169, so nothing overflows a byte.
            const QRgb c = qRgb(40 + x, 20 + y, (x * y) % 200);
            photo.setPixel(x, y, c);
            unsigned char* p = &big[(size_t(H - 1 - y) * W + x) * 4];
            p[0] = uchar(qRed(c)), p[1] = uchar(qGreen(c)), p[2] = uchar(qBlue(c)), p[3] = 255;
        }
    ASSERT_EQ(manager.loadOriginalImageBuffer(big.data(), W, H), 0);
    ASSERT_EQ(manager.dealMattingOriginalWithAlphaAndBackground(), 0);
    ASSERT_EQ(g_fullSizeResult.size(), cv::Size(W, H));

    cv::Mat alpha, background;
    ASSERT_TRUE(manager.copyWorkingMatte(alpha, background));
    const FullSizeCutOut cutOut(QString(), QSize(W, H), alpha, background);
    QImage made(W, H, QImage::Format_ARGB32_Premultiplied);
    // In two bands, the second from the photo's rows it needs alone.
    cutOut.makeRows(photo, 0, 0, 61, made.bits(), made.bytesPerLine());
    // The copy's row 0 is the photo's row 61, which the call has to be told. The bands cover rows
    // 0 to 60 and 61 to 149, and each writes from its own first row of the output.
    cutOut.makeRows(photo.copy(0, 61, W, H - 61), 61, 61, H, made.scanLine(61), made.bytesPerLine());
    int partial = 0, worst = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // For this format pixel() returns the stored premultiplied values, so both sides are
            // compared premultiplied, top row first and red first.
            const QRgb m = made.pixel(x, y);
            const uchar* r = g_fullSizeResult.ptr<uchar>(y) + x * 4;
            const int d[4] = {qRed(m) - r[0], qGreen(m) - r[1], qBlue(m) - r[2], qAlpha(m) - r[3]};
            for (int v : d) worst = std::max(worst, std::abs(v));
            partial += r[3] > 0 && r[3] < 255;
        }
    EXPECT_GT(partial, 100);  // the matte's soft edge is in the comparison
    // Each channel may differ by up to 3 levels of 255.
    EXPECT_LE(worst, 3);
}

// Stops come from the main thread while the worker makes and deletes the
// full-size objects and the algorithm changes: no stop reaches a deleted
// object (the sanitizer builds check).
TEST(MatteManagerThreads, StopsFromAnotherThreadNeverReachADeletedObject) {
    MatteManager manager;
    manager.createMattingInstances(callbacks());
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            manager.createHighMattingInstances(callbacks());
            // The pointer is dropped at once: the call is here to read the algorithm and the
            // objects while the other thread changes the one and stops the other.
            manager.getMattingHighResolutionInstance(manager.getCurMatteAlgorithm());
            manager.destroyHighMattingInstances();
        }
        done = true;
    });
    int stops = 0;
    while (!done) {
        manager.stopMatting(true);
        // Alternates between 1 and 0, so the stops meet both algorithms.
        manager.setMatteAlgorithm(++stops % 2);
    }
    // The worker uses the manager and the flag by reference, so it must end before they go out of
    // scope.
    worker.join();
    // Fails if the worker finished before a single stop was sent, as the run would then have
    // tested nothing.
    EXPECT_GT(stops, 0);
}
