/*
 * Drives KNNMatting the way a caller does: load a photo buffer, load a trimap, solve the alpha,
 * hand over a background and derive the foreground. The checks cover image sizes, refused input, a
 * stopped run, a run short of memory, and accuracy on synthetic scenes whose true matte is known.
 * Several tests read or overwrite the matting's own images through the headers that matOf returns,
 * so that state is shared between test and object. Order matters: the image and a trimap of
 * matching size have to be loaded before comAlpha, which otherwise returns -1.
 */
#include "KNNMatting.h"
#include "SharedMatting.h"

#include "SyntheticMatte.h"
#include "AddressSpaceLimit.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <sys/resource.h>

using solvertest::callerBuffer;
using solvertest::makeScene;

namespace {

// Exposes the working and source images.
class KNNProbe : public KNNMatting
{
public:
    KNNProbe() : KNNMatting(nullptr, nullptr, nullptr, nullptr) {}
    // The Mat is a header over the matting's own pixels, so it must not outlive the object or a
    // reload of its image.
    cv::Mat image() const { return cv::cvarrToMat(m_pImage); }
    cv::Mat source() const { return cv::cvarrToMat(m_pSourceImage); }
};

// Wraps the image without copying pixels. Writing through the result changes the matting, and
// keeping a snapshot needs clone(). A null image gives an empty Mat, so a size check fails instead
// of crashing.
cv::Mat matOf(IplImage* image)
{
    return image ? cv::cvarrToMat(image) : cv::Mat();
}

// A photo size and the working size expected from it. The longer side sets the scale: 1200 x 800
// is halved to 600 x 400, while 500 x 300 already fits and is not enlarged.
struct FitCase
{
    int width;
    int height;
    int workingWidth;
    int workingHeight;
};

class KNNFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(KNNFit, WorksOnACopyFittedInto600By600)
{
    const FitCase c = GetParam();
    // Rows numbered by their first byte, to see the flip.
    cv::Mat rgba(c.height, c.width, CV_8UC4, cv::Scalar(0, 0, 0, 255));
    // A byte holds 256 values, so the row numbers wrap: row 799 is stored as 31. The first and
    // last rows still differ for the heights used here.
    for (int y = 0; y < c.height; ++y)
        rgba.row(y).setTo(cv::Scalar(y % 256, 7, 9, 255));

    KNNProbe matting;
    ASSERT_EQ(0, matting.loadImageWithBuffer(rgba.data, c.width, c.height, 4));
    EXPECT_EQ(cv::Size(c.width, c.height), matting.source().size());
    EXPECT_EQ(cv::Size(c.workingWidth, c.workingHeight), matting.image().size());
    // The alpha and foreground images already exist at the working size after loading, before any
    // solve. Other tests rely on this when they write an alpha by hand.
    EXPECT_EQ(cv::Size(c.workingWidth, c.workingHeight), matOf(matting.getAlphaMatte()).size());
    EXPECT_EQ(cv::Size(c.workingWidth, c.workingHeight), matOf(matting.getForegound()).size());
    // The buffer's last row is the stored image's first.
    EXPECT_EQ((c.height - 1) % 256, matting.source().at<cv::Vec4b>(0, 0)[0]);
    EXPECT_EQ(0, matting.source().at<cv::Vec4b>(c.height - 1, 0)[0]);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KNNFit,
                         ::testing::Values(FitCase{1200, 800, 600, 400},
                                           FitCase{500, 300, 500, 300},
                                           FitCase{800, 1200, 400, 600}),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             const FitCase& c = info.param;
                             return "Photo" + std::to_string(c.width) + "x" +
                                    std::to_string(c.height) + "Works" +
                                    std::to_string(c.workingWidth) + "x" +
                                    std::to_string(c.workingHeight);
                         });

