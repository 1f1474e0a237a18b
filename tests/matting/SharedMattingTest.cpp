/*
 * Runs the SharedMatting solver end to end on small generated images and checks its radius,
 * labels, alpha and colour estimates. A typical test builds a scene, hands photo and trimap to the
 * solver through load, runs comAlpha with stdout captured, and reads the results through matOf.
 * The parameterized suites pair a struct of inputs and expected values with one test body. The
 * thread comparison and the later alpha tests go through solveOn, which fixes the thread count and
 * returns independent copies. Capture and release of stdout must alternate, because googletest
 * permits one capture at a time.
 */
#include "ParallelFor.h"
#include "SharedMatting.h"

#include "SyntheticMatte.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

using solvertest::callerBuffer;
using solvertest::makeScene;

namespace {

cv::Mat matOf(IplImage* image)
{
    // cvarrToMat wraps the image without copying, so the Mat shares the solver's pixels: clone it
    // if it must survive another run or the solver itself. A null image becomes an empty Mat,
    // which a test can check.
    return image ? cv::cvarrToMat(image) : cv::Mat();
}

// Loads an opaque RGB image given in stored row order and a trimap.
void load(SharedMatting& matting, const cv::Mat& storedRgb, cv::Mat trimap)
{
    // The added fourth channel is 255 throughout. callerBuffer then turns the rows upside down so
    // that the loader's flip brings them back to stored order, and results can be compared with
    // storedRgb at the same coordinates. No row stride is passed for the trimap, so its rows must
    // be contiguous.
    cv::Mat rgba;
    cv::cvtColor(storedRgb, rgba, cv::COLOR_BGR2BGRA);
    std::vector<unsigned char> buffer = callerBuffer(rgba);
    ASSERT_EQ(0, matting.loadImageWithBuffer(buffer.data(), rgba.cols, rgba.rows, 4));
    ASSERT_EQ(0, matting.loadTrimap(trimap.data, trimap.cols, trimap.rows, 1, false));
}

struct RadiusCase
{
    int width;
    int height;
    // Expected radius after comAlpha. The cases fit width * height / 48000 rounded down: 219 x 219
    // = 47961 gives 0, 240 x 200 = 48000 gives 1, and 800 x 600 = 480000 gives 10.
    int radius;
};

class ExpandRadius : public ::testing::TestWithParam<RadiusCase>
{
};

TEST_P(ExpandRadius, GrowsWithTheWorkingArea)
{
    const RadiusCase c = GetParam();
    SharedMatting matting(nullptr, nullptr, nullptr, nullptr);
    // The radius is 10 before any image is loaded; the 219, 240 and 480 wide cases show that the
    // run replaces it.
    EXPECT_EQ(10, matting.expandRadius());
    // A flat photo with a trimap of 255 only leaves no unknown pixel, and the run must still
    // succeed and set the radius.
    load(matting, cv::Mat(c.height, c.width, CV_8UC3, cv::Scalar(10, 20, 30)),
         cv::Mat(c.height, c.width, CV_8U, cv::Scalar(255)));
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, matting.comAlpha());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.radius, matting.expandRadius());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExpandRadius,
                         ::testing::Values(RadiusCase{219, 219, 0}, RadiusCase{240, 200, 1},
                                           RadiusCase{480, 400, 4}, RadiusCase{800, 600, 10}),
                         [](const ::testing::TestParamInfo<RadiusCase>& info) {
                             const RadiusCase& c = info.param;
                             // Test names must be unique and free of punctuation, so the numbers
                             // are joined by letters, as in Photo240x200Radius1.
                             return "Photo" + std::to_string(c.width) + "x" +
                                    std::to_string(c.height) + "Radius" + std::to_string(c.radius);
                         });

// A 240 x 200 black photo (radius 1) whose background is too far in colour
// to label anything, with a grey 5 x 5 unknown patch around (100, 100) and a
// few known grey pixels next to it.
struct ExpandCase
{
    const char* name;
    std::vector<std::pair<cv::Point, int>> known; // (column, row) -> label
    // Added to the grey level 100 in each channel; an empty initializer means the same grey.
    cv::Scalar offset;                            // colour offset of the known pixels
    cv::Point probe;                              // (column, row)
    int expected;
};

class Expansion : public ::testing::TestWithParam<ExpandCase>
{
};

