/*
 * Drives the matting class through ProbeMatting, which gives the tests access to its working
 * image, alpha, trimap and kept source photo. Most cases load a synthetic photo, write the alpha
 * and sometimes the foreground by hand, call matteImage and inspect the composite stored in
 * CallbackLog, so compositing is judged without a solver. CallbackLog is shared by the tests and
 * by the instances inside one test, hence the resets. The remaining tests check size fitting,
 * failed loads, the stop flag, foreground estimation, alpha smoothing and the two free functions
 * for colour bins and edge variance.
 */
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "MattingProbe.h"
#include "ScratchHome.h"
#include "VirtualMatting.h"

using mattingtest::CallbackLog;
using mattingtest::ProbeMatting;
using mattingtest::rgbaBuffer;

namespace {

// CallbackLog is reached through static calls and outlives a test body. Without the reset before
// each test, result counts would include composites from earlier tests.
class VirtualMattingTest : public ::testing::Test {
protected:
    void SetUp() override { CallbackLog::reset(); }
};

// A photo whose every row has its own colour, so flips are visible.
cv::Mat rowCodedPhoto(int width, int height)
{
    cv::Mat photo(height, width, CV_8UC4);
    // Both varying channels repeat after 256 rows, so compared rows must not lie a multiple of 256
    // apart. Row 479 gets 223 and 25, row 0 gets 0 and 0. Pixels within a row are equal, so only a
    // vertical flip shows, not a horizontal one.
    for (int y = 0; y < height; ++y)
        photo.row(y).setTo(cv::Scalar(y % 256, (y * 7) % 256, 100, 255));
    return photo;
}

// A working-size instance over a uniform photo with a uniform alpha.
void loadUniform(ProbeMatting& m, int width, int height, cv::Scalar rgba)
{
    cv::Mat photo(height, width, CV_8UC4, rgba);
    std::vector<unsigned char> buffer = rgbaBuffer(photo);
    // ASSERT_EQ needs a function returning void, and a failure here leaves only this helper, not
    // the calling test. The uniform colour makes the flip during loading irrelevant to the
    // callers' expected pixels.
    ASSERT_EQ(0, m.loadImageWithBuffer(buffer.data(), width, height, 4));
}

TEST(ResetImageSize, FitsIntoTheBoxWithoutEnlargingOrCollapsing)
{
    // The long side of the box follows the long side of the photo, so portrait photos are fitted
    // into 240 x 320. The derived side is cut, not rounded: 1472 x 981 gives 981 x 320 / 1472 =
    // 213.3, hence 213, and 900 x 1000 gives 1000 x 240 / 900 = 266.7, hence 266. For 2000 x 5 the
    // result would be 0.8, which is raised to 1.
    struct Case {
        int w, h, boxLong, boxShort, ew, eh;
    } cases[] = {
        {640, 480, 320, 240, 320, 240},   // ratio equal to the box: height branch
        {1000, 500, 320, 240, 320, 160},
        {500, 500, 320, 240, 240, 240},
        {480, 640, 320, 240, 240, 320},
        {300, 230, 320, 240, 300, 230},   // never enlarged
        {1472, 981, 320, 240, 320, 213},
        {1000, 2000, 320, 240, 160, 320},
        {900, 1000, 320, 240, 240, 266},  // portrait limited by its width
        {2000, 5, 320, 240, 320, 1},      // the short side never becomes 0
        {5, 2000, 320, 240, 1, 320},
        {1200, 900, 600, 600, 600, 450},
    };
    for (const Case& c : cases) {
        // resetImageSize overwrites its first two arguments, so it works on copies and the case
        // keeps the input size for the failure message.
        int w = c.w;
        int h = c.h;
        VirtualMatting::resetImageSize(w, h, c.boxLong, c.boxShort);
        EXPECT_EQ(c.ew, w) << c.w << " x " << c.h;
        EXPECT_EQ(c.eh, h) << c.w << " x " << c.h;
    }
}

TEST_F(VirtualMattingTest, ReducedLoadKeepsTheFlippedPhotoAndWorksOnAFittedCopy)
{
    // The three cases are an exact fit, a photo small enough to stay as it is, and a portrait
    // limited by its height: 300 x 320 / 700 = 137.1, hence 137.
    struct Case {
        int w, h, ww, wh;
    } cases[] = {{640, 480, 320, 240}, {200, 100, 200, 100}, {300, 700, 137, 320}};
    for (const Case& c : cases) {
        ProbeMatting m;
        cv::Mat photo = rowCodedPhoto(c.w, c.h);
        std::vector<unsigned char> buffer = rgbaBuffer(photo);
        ASSERT_EQ(0, m.loadSmallImageWithBuffer(buffer.data(), c.w, c.h, 4));
        EXPECT_EQ(cv::Size(c.w, c.h), m.source().size());
        EXPECT_EQ(cv::Size(c.ww, c.wh), m.image().size());
        EXPECT_EQ(4, m.image().channels());
        // Alpha, foreground and bins must have the size of the reduced image, not that of the kept
        // photo, since they describe the same pixels.
        EXPECT_EQ(m.image().size(), m.alpha().size());
        EXPECT_EQ(m.image().size(), m.foreground().size());
        EXPECT_EQ(m.image().size(), m.bins().size());
        // Row 0 of the stored photo is the buffer's last row.
        EXPECT_EQ(cv::Vec4b(photo.at<cv::Vec4b>(c.h - 1, 0)), m.source().at<cv::Vec4b>(0, 0));
        EXPECT_EQ(cv::Vec4b(photo.at<cv::Vec4b>(0, 0)), m.source().at<cv::Vec4b>(c.h - 1, 0));
    }
}

TEST_F(VirtualMattingTest, BufferLoadFlipsAndComputesNoCutStatistics)
{
    ProbeMatting m;
    cv::Mat photo = rowCodedPhoto(40, 30);
    std::vector<unsigned char> buffer = rgbaBuffer(photo);
    ASSERT_EQ(0, m.loadImageWithBuffer(buffer.data(), 40, 30, 4));
    // A plain load keeps no separate source. The working image itself is the full photo, and the
    // composite later takes its size from it.
    EXPECT_TRUE(m.source().empty());
    EXPECT_EQ(cv::Size(40, 30), m.image().size());
    EXPECT_EQ(cv::Vec4b(photo.at<cv::Vec4b>(29, 3)), m.image().at<cv::Vec4b>(0, 3));
    // Zero here means not computed. The reduced file load in FileLoadersDecodeARealPhoto gives
    // more than 10 bins and a positive variance.
    EXPECT_EQ(0, m.binCount());
    EXPECT_EQ(0.0f, m.edgeVariance());
}

TEST_F(VirtualMattingTest, FailedLoadsKeepWhatTheInstanceHeld)
{
    ProbeMatting m;
    cv::Mat photo = rowCodedPhoto(64, 48);
    std::vector<unsigned char> buffer = rgbaBuffer(photo);
    ASSERT_EQ(0, m.loadSmallImageWithBuffer(buffer.data(), 64, 48, 4));
    // A cv::Mat copy shares its pixels, so without clone the later comparison could compare the
    // image with itself.
    const cv::Mat before = m.image().clone();

    const std::string garbage = velmora::test::scratchDir() + "/not-a-photo.png";
    {
        // The text starts with the PNG signature, so the file passes for a PNG until decoding
        // fails. The enclosing block closes the stream, which writes the bytes out before the
        // loader reads them.
        std::ofstream out(garbage, std::ios::binary);
        out << "\x89PNG\r\n\x1a\n this is no image";
    }
    // The impossible size -7 shows whether a failed loadImage touches its output arguments. With 0
    // a loader that clears them could go unnoticed.
    int w = -7;
    int h = -7;
    testing::internal::CaptureStdout();
    // The five refusals are a null buffer, two channels, a width of zero, a file that cannot be
    // decoded and a path that does not exist. They run on one instance, so the checks below cover
    // their combined effect.
    EXPECT_EQ(-1, m.loadSmallImageWithBuffer(nullptr, 64, 48, 4));
    EXPECT_EQ(-1, m.loadImageWithBuffer(buffer.data(), 64, 48, 2));
    EXPECT_EQ(-1, m.loadImageWithBuffer(buffer.data(), 0, 48, 4));
    EXPECT_EQ(-1, m.loadImage(garbage.c_str(), w, h));
    EXPECT_EQ(-1, m.loadImageWithLowResolution("/nonexistent/photo.png"));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(std::string::npos, out.find("Loading Image Failed!\n"));
    EXPECT_EQ(-7, w);
    EXPECT_EQ(cv::Size(64, 48), m.source().size());
    // The sizes are asserted first because cv::norm throws when they differ. NORM_INF is the
    // largest single difference, so 0 means that no pixel changed.
    ASSERT_EQ(before.size(), m.image().size());
    EXPECT_EQ(0, cv::norm(before, m.image(), cv::NORM_INF));
    EXPECT_EQ(-1, m.loadTrimap(garbage.c_str()));
}

TEST_F(VirtualMattingTest, FileLoadersDecodeARealPhoto)
{
    const std::string path = velmora::test::sourceResource("photos/chelsea.png");
    ProbeMatting full;
    int w = 0;
    int h = 0;
    ASSERT_EQ(0, full.loadImage(path.c_str(), w, h));
    EXPECT_EQ(451, w);
    EXPECT_EQ(300, h);
    // A photo loaded from this file has three channels, while the buffer tests work with four, so
    // code after loading has to cope with both.
    EXPECT_EQ(3, full.image().channels());

    ProbeMatting reduced;
    ASSERT_EQ(0, reduced.loadImageWithLowResolution(path.c_str()));
    EXPECT_EQ(cv::Size(451, 300), reduced.source().size());
    // The width is the limiting side: 300 x 320 / 451 = 212.9, cut to 212.
    EXPECT_EQ(cv::Size(320, 212), reduced.image().size());
    EXPECT_GT(reduced.binCount(), 10);
    EXPECT_GT(reduced.edgeVariance(), 0.0f);
}

TEST_F(VirtualMattingTest, CompositeThresholdsOnOpaqueAndTranslucentPhotos)
{
    // Photo colour (200, 100, 50); foreground estimate (80, 160, 240).
    struct Case {
        // Alpha up to 5 gives a fully transparent pixel and alpha from 250 the photo's own colour.
        // Between them the foreground estimate is multiplied by v and cut: 80 x 128 / 255 = 40.2,
        // hence 40. With photo alpha 128, v becomes 128 x 128 / 255 = 64, so the first channel is
        // 80 x 64 / 255 = 20.
        int photoAlpha, alpha;
        cv::Vec4b expected;
    } cases[] = {
        {255, 0, {0, 0, 0, 0}},
        {255, 5, {0, 0, 0, 0}},
        {255, 6, {1, 3, 5, 6}},          // f x 6 / 255
        {255, 128, {40, 80, 120, 128}},
        {255, 249, {78, 156, 234, 249}},
        {255, 250, {200, 100, 50, 255}},  // photo colour, photo alpha
        {255, 255, {200, 100, 50, 255}},
        {128, 250, {100, 50, 25, 128}},   // premultiplied by the photo's alpha
        {128, 128, {20, 40, 60, 64}},     // v = 128 x 128 / 255
    };
    for (const Case& c : cases) {
        // The fixture resets only once per test, so the log is cleared for each case to keep the
        // expected result count at 1.
        CallbackLog::reset();
        ProbeMatting m;
        loadUniform(m, 4, 3, cv::Scalar(200, 100, 50, c.photoAlpha));
        m.alpha().setTo(c.alpha);
        m.foreground().setTo(cv::Scalar(80, 160, 240));
        ASSERT_EQ(0, m.matteImage());
        ASSERT_EQ(1, CallbackLog::get().results);
        const cv::Mat& result = CallbackLog::get().lastResult;
        ASSERT_EQ(CV_8UC4, result.type());
        // Row 2, column 3 is the last pixel of the 4 x 3 image, so a loop that stops a row or
        // column early would show here.
        EXPECT_EQ(c.expected, result.at<cv::Vec4b>(2, 3)) << "alpha " << c.alpha << " photo alpha " << c.photoAlpha;
    }
}

TEST_F(VirtualMattingTest, CompositeSizeFollowsThePhotoThatWasLoaded)
{
    ProbeMatting reduced;
    cv::Mat photo(480, 640, CV_8UC4, cv::Scalar(10, 20, 30, 255));
    std::vector<unsigned char> buffer = rgbaBuffer(photo);
    ASSERT_EQ(0, reduced.loadSmallImageWithBuffer(buffer.data(), 640, 480, 4));
    // The alpha has the working size of 320 x 240, yet the composite below must come out at 640 x
    // 480, so matteImage has to bring the alpha up to the size of the kept photo.
    reduced.alpha().setTo(255);
    ASSERT_EQ(0, reduced.matteImage());
    EXPECT_EQ(cv::Size(640, 480), CallbackLog::get().lastResult.size());
    EXPECT_EQ(cv::Vec4b(10, 20, 30, 255), CallbackLog::get().lastResult.at<cv::Vec4b>(479, 639));

    ProbeMatting working;
    ASSERT_EQ(0, working.loadImageWithBuffer(buffer.data(), 640, 480, 4));
    working.alpha().setTo(0);
    ASSERT_EQ(0, working.matteImage());
    EXPECT_EQ(cv::Size(640, 480), CallbackLog::get().lastResult.size());
    // The log is not cleared between the two instances, so the count covers one result from each.
    EXPECT_EQ(2, CallbackLog::get().results);

    // With null for both constructor arguments matteImage still succeeds. An instance without a
    // photo, by contrast, returns -1.
    ProbeMatting silent(nullptr, nullptr);
    ASSERT_EQ(0, silent.loadImageWithBuffer(buffer.data(), 640, 480, 4));
    EXPECT_EQ(0, silent.matteImage());
    ProbeMatting empty;
    EXPECT_EQ(-1, empty.matteImage());
}

// A plain load replaces the photo: the composite shows the new photo at its
// own size, never the one an earlier reduced load kept as its source.
TEST_F(VirtualMattingTest, PlainLoadAfterAReducedLoadCompositesTheNewPhoto)
{
    // The two photos differ in size and in colour, so a leftover from the first load would show in
    // either check.
    cv::Mat first(480, 640, CV_8UC4, cv::Scalar(10, 20, 30, 255));
    std::vector<unsigned char> firstBuffer = rgbaBuffer(first);
    cv::Mat second(100, 200, CV_8UC4, cv::Scalar(200, 150, 100, 255));
    std::vector<unsigned char> secondBuffer = rgbaBuffer(second);

    ProbeMatting m;
    ASSERT_EQ(0, m.loadSmallImageWithBuffer(firstBuffer.data(), 640, 480, 4));
    ASSERT_EQ(0, m.loadImageWithBuffer(secondBuffer.data(), 200, 100, 4));
    EXPECT_TRUE(m.source().empty());
    // Full alpha makes the composite take the photo's own colour, so the pixel below tells
    // directly which photo was used.
    m.alpha().setTo(255);
    ASSERT_EQ(0, m.matteImage());
    ASSERT_EQ(cv::Size(200, 100), CallbackLog::get().lastResult.size());
    EXPECT_EQ(cv::Vec4b(200, 150, 100, 255), CallbackLog::get().lastResult.at<cv::Vec4b>(50, 100));

    // The file loaders too.
    const std::string path = velmora::test::sourceResource("photos/chelsea.png");
    ProbeMatting files;
    ASSERT_EQ(0, files.loadSmallImageWithBuffer(firstBuffer.data(), 640, 480, 4));
    int w = 0;
    int h = 0;
    ASSERT_EQ(0, files.loadImage(path.c_str(), w, h));
    EXPECT_TRUE(files.source().empty());
    files.alpha().setTo(255);
    ASSERT_EQ(0, files.matteImage());
    EXPECT_EQ(cv::Size(451, 300), CallbackLog::get().lastResult.size());
}

TEST_F(VirtualMattingTest, StopFlagSuppressesTheResultAndKeepsTheTrimap)
{
    ProbeMatting m;
    loadUniform(m, 8, 6, cv::Scalar(1, 2, 3, 255));
    // The first trimap is all 128 and the second all 255, so one pixel is enough to tell which of
    // them the instance holds.
    std::vector<unsigned char> first(8 * 6, 128);
    ASSERT_EQ(0, m.loadTrimap(first.data(), 8, 6, 1, true));

    EXPECT_EQ(1, m.stopThread(true));
    std::vector<unsigned char> second(8 * 6, 255);
    // A trimap offered while the flag is set is ignored, yet the call returns 0, as matteImage
    // does below. A caller cannot tell from the return value that nothing was done.
    EXPECT_EQ(0, m.loadTrimap(second.data(), 8, 6, 1, true));
    EXPECT_EQ(128, m.trimap().at<uchar>(0, 0));
    EXPECT_EQ(0, m.matteImage());
    EXPECT_EQ(0, CallbackLog::get().results);

    // The flag stays set until it is cleared explicitly. The same two calls then take effect,
    // which shows that the flag alone had held them back.
    EXPECT_EQ(0, m.stopThread(false));
    EXPECT_EQ(0, m.loadTrimap(second.data(), 8, 6, 1, true));
    EXPECT_EQ(255, m.trimap().at<uchar>(0, 0));
    EXPECT_EQ(0, m.matteImage());
    EXPECT_EQ(1, CallbackLog::get().results);
}

TEST_F(VirtualMattingTest, TrimapLoadResizesToTheWorkingSizeOrKeepsItsOwn)
{
    ProbeMatting m;
    loadUniform(m, 20, 10, cv::Scalar(0, 0, 0, 255));
    // The trimap is twice the working size of 20 x 10 in both directions. The last argument
    // decides whether it is scaled down or kept at 40 x 20.
    std::vector<unsigned char> trimap(40 * 20, 255);
    ASSERT_EQ(0, m.loadTrimap(trimap.data(), 40, 20, 1, true));
    EXPECT_EQ(cv::Size(20, 10), m.trimap().size());
    EXPECT_EQ(255, m.trimap().at<uchar>(9, 19));
    ASSERT_EQ(0, m.loadTrimap(trimap.data(), 40, 20, 1, false));
    EXPECT_EQ(cv::Size(40, 20), m.trimap().size());
    EXPECT_EQ(-1, m.loadTrimap(nullptr, 40, 20, 1, true));

    ProbeMatting empty;
    // The buffer is valid here, so the refusal comes from the instance having no image whose size
    // the trimap could take.
    EXPECT_EQ(-1, empty.loadTrimap(trimap.data(), 40, 20, 1, true));
}

TEST_F(VirtualMattingTest, ForegroundEstimation)
{
    // Image 150, background 100 in every channel.
    struct Case {
        // The estimate solves image = foreground x a + background x (1 - a) for the foreground.
        // Alpha 128 gives a = 0.502 and about 199.6, cut to 199. Alpha 6 gives a = 0.024 and a
        // value above 2000, which is clamped to 255.
        int alpha;
        uchar expected;
    } cases[] = {
        {5, 150},    // below the band: the image itself
        {250, 150},  // above the band: the image itself
        {128, 199},  // (150 - 100 x 0.498) / 0.502
        {6, 255},    // clamped
    };
    ProbeMatting m;
    // The images are one row of four pixels, one pixel per case, so a single call covers the whole
    // table.
    cv::Mat image(1, 4, CV_8UC4, cv::Scalar(150, 150, 150, 255));
    cv::Mat alpha(1, 4, CV_8UC1);
    for (int i = 0; i < 4; ++i)
        alpha.at<uchar>(0, i) = static_cast<uchar>(cases[i].alpha);
    cv::Mat background(1, 4, CV_8UC3, cv::Scalar(100, 100, 100));
    cv::Mat foreground(1, 4, CV_8UC3, cv::Scalar(0, 0, 0));
    // cvIplImage builds a header over the Mat's pixels without copying them. What the call writes
    // through iForeground is therefore readable in foreground, and the Mats must outlive their
    // headers.
    IplImage iImage = cvIplImage(image);
    IplImage iAlpha = cvIplImage(alpha);
    IplImage iBackground = cvIplImage(background);
    IplImage iForeground = cvIplImage(foreground);
    ASSERT_EQ(0, m.comForegroundWithAlphaAndBackground(&iImage, &iAlpha, &iBackground, &iForeground));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cases[i].expected, foreground.at<cv::Vec3b>(0, i)[0]) << "alpha " << cases[i].alpha;
        // The single-colour form takes alpha as a fraction from 0 to 1 and must agree with the
        // image form, thresholds and clamping included.
        const CvScalar one = m.comForeground(cvScalar(150, 150, 150), cvScalar(100, 100, 100),
                                             cases[i].alpha / 255.0f);
        EXPECT_EQ(cases[i].expected, one.val[1]) << "alpha " << cases[i].alpha;
    }

    // Where the photo equals its background the foreground is the photo.
    cv::Mat same(1, 4, CV_8UC3, cv::Scalar(150, 150, 150));
    IplImage iSame = cvIplImage(same);
    // setTo writes into the existing pixels, so the header iAlpha stays valid and sees the new
    // value.
    alpha.setTo(128);
    ASSERT_EQ(0, m.comForegroundWithAlphaAndBackground(&iImage, &iAlpha, &iSame, &iForeground));
    // The formula gives (150 - 150 x 0.498) / 0.502 = 150. One step of tolerance allows for float
    // error before the cut.
    EXPECT_NEAR(150, foreground.at<cv::Vec3b>(0, 2)[0], 1);

    // Without a background estimate the photo stands in for the foreground.
    foreground.setTo(0);
    ASSERT_EQ(0, m.comForegroundWithAlphaAndBackground(&iImage, &iAlpha, nullptr, &iForeground));
    EXPECT_EQ(cv::Vec3b(150, 150, 150), foreground.at<cv::Vec3b>(0, 1));

    cv::Mat small(1, 2, CV_8UC3);
    IplImage iSmall = cvIplImage(small);
    EXPECT_EQ(-1, m.comForegroundWithAlphaAndBackground(&iImage, &iAlpha, &iBackground, &iSmall));
}