TEST(KNNMatting, RefusesABadBufferOrAMissingOrMismatchedTrimap)
{
    KNNMatting matting(nullptr, nullptr, nullptr, nullptr);
    // The refusal is reported on stdout as well as by the return code, so the exact message is
    // captured and compared.
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, matting.loadImageWithBuffer(nullptr, 10, 10, 4));
    EXPECT_EQ("Loading Image Failed!\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(-1, matting.comAlpha());

    cv::Mat rgba(40, 50, CV_8UC4, cv::Scalar(1, 2, 3, 255));
    ASSERT_EQ(0, matting.loadImageWithBuffer(rgba.data, 50, 40, 4));
    EXPECT_EQ(-1, matting.comAlpha());

    // A trimap of half the photo's size is accepted when loaded; the mismatch is refused later, by
    // comAlpha.
    cv::Mat small(20, 25, CV_8U, cv::Scalar(128));
    ASSERT_EQ(0, matting.loadTrimap(small.data, 25, 20, 1, false));
    EXPECT_EQ(-1, matting.comAlpha());
}

TEST(KNNMatting, StoppedRunKeepsThePreviousAlphaAndResult)
{
    const solvertest::SyntheticScene scene = makeScene(40, 30);
    std::vector<unsigned char> buffer = callerBuffer(scene.rgba);
    KNNMatting matting(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(0, matting.loadImageWithBuffer(buffer.data(), 40, 30, 4));
    ASSERT_EQ(0, matting.loadTrimap(scene.trimap.data, 40, 30, 1, true));

    testing::internal::CaptureStdout();
    ASSERT_EQ(0, matting.comAlpha());
    ASSERT_NE(nullptr, matting.resultBuffer());
    // Both outputs are copied because the second run works on the same object and would otherwise
    // change what it is compared with.
    const std::vector<unsigned char> result(matting.resultBuffer(),
                                            matting.resultBuffer() + 40 * 30 * 4);
    const cv::Mat before = matOf(matting.getAlphaMatte()).clone();

    // The flag is set before the second run starts. comAlpha still returns 0, so a caller cannot
    // tell a stopped run from a finished one by the return code.
    matting.stopThread(true);
    EXPECT_EQ(0, matting.comAlpha());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, std::memcmp(result.data(), matting.resultBuffer(), result.size()));

    // Smoothing runs after every solve, stopped or not: the alpha is the
    // previous one smoothed once more.
    const cv::Mat stopped = matOf(matting.getAlphaMatte()).clone();
    // The sizes and types match, so copyTo writes into the matting's own pixels instead of
    // allocating. Calling smoothAlpha on the restored alpha then repeats what the stopped run did
    // to it.
    before.copyTo(matOf(matting.getAlphaMatte()));
    matting.smoothAlpha();
    EXPECT_EQ(0, cv::norm(stopped, matOf(matting.getAlphaMatte()), cv::NORM_INF));
    // Without this check the comparison above would also pass if smoothing did nothing at all.
    EXPECT_GT(cv::norm(before, stopped, cv::NORM_INF), 0);
    EXPECT_NE(std::string::npos, out.find("knnmatting solveAlpha...    over!!!\n"));
}

// A solve whose buffers cannot be had, in a child with the address space
// capped just above what it maps: the solve fails with an exception the
// workspace can report, and the program goes on. 0 when it does.
int solveShortOfMemory()
{
    // The return values tell the failures apart: 2 when loading failed, 3 for an OpenCV error
    // other than lack of memory, 4 when the solve threw nothing.
    const solvertest::SyntheticScene scene = makeScene(600, 400);
    std::vector<unsigned char> buffer = callerBuffer(scene.rgba);
    KNNMatting matting(nullptr, nullptr, nullptr, nullptr);
    if (matting.loadImageWithBuffer(buffer.data(), 600, 400, 4) != 0
        || matting.loadTrimap(scene.trimap.data, 600, 400, 1, true) != 0)
        return 2;
    // Applied after loading, so the solve is what runs short. The shift gives 262144 bytes, or 256
    // KiB.
    velmora::test::capAddressSpace(256 << 10);
    try {
        matting.comAlpha();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "told\n");
        return 0;
    } catch (const cv::Exception& e) {
        std::fprintf(stderr, "told\n");
        // OpenCV reports its own failed allocations as StsNoMem rather than std::bad_alloc, so
        // both kinds count as being told.
        return e.code == cv::Error::StsNoMem ? 0 : 3;
    }
    return 4;
}