TEST_P(Expansion, LabelsFromTheNearestCloseKnownPixel)
{
    const ExpandCase c = GetParam();
    const cv::Scalar grey(100, 100, 100);
    cv::Mat image(200, 240, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat trimap(200, 240, CV_8U, cv::Scalar(0));
    // The patch covers columns and rows 98 to 102. Black differs from grey by 100 per channel, a
    // squared distance of 30000, so the surrounding known background cannot label it.
    image(cv::Rect(98, 98, 5, 5)).setTo(grey);
    trimap(cv::Rect(98, 98, 5, 5)).setTo(128);
    // Must follow the patch fill: the known points lie inside the patch, and filling later would
    // reset their colour and label.
    for (const auto& k : c.known) {
        image.at<cv::Vec3b>(k.first) = cv::Vec3b(cv::saturate_cast<uchar>(grey[0] + c.offset[0]),
                                                 cv::saturate_cast<uchar>(grey[1] + c.offset[1]),
                                                 cv::saturate_cast<uchar>(grey[2] + c.offset[2]));
        trimap.at<uchar>(k.first) = static_cast<uchar>(k.second);
    }

    SharedMatting matting(nullptr, nullptr, nullptr, nullptr);
    load(matting, image, trimap);
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, matting.comAlpha());
    testing::internal::GetCapturedStdout();
    // The accessor takes row then column, while cv::Point holds column then row, hence y before x.
    EXPECT_EQ(c.expected, matting.expandedTrimapValue(c.probe.y, c.probe.x)) << c.name;
}

const cv::Point kCentre(100, 100);

// Colour distance is the sum of squared channel differences: offsets 5, 5, 5 give 75, and 6, 6, 2
// give 36 + 36 + 4 = 76. The two tie cases put equally near, equally coloured pixels on both sides
// of the probe. In the last case the known pixel is two columns from the probe, beyond radius 1,
// and the pixel between them must not pass on its new label.
INSTANTIATE_TEST_SUITE_P(
    Cases, Expansion,
    ::testing::Values(
        ExpandCase{"colour distance 75 qualifies", {{{99, 100}, 255}}, {5, 5, 5}, kCentre, 255},
        ExpandCase{"colour distance 76 does not", {{{99, 100}, 255}}, {6, 6, 2}, kCentre, 128},
        ExpandCase{"first column wins in a row", {{{99, 100}, 0}, {{101, 100}, 255}}, {}, kCentre,
                   0},
        ExpandCase{"last row wins in a column", {{{100, 99}, 0}, {{100, 101}, 255}}, {}, kCentre,
                   255},
        ExpandCase{"new labels do not spread", {{{99, 100}, 255}}, {}, {101, 100}, 128}),
    [](const ::testing::TestParamInfo<ExpandCase>& info) {
        std::string name = info.param.name;
        // Turns "colour distance 75 qualifies" into colour_distance_75_qualifies, since googletest
        // rejects spaces. The cast matters because isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(SharedMatting, RecoversAKnownMatteAndBackground)
{
    const solvertest::SyntheticScene scene = makeScene(160, 120);
    cv::Mat rgb;
    cv::cvtColor(scene.rgba, rgb, cv::COLOR_BGRA2BGR);

    SharedMatting matting(nullptr, nullptr, nullptr, nullptr);
    load(matting, rgb, scene.trimap);
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, matting.comAlpha());
    const std::string out = testing::internal::GetCapturedStdout();

    const cv::Mat alpha = matOf(matting.getAlphaMatte());
    const double error = solvertest::unknownAlphaError(alpha, scene);
    EXPECT_LT(error, 0.05);

    // Known pixels keep their trimap value and their own colour.
    const cv::Mat fg = matOf(matting.getForegound());
    const cv::Mat bg = matOf(matting.getBackgound());
    ASSERT_FALSE(bg.empty());
    // Row 60, column 80 is the disc's centre. The radius is 0.3 * 120 = 36, so pixels closer than
    // 36 - 4 - 4 = 28 are known foreground. Pixel (2, 2) is about 97 away, beyond the outer limit
    // of 44, so it is known background.
    EXPECT_EQ(255, alpha.at<uchar>(60, 80));
    EXPECT_EQ(0, alpha.at<uchar>(2, 2));
    EXPECT_EQ(rgb.at<cv::Vec3b>(60, 80), fg.at<cv::Vec3b>(60, 80));
    EXPECT_EQ(rgb.at<cv::Vec3b>(2, 2), bg.at<cv::Vec3b>(2, 2));

    // The estimated background in the band stays near the true one.
    double bgError = 0;
    int count = 0;
    // Only unknown pixels with a true alpha below one half count: there the background supplies
    // most of the colour, so its estimate has something to rest on.
    for (int y = 0; y < scene.trimap.rows; ++y)
        for (int x = 0; x < scene.trimap.cols; ++x)
            if (scene.trimap.at<uchar>(y, x) == 128 && scene.alpha.at<float>(y, x) < 0.5f) {
                cv::Vec3b e = bg.at<cv::Vec3b>(y, x);
                cv::Vec3b t = scene.background.at<cv::Vec3b>(y, x);
                for (int c = 0; c < 3; ++c)
                    bgError += std::abs(e[c] - t[c]);
                // One per channel, which makes the quotient a mean error per channel on the 0..255
                // scale.
                count += 3;
            }
    EXPECT_LT(bgError / count, 15.0);

    // Each phase reports its end.
    size_t at = 0;
    for (const char* phase : {"Expanding...    over!!!\n", "Gathering...    over!!!\n",
                              "Refining...    over!!!\n", "LocalSmoothing...    over!!!\n"}) {
        // Each search starts where the previous phase was found, so the messages must appear in
        // this order. After a miss, the later phases fail as well.
        at = out.find(phase, at);
        EXPECT_NE(std::string::npos, at) << phase;
    }
}

TEST(SharedMatting, StoppedRunKeepsThePreviousMatte)
{
    const solvertest::SyntheticScene scene = makeScene(80, 60);
    cv::Mat rgb;
    cv::cvtColor(scene.rgba, rgb, cv::COLOR_BGRA2BGR);
    SharedMatting matting(nullptr, nullptr, nullptr, nullptr);
    load(matting, rgb, scene.trimap);

    testing::internal::CaptureStdout();
    ASSERT_EQ(0, matting.comAlpha());
    // The clone is needed because the wrapped matte shares memory with the solver; without it the
    // final comparison would compare the matte with itself.
    const cv::Mat before = matOf(matting.getAlphaMatte()).clone();

    // A different trimap, then a run that is stopped from the start.
    matting.loadTrimap(cv::Mat(60, 80, CV_8U, cv::Scalar(128)).data, 80, 60, 1, false);
    matting.stopThread(true);
    // Being stopped is not an error: the run returns 0 and leaves the old matte in place.
    EXPECT_EQ(0, matting.comAlpha());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, cv::norm(before, matOf(matting.getAlphaMatte()), cv::NORM_INF));
}