TEST_F(VirtualMattingTest, FullSizeCompositeFromAnotherInstancesAlphaAndBackground)
{
    ProbeMatting full;
    loadUniform(full, 64, 48, cv::Scalar(150, 150, 150, 255));
    // Alpha and background are half the photo's size in both directions, so they have to be scaled
    // up before compositing. Being uniform, they keep their values, and the expected pixel can be
    // worked out by hand.
    cv::Mat alpha(24, 32, CV_8UC1, cv::Scalar(128));
    cv::Mat background(24, 32, CV_8UC3, cv::Scalar(100, 100, 100));
    IplImage iAlpha = cvIplImage(alpha);
    IplImage iBackground = cvIplImage(background);
    ASSERT_EQ(0, full.matteWithAlphaAndBackground(&iAlpha, &iBackground));
    ASSERT_EQ(1, CallbackLog::get().results);
    const cv::Mat& result = CallbackLog::get().lastResult;
    EXPECT_EQ(cv::Size(64, 48), result.size());
    // Foreground 199 (see ForegroundEstimation) at alpha 128: 199 x 128 / 255.
    EXPECT_EQ(cv::Vec4b(99, 99, 99, 128), result.at<cv::Vec4b>(47, 63));

    cv::Mat wrongAlpha(24, 32, CV_8UC3);
    IplImage iWrong = cvIplImage(wrongAlpha);
    EXPECT_EQ(-1, full.matteWithAlphaAndBackground(&iWrong, &iBackground));
    EXPECT_EQ(-1, full.matteWithAlphaAndBackground(nullptr, &iBackground));
}