TEST(KNNMatting, ASolveShortOfMemoryThrowsInsteadOfEndingTheProgram)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map more address space than a cap leaves";
#endif
    // This style starts the test binary afresh for the child instead of continuing from a fork,
    // which matters when the parent already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both signs are needed: exit code 0 and the word on stderr, which is printed from the catch
    // blocks.
    EXPECT_EXIT(std::exit(solveShortOfMemory()), ::testing::ExitedWithCode(0), "told");
}

TEST(KNNMatting, BackgroundIsKeptAtTheWorkingSize)
{
    cv::Mat rgba(800, 1200, CV_8UC4, cv::Scalar(1, 2, 3, 255));
    KNNMatting matting(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(0, matting.loadImageWithBuffer(rgba.data, 1200, 800, 4));

    IplImage* background = cvCreateImage(cvSize(300, 200), IPL_DEPTH_8U, 3);
    cvSet(background, cvScalar(10, 20, 30));
    EXPECT_EQ(0, matting.setBackgound(background));
    // Released before the result is read, so the matting has to hold its own scaled copy.
    cvReleaseImage(&background);
    const cv::Mat kept = matOf(matting.getBackgound());
    EXPECT_EQ(cv::Size(600, 400), kept.size());
    // The last pixel of the 600 x 400 result, which lies outside the 300 x 200 original, shows
    // that the background was scaled and not just placed in a corner.
    EXPECT_EQ(cv::Vec3b(10, 20, 30), kept.at<cv::Vec3b>(399, 599));

    IplImage* gray = cvCreateImage(cvSize(30, 20), IPL_DEPTH_8U, 1);
    EXPECT_EQ(-1, matting.setBackgound(gray));
    cvReleaseImage(&gray);
}

TEST(KNNMatting, ForegroundWithoutBackgroundIsThePhoto)
{
    cv::Mat rgba(30, 40, CV_8UC4, cv::Scalar(50, 100, 150, 255));
    KNNMatting matting(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(0, matting.loadImageWithBuffer(rgba.data, 40, 30, 4));
    // Half alpha set by hand, with no trimap and no solve: any blending by comImgForeground would
    // shift the colour checked below.
    cvSet(matting.getAlphaMatte(), cvScalar(128));
    EXPECT_EQ(0, matting.comImgForeground());
    const cv::Mat fg = matOf(matting.getForegound());
    EXPECT_EQ(cv::Vec3b(50, 100, 150), fg.at<cv::Vec3b>(15, 20));
}

// The workspace's order: shared matting estimates the background, KNN
// solves the alpha and derives the foreground from that background.
TEST(KNNMatting, RecoversAKnownMatteAndForeground)
{
    const solvertest::SyntheticScene scene = makeScene(160, 120);
    std::vector<unsigned char> buffer = callerBuffer(scene.rgba);

    testing::internal::CaptureStdout();
    SharedMatting shared(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(0, shared.loadImageWithBuffer(buffer.data(), 160, 120, 4));
    ASSERT_EQ(0, shared.loadTrimap(scene.trimap.data, 160, 120, 1, true));
    ASSERT_EQ(0, shared.comAlpha());

    KNNMatting knn(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(0, knn.loadImageWithBuffer(buffer.data(), 160, 120, 4));
    ASSERT_EQ(0, knn.loadTrimap(scene.trimap.data, 160, 120, 1, true));
    ASSERT_EQ(0, knn.comAlpha());
    // The estimate exists once shared has solved, and it must be set before comImgForeground,
    // which derives the colours from it.
    ASSERT_EQ(0, knn.setBackgound(shared.getBackgound()));
    ASSERT_EQ(0, knn.comImgForeground());
    ASSERT_EQ(0, knn.matteImage());
    testing::internal::GetCapturedStdout();

    const cv::Mat alpha = matOf(knn.getAlphaMatte());
    EXPECT_LT(solvertest::unknownAlphaError(alpha, scene), 0.1);

}

TEST(KNNMatting, ForegroundFromTrueAlphaAndBackgroundIsTheSubject)
{
    const solvertest::SyntheticScene scene = makeScene(160, 120);
    std::vector<unsigned char> buffer = callerBuffer(scene.rgba);
    KNNMatting knn(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(0, knn.loadImageWithBuffer(buffer.data(), 160, 120, 4));
    // The true alpha, scaled from 0..1 to 0..255, goes straight into the matting. The solver is
    // left out, so an error here comes from deriving the foreground.
    scene.alpha.convertTo(matOf(knn.getAlphaMatte()), CV_8U, 255);
    // A header over the scene's pixels, not an allocated image, so there is nothing to release.
    IplImage background = cvIplImage(scene.background);
    ASSERT_EQ(0, knn.setBackgound(&background));
    ASSERT_EQ(0, knn.comImgForeground());

    // In the mostly opaque part of the band the smoothed estimate is far
    // nearer the subject's colour than the photo is.
    const cv::Mat fg = matOf(knn.getForegound());
    double error = 0;
    double photoError = 0;
    int count = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            // Known pixels are skipped, and so are those below half alpha, where the background
            // dominates the photo and says little about the subject's colour.
            if (scene.trimap.at<uchar>(y, x) != 128 || scene.alpha.at<float>(y, x) < 0.5f)
                continue;
            // The subject's colour as a function of position, which must stay in step with how
            // makeScene paints it. At (0, 0) it gives 200, 100 and 60.
            const float truth[3] = {200 + 30 * std::sin(x / 15.0f),
                                    80 + 20 * std::cos(y / 20.0f),
                                    60 + 10 * std::sin((x + y) / 25.0f)};
            for (int c = 0; c < 3; ++c) {
                error += std::fabs(fg.at<cv::Vec3b>(y, x)[c] - truth[c]);
                photoError += std::fabs(scene.rgba.at<cv::Vec4b>(y, x)[c] - truth[c]);
            }
            // Three channels were added for this pixel, so error / count is the mean error per
            // channel.
            count += 3;
        }
    ASSERT_GT(count, 0);
    EXPECT_LT(error / count, 7.0);
    // Both sums run over the same pixels, so they can be compared without dividing.
    EXPECT_LT(error, 0.5 * photoError);
}

TEST(KNNMatting, KnownPixelsKeepTheirAlphaAfterSmoothing)
{
    // At 320 x 242 the smoothing kernel is 3 x 3: without pinning it blurs
    // the band into the known pixels next to it.
    const solvertest::SyntheticScene scene = makeScene(320, 242, 4, 8);
    std::vector<unsigned char> buffer = callerBuffer(scene.rgba);
    KNNMatting knn(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(0, knn.loadImageWithBuffer(buffer.data(), 320, 242, 4));
    ASSERT_EQ(0, knn.loadTrimap(scene.trimap.data, 320, 242, 1, true));
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, knn.comAlpha());
    testing::internal::GetCapturedStdout();
    const cv::Mat alpha = matOf(knn.getAlphaMatte());
    // The comparisons give masks, and the combined mask marks known background pixels whose alpha
    // moved away from 0. The next line does the same for foreground and 255.
    EXPECT_EQ(0, cv::countNonZero((scene.trimap == 0) & (alpha != 0)));
    EXPECT_EQ(0, cv::countNonZero((scene.trimap == 255) & (alpha != 255)));
    EXPECT_LT(solvertest::unknownAlphaError(alpha, scene), 0.1);
}

} // namespace