TEST(SharedMatting, RefusesAMissingOrMismatchedTrimap)
{
    SharedMatting matting(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(-1, matting.comAlpha());

    cv::Mat rgba(40, 50, CV_8UC4, cv::Scalar(1, 2, 3, 255));
    ASSERT_EQ(0, matting.loadImageWithBuffer(rgba.data, 50, 40, 4));
    EXPECT_EQ(-1, matting.comAlpha());

    cv::Mat small(20, 25, CV_8U, cv::Scalar(128));
    // Loading accepts a trimap of half the photo's size; the mismatch is refused only when either
    // solve starts.
    ASSERT_EQ(0, matting.loadTrimap(small.data, 25, 20, 1, false));
    EXPECT_EQ(-1, matting.comAlpha());
    EXPECT_EQ(-1, matting.solveAlphaWithExpandTrimp());
}

// The callback is a plain function pointer with no context argument, so what it receives is kept
// in globals.
std::vector<unsigned char> g_expanded;
int g_expandedWidth = 0;
int g_expandedHeight = 0;

void onExpanded(const char* data, int width, int height)
{
    // One byte per pixel, copied before the buffer is freed. The receiver owns the buffer and
    // releases it with free.
    g_expanded.assign(data, data + static_cast<size_t>(width) * height);
    g_expandedWidth = width;
    g_expandedHeight = height;
    free(const_cast<char*>(data));
}

TEST(SharedMatting, SendsTheTrimapItWorkedOn)
{
    SharedMatting silent(nullptr, nullptr, nullptr, nullptr);
    // Without a callback to receive the trimap, sending it reports -1.
    EXPECT_EQ(-1, silent.callbackExpandTrimap());

    const solvertest::SyntheticScene scene = makeScene(60, 40);
    cv::Mat rgb;
    cv::cvtColor(scene.rgba, rgb, cv::COLOR_BGRA2BGR);
    SharedMatting matting(nullptr, nullptr, &onExpanded, nullptr);
    load(matting, rgb, scene.trimap);
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, matting.solveAlphaWithExpandTrimp());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(0, matting.callbackExpandTrimap());
    ASSERT_EQ(60, g_expandedWidth);
    ASSERT_EQ(40, g_expandedHeight);
    // The sizes are asserted first, so both sides hold 60 * 40 = 2400 bytes. The trimap must come
    // back byte for byte, in the row order it was loaded in.
    EXPECT_EQ(0, std::memcmp(g_expanded.data(), scene.trimap.data, g_expanded.size()));
}

class ThreadsGuard
{
public:
    explicit ThreadsGuard(int threads) { setMattingThreads(threads); }
    // Runs on early returns too, so one test's thread count does not leak into the next. It sets 0
    // rather than the previous value, so guards should not be nested.
    ~ThreadsGuard() { setMattingThreads(0); }
};

struct SharedResult
{
    cv::Mat alpha;
    cv::Mat foreground;
    cv::Mat background;
};