// How far the blur of a bright 3 x 3 block reaches past the block: half
// the kernel size.
int spreadOfBlock(const cv::Mat& alpha)
{
    // The caller's block covers the columns from cols / 2 - 1 to cols / 2 + 1, so edge is its last
    // column. The loop counts nonzero pixels to the right of it and stops at the first zero or at
    // the border. A kernel of 9 gives 4.
    const int cy = alpha.rows / 2;
    const int edge = alpha.cols / 2 + 1;
    int spread = 0;
    while (edge + spread + 1 < alpha.cols && alpha.at<uchar>(cy, edge + spread + 1) > 0)
        ++spread;
    return spread;
}

TEST_F(VirtualMattingTest, SmoothAlphaKernelGrowsWithTheWorkingSize)
{
    // The plain loads get a wider kernel as they grow. The reduced 200 x 100 load is expected to
    // spread by 1 although the larger plain 320 x 240 load spreads by 0, so size alone does not
    // explain the table.
    struct Case {
        int w, h;
        bool reduced;
        int spread;  // kernel 1, 3 and 9
    } cases[] = {
        {320, 240, false, 0}, {640, 480, false, 1}, {1472, 1104, false, 4}, {200, 100, true, 1},
    };
    for (const Case& c : cases) {
        ProbeMatting m;
        cv::Mat photo(c.h, c.w, CV_8UC4, cv::Scalar(0, 0, 0, 255));
        std::vector<unsigned char> buffer = rgbaBuffer(photo);
        if (c.reduced)
            ASSERT_EQ(0, m.loadSmallImageWithBuffer(buffer.data(), c.w, c.h, 4));
        else
            ASSERT_EQ(0, m.loadImageWithBuffer(buffer.data(), c.w, c.h, 4));
        // This copies only the header. The block drawn below lands in the instance's own alpha,
        // and the smoothed result is read back through the same pixels, so smoothAlpha has to
        // write in place.
        cv::Mat alpha = m.alpha();
        alpha.setTo(0);
        alpha(cv::Rect(alpha.cols / 2 - 1, alpha.rows / 2 - 1, 3, 3)).setTo(255);
        m.smoothAlpha();
        EXPECT_EQ(c.spread, spreadOfBlock(alpha)) << c.w << " x " << c.h;
        EXPECT_EQ(0, alpha.at<uchar>(alpha.rows / 2, alpha.cols / 2 + 1 + c.spread + 1));
    }
}