SharedResult solveOn(int threads, const cv::Mat& rgb, const cv::Mat& trimap)
{
    ThreadsGuard guard(threads);
    SharedMatting matting(nullptr, nullptr, nullptr, nullptr);
    load(matting, rgb, trimap);
    testing::internal::CaptureStdout();
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(0, matting.comAlpha());
    testing::internal::GetCapturedStdout();
    // The solver is destroyed on return, so the results are cloned while its images still exist.
    return {matOf(matting.getAlphaMatte()).clone(), matOf(matting.getForegound()).clone(),
            matOf(matting.getBackgound()).clone()};
}

TEST(SharedMatting, SameResultOnOneAndOnManyThreads)
{
    // Large enough for every phase to split its work, with a wide band, so
    // that many rows of unknown pixels are smoothed at once and each must
    // see exactly the neighbours a single pass would show it.
    const solvertest::SyntheticScene scene = makeScene(640, 480, 12, 12);
    cv::Mat rgb;
    cv::cvtColor(scene.rgba, rgb, cv::COLOR_BGRA2BGR);
    // The single-threaded run is the reference. A maximum norm of 0 means that not one channel of
    // one pixel differs.
    const SharedResult one = solveOn(1, rgb, scene.trimap);
    // 0: every core the process may use.
    for (int threads : {3, 8, 0}) {
        const SharedResult many = solveOn(threads, rgb, scene.trimap);
        EXPECT_EQ(0, cv::norm(one.alpha, many.alpha, cv::NORM_INF)) << threads;
        EXPECT_EQ(0, cv::norm(one.foreground, many.foreground, cv::NORM_INF)) << threads;
        EXPECT_EQ(0, cv::norm(one.background, many.background, cv::NORM_INF)) << threads;
    }
}

TEST(SharedMatting, KnownPixelsKeepTheirAlphaAfterSmoothing)
{
    // At 320 x 242 the smoothing kernel is 3 x 3: without pinning it blurs
    // the band into the known pixels next to it.
    const solvertest::SyntheticScene scene = makeScene(320, 242, 4, 8);
    cv::Mat rgb;
    cv::cvtColor(scene.rgba, rgb, cv::COLOR_BGRA2BGR);
    const SharedResult r = solveOn(0, rgb, scene.trimap);
    // Each comparison yields a mask of 0 or 255; their conjunction marks known background pixels
    // whose alpha moved away from 0.
    EXPECT_EQ(0, cv::countNonZero((scene.trimap == 0) & (r.alpha != 0)));
    EXPECT_EQ(0, cv::countNonZero((scene.trimap == 255) & (r.alpha != 255)));
    EXPECT_LT(solvertest::unknownAlphaError(r.alpha, scene), 0.05);
}

// Trimaps that know only one side, or neither: nothing can be sampled, and
// the alpha follows from what the trimap says.
struct OneSidedCase
{
    const char* name;
    // The value 200 is neither 0 nor 255, so it counts as unknown and must come out as 200.
    uchar known;    // value of the left half (0, 255, or unknown)
    uchar unknown;  // value of the right half
    uchar expectedRight;
};

class SharedOneSided : public ::testing::TestWithParam<OneSidedCase>
{
};

TEST_P(SharedOneSided, AlphaFollowsFromTheTrimap)
{
    const OneSidedCase& c = GetParam();
    const solvertest::SyntheticScene scene = makeScene(80, 60);
    cv::Mat rgb;
    cv::cvtColor(scene.rgba, rgb, cv::COLOR_BGRA2BGR);
    cv::Mat trimap(60, 80, CV_8U, cv::Scalar(c.unknown));
    trimap.colRange(0, 40).setTo(c.known);
    const SharedResult r = solveOn(0, rgb, trimap);
    // The left half must keep its trimap value exactly; the right half takes the only known side's
    // value, or stays at 128 when there is none.
    EXPECT_EQ(0, cv::countNonZero(r.alpha.colRange(0, 40) != c.known));
    EXPECT_EQ(0, cv::countNonZero(r.alpha.colRange(40, 80) != c.expectedRight));
    // Nothing tells the two colours apart: both estimates are the photo.
    EXPECT_EQ(0, cv::norm(rgb, r.foreground, cv::NORM_INF));
    EXPECT_EQ(0, cv::norm(rgb, r.background, cv::NORM_INF));
}

// These names contain letters only, so they serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(
    Trimaps, SharedOneSided,
    ::testing::Values(OneSidedCase{"OnlyForegroundKnown", 255, 128, 255},
                      OneSidedCase{"OnlyBackgroundKnown", 0, 128, 0},
                      OneSidedCase{"NothingKnownKeepsTheTrimapsValues", 200, 128, 128}),
    [](const ::testing::TestParamInfo<OneSidedCase>& info) { return std::string(info.param.name); });

} // namespace