TEST(CutStatistics, BinsNumberDistinctColourCellsInVisitingOrder)
{
    // Values 0..3 share a cell at 64 levels; 4 starts the next one.
    cv::Mat image(2, 3, CV_8UC3);
    // With 64 levels a channel value is divided by 4, so (10, 10, 10) falls into cell (2, 2, 2),
    // and so does (11, 9, 8). A cell gets the next number when it is first met, row by row, which
    // gives black number 1 although its colour is the lowest.
    image.at<cv::Vec3b>(0, 0) = {10, 10, 10};
    image.at<cv::Vec3b>(0, 1) = {0, 0, 0};
    image.at<cv::Vec3b>(0, 2) = {11, 9, 8};   // same cell as (10, 10, 10)
    image.at<cv::Vec3b>(1, 0) = {3, 3, 3};    // same cell as black
    image.at<cv::Vec3b>(1, 1) = {4, 0, 0};
    image.at<cv::Vec3b>(1, 2) = {255, 255, 255};
    cv::Mat bins;
    int count = -1;
    getBinPerPixel(bins, image, 64, count);
    EXPECT_EQ(4, count);
    // The bin numbers are stored as floats, so they must be read with at<float>.
    const float expected[2][3] = {{0, 1, 0}, {1, 2, 3}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(expected[y][x], bins.at<float>(y, x)) << y << "," << x;
}

TEST(CutStatistics, EdgeVarianceAveragesTheUsedNeighbourPairs)
{
    // Two rows of two pixels. Pairs counted: from row 1, (-1,0) and (-1,1)
    // for column 0, (-1,0) for column 1, and (0,1) within row 1; row 0
    // contributes nothing.
    cv::Mat image(2, 2, CV_8UC3, cv::Scalar(0, 0, 0));
    // A difference of 2 in one channel contributes its square, 4. Three of the four pairs contain
    // this pixel, so the mean is 12 / 4 = 3.
    image.at<cv::Vec3b>(1, 0) = {2, 0, 0};
    float variance = -1.0f;
    getEdgeVariance(image, 1, variance);
    // Differences: (1,0)-(0,0) 4, (1,0)-(0,1) 4, (1,1)-(0,1) 0, (1,0)-(1,1) 4.
    EXPECT_FLOAT_EQ(3.0f, variance);

    // These sizes have no countable pair: a single row is row 0, which contributes nothing. The
    // result must then be 0, not a division by zero.
    struct Case {
        int rows, cols;
    } flat[] = {{1, 50}, {1, 1}, {0, 0}};
    for (const Case& c : flat) {
        cv::Mat noPairs(c.rows, c.cols, CV_8UC3, cv::Scalar(9, 200, 40));
        // The odd pixel would make the variance nonzero if pairs in row 0 were counted. The check
        // on rows keeps the write out of the empty 0 x 0 image.
        if (c.rows == 1)
            noPairs.at<cv::Vec3b>(0, 0) = {255, 0, 0};
        variance = -1.0f;
        getEdgeVariance(noPairs, 1, variance);
        EXPECT_EQ(0.0f, variance) << c.rows << " x " << c.cols;
    }
}

}  // namespace
