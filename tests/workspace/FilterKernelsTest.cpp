/*
 * Checks pixel kernels against values worked out by hand, pinned colours and closed formulas. The
 * colour filters run through the handle interface, where a filter is created on an image, given
 * its parameters by index, asked for its output and destroyed; the photo looks, blurs and vignette
 * call the kernels directly on a matrix. Pixels are four floats with the colour already multiplied
 * by alpha, so expectations for translucent pixels are scaled by alpha. Tables drive the colour
 * and look tests, while most blur tests spread a single white pixel and read the kernel's weights
 * back from alpha.
 */
#include "CIBlurKernels.h"
#include "CIColorKernels.h"
#include "CIFilterCatalog.h"
#include "CIPhotoEffects.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

// --- Colour filters against their formulas ----------------------------------

struct ColorRow {
    // Becomes the suffix of the generated test's name, so it has to be unique in the table and
    // free of spaces and punctuation.
    const char* label;
    int filter;
    // The position in this list is the parameter index handed to the filter, so the order matters;
    // empty leaves the filter's parameters untouched.
    std::vector<float> params;
    float expected[3];  // straight colour of (0.8, 0.4, 0.2) after the filter
};

// Expected values worked out from each filter's formula (CIColorKernels.h).
const ColorRow kColorRows[] = {
    // g = 0.47058; ((g + 1.5 (c - g)) + 0.1 - 0.5) 1.2 + 0.5, clamped
    {"ColorControls", 4, {1.5f, 0.1f, 1.2f}, {1.0f, 0.457652f, 0.097652f}},
    {"Exposure", 5, {0.5f}, {1.0f, 0.565685f, 0.282843f}},  // c 2^0.5
    {"Gamma", 6, {2.0f}, {0.64f, 0.16f, 0.04f}},            // c^2
    {"Hue", 7, {1.0f}, {0.801118f, 0.284791f, 0.790492f}},  // YIQ turned by 1 rad
    {"Vibrance", 8, {0.5f}, {0.865884f, 0.385884f, 0.145884f}},
    {"Invert", 9, {}, {0.2f, 0.6f, 0.8f}},
    {"Posterize", 10, {4.0f}, {1.0f, 1.0f / 3.0f, 0.0f}},   // min(floor(4c), 3) / 3
    {"PosterizeBelowTwoLevels", 10, {0.0f}, {1.0f, 0.0f, 0.0f}},
    {"Sepia", 17, {0.5f}, {0.7299f, 0.4936f, 0.3287f}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type; without it a failure would dump the row's raw bytes.
void PrintTo(const ColorRow& r, std::ostream* os) { *os << r.label; }

class ColorFormula : public ::testing::TestWithParam<ColorRow> {};

TEST_P(ColorFormula, OpaqueHalfAndTransparentPixels) {
    const ColorRow& row = GetParam();
    cv::Mat pixels(1, 3, CV_32FC4);
    pixels.at<cv::Vec4f>(0, 0) = {0.8f, 0.4f, 0.2f, 1.0f};
    pixels.at<cv::Vec4f>(0, 1) = {0.4f, 0.2f, 0.1f, 0.5f};  // same colour at half alpha
    pixels.at<cv::Vec4f>(0, 2) = {0.0f, 0.0f, 0.0f, 0.0f};
    void* h = CreateFilterForImage(CIImage::create(pixels), row.filter);
    for (size_t i = 0; i < row.params.size(); ++i)
        ModifyImageFilterParm(h, int(i), row.params[i]);
    // The output is fetched while the handle exists but read after it is destroyed, so the
    // reference must keep the pixels alive by itself. Destroying before the assertion keeps a
    // failed one from leaking the handle.
    CIImageRef out = GetOutImage(h);
    DestroyImageFilter(h);
    ASSERT_TRUE(out);
    const cv::Vec4f opaque = out->pixels().at<cv::Vec4f>(0, 0);
    const cv::Vec4f half = out->pixels().at<cv::Vec4f>(0, 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(opaque[c], row.expected[c], 2e-5) << "channel " << c;
        // The filter has to work on the straight colour and multiply alpha back in afterwards.
        // Gamma 2 shows the difference: red is stored as 0.4, straight 0.8, squared 0.64, stored
        // again as 0.32; squaring the stored value would give 0.16.
        EXPECT_NEAR(half[c], row.expected[c] * 0.5f, 2e-5) << "channel " << c;
    }
    EXPECT_EQ(opaque[3], 1.0f);
    EXPECT_EQ(half[3], 0.5f);
    // Zero alpha leaves no straight colour to recover, so a division here must not let NaN
    // through, and Invert must not turn the empty pixel white.
    EXPECT_EQ(out->pixels().at<cv::Vec4f>(0, 2), cv::Vec4f(0, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Filters, ColorFormula, ::testing::ValuesIn(kColorRows),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Photo-effect looks, pinned ----------------------------------------------

struct LookRow {
    const char* label;
    cikernels::PhotoEffect effect;
    float expected[3];  // of straight (0.8, 0.4, 0.2)
};

// These are pinned results, not derived ones: changing a look's arithmetic on purpose means
// updating its row.
const LookRow kLooks[] = {
    {"Chrome", cikernels::PhotoEffect::Chrome, {0.905884f, 0.358826f, 0.105884f}},
    {"Fade", cikernels::PhotoEffect::Fade, {0.680939f, 0.456939f, 0.344939f}},
    {"Instant", cikernels::PhotoEffect::Instant, {0.813112f, 0.442035f, 0.237822f}},
    {"Mono", cikernels::PhotoEffect::Mono, {0.467050f, 0.467050f, 0.467050f}},
    {"Process", cikernels::PhotoEffect::Process, {0.765060f, 0.417247f, 0.243676f}},
    {"Transfer", cikernels::PhotoEffect::Transfer, {0.880314f, 0.418165f, 0.179560f}},
};

void PrintTo(const LookRow& r, std::ostream* os) { *os << r.label; }

class PhotoLook : public ::testing::TestWithParam<LookRow> {};

TEST_P(PhotoLook, GoldenColour) {
    // Opaque, so the stored and the straight colour are the same and the table applies directly.
    cv::Mat pixels(1, 1, CV_32FC4, cv::Scalar(0.8, 0.4, 0.2, 1.0));
    const cv::Mat out = cikernels::photoEffect(pixels, GetParam().effect);
    const cv::Vec4f p = out.at<cv::Vec4f>(0, 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p[c], GetParam().expected[c], 1e-5) << "channel " << c;
    EXPECT_EQ(p[3], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Filters, PhotoLook, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.label); });

// Runs over the pinned table, so a look added there is range-checked as well. Black and white may
// shift, but must stay within 0 to 1.
TEST(PhotoLooks, MonoIsGreyAndLooksKeepBlackAndWhiteInRange) {
    for (const LookRow& row : kLooks) {
        cv::Mat pixels(1, 2, CV_32FC4);
        pixels.at<cv::Vec4f>(0, 0) = {0, 0, 0, 1};
        pixels.at<cv::Vec4f>(0, 1) = {1, 1, 1, 1};
        const cv::Mat out = cikernels::photoEffect(pixels, row.effect);
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) {
                EXPECT_GE(out.at<cv::Vec4f>(0, x)[c], 0.0f) << row.label;
                EXPECT_LE(out.at<cv::Vec4f>(0, x)[c], 1.0f) << row.label;
            }
    }
    cv::Mat colour(1, 1, CV_32FC4, cv::Scalar(0.1, 0.9, 0.3, 1.0));
    const cv::Vec4f grey = cikernels::photoEffect(colour, cikernels::PhotoEffect::Mono).at<cv::Vec4f>(0, 0);
    EXPECT_FLOAT_EQ(grey[0], grey[1]);
    EXPECT_FLOAT_EQ(grey[1], grey[2]);
}

// --- Blurs ------------------------------------------------------------------

// A single opaque white pixel in the middle of a transparent size x size image.
cv::Mat impulse(int size) {
    // Blurring this yields the kernel itself, each output pixel holding one weight. Use an odd
    // size so that the pixel is the true centre: 9 / 2 = 4 leaves four pixels on either side.
    cv::Mat m(size, size, CV_32FC4, cv::Scalar(0, 0, 0, 0));
    m.at<cv::Vec4f>(size / 2, size / 2) = {1, 1, 1, 1};
    return m;
}

// Offsets count from the impulse, with dy growing downwards. They must stay within half the size,
// as release builds of OpenCV do not check the bounds.
float alphaAt(const cv::Mat& m, int dx, int dy) {
    return m.at<cv::Vec4f>(m.rows / 2 + dy, m.cols / 2 + dx)[3];
}

TEST(BlurKernels, DiscSpreadsOverTheDiscOfItsRadius) {
    // r = 1.5: i^2 + j^2 <= 2.25 holds for the 3 x 3 square only.
    cv::Mat out = cikernels::discBlur(impulse(9), 1.5f);
    EXPECT_NEAR(alphaAt(out, 0, 0), 1.0f / 9, 1e-6);
    EXPECT_NEAR(alphaAt(out, 1, 1), 1.0f / 9, 1e-6);
    EXPECT_EQ(alphaAt(out, 2, 0), 0.0f);
    // r = 2: 13 pixels (the 3 x 3 square and the four at distance 2).
    out = cikernels::discBlur(impulse(9), 2.0f);
    EXPECT_NEAR(alphaAt(out, 2, 0), 1.0f / 13, 1e-6);
    // 2^2 + 1^2 = 5 exceeds r^2 = 4, so this pixel lies outside the disc.
    EXPECT_EQ(alphaAt(out, 2, 1), 0.0f);
    EXPECT_EQ(alphaAt(out, 1, 1) * 13, alphaAt(out, 0, -2) * 13);
    // Below 1 nothing moves.
    out = cikernels::discBlur(impulse(9), 0.9f);
    EXPECT_EQ(alphaAt(out, 0, 0), 1.0f);
}

TEST(BlurKernels, BoxUsesTheRoundedRadius) {
    cv::Mat out = cikernels::boxBlur(impulse(9), 1.4f);  // k = 1: 3 x 3
    EXPECT_NEAR(alphaAt(out, 1, -1), 1.0f / 9, 1e-6);
    EXPECT_EQ(alphaAt(out, 2, 0), 0.0f);
    out = cikernels::boxBlur(impulse(9), 1.5f);  // k = 2: 5 x 5
    EXPECT_NEAR(alphaAt(out, 2, 2), 1.0f / 25, 1e-6);
    EXPECT_EQ(alphaAt(out, 3, 0), 0.0f);
}

TEST(BlurKernels, MotionRunsAlongItsAngle) {
    // Angle 0: five samples along x.
    cv::Mat out = cikernels::motionBlur(impulse(11), 2.0f, 0.0f);
    for (int t = -2; t <= 2; ++t)
        EXPECT_NEAR(alphaAt(out, t, 0), 0.2f, 1e-6) << t;
    // A tolerance rather than exact zero, because the sine and cosine of a rounded angle can leave
    // a trace of weight beside the line.
    EXPECT_NEAR(alphaAt(out, 0, 1), 0.0f, 1e-6);
    // A quarter turn (radians) runs along y.
    out = cikernels::motionBlur(impulse(11), 2.0f, float(M_PI / 2));
    for (int t = -2; t <= 2; ++t)
        EXPECT_NEAR(alphaAt(out, 0, t), 0.2f, 1e-6) << t;
    EXPECT_NEAR(alphaAt(out, 1, 0), 0.0f, 1e-6);
    // Steps between pixels share their weight bilinearly: at 30 degrees the
    // sample t = 1 lies at (0.866, -0.5), so pixel (1, -1) gets 0.866 x 0.5 / 3
    // and the centre also 0.134 x 0.5 / 3 from each side.
    out = cikernels::motionBlur(impulse(11), 1.0f, float(M_PI / 6));
    const double c = std::cos(M_PI / 6);
    EXPECT_NEAR(alphaAt(out, 1, -1), c * 0.5 / 3, 1e-6);
    EXPECT_NEAR(alphaAt(out, -1, 1), c * 0.5 / 3, 1e-6);
    // The sample t = 0 gives the centre its full third; with the two shares it comes to (1 +
    // 0.134) / 3, about 0.378.
    EXPECT_NEAR(alphaAt(out, 0, 0), (1 + 2 * (1 - c) * 0.5) / 3, 1e-6);
    EXPECT_NEAR(cv::sum(out)[3], 1.0, 1e-6);
}

TEST(BlurKernels, GaussianFollowsTheBellCurveAndKeepsItsWeight) {
    const float sigma = 4.0f;
    // 40 pixels on each side are ten sigmas, so practically no weight falls off the image and the
    // sum can be held close to 1.
    const cv::Mat out = cikernels::gaussianBlur(impulse(81), sigma);
    const double sum = cv::sum(out)[3];
    EXPECT_NEAR(sum, 1.0, 1e-4);
    // Against the sampled 2-D Gaussian, relative to its peak.
    const double peak = 1.0 / (2 * M_PI * sigma * sigma);
    for (int d : {0, 2, 4, 8, 12}) {
        const double g = peak * std::exp(-d * d / (2.0 * sigma * sigma));
        // The margin is 6% of the peak, not of the local value, which leaves room for a kernel
        // that approximates the curve. Far out, as at d = 12 on the diagonal, it only shows that
        // the weight is close to nothing.
        EXPECT_NEAR(alphaAt(out, d, 0), g, 0.06 * peak) << d;
        EXPECT_NEAR(alphaAt(out, d, d), peak * std::exp(-2.0 * d * d / (2.0 * sigma * sigma)),
                    0.06 * peak)
            << d;
    }
    EXPECT_EQ(alphaAt(out, 3, -2), alphaAt(out, -3, 2));
}

TEST(BlurKernels, EdgesFadeIntoTransparency) {
    const cv::Mat flat(100, 100, CV_32FC4, cv::Scalar(1, 1, 1, 1));
    for (const cv::Mat& out : {cikernels::gaussianBlur(flat, 8.0f), cikernels::boxBlur(flat, 10.0f),
                               cikernels::discBlur(flat, 10.0f)}) {
        EXPECT_NEAR(out.at<cv::Vec4f>(50, 50)[3], 1.0f, 1e-3);
        // The kernel's middle column still lies inside, so the share is a little over half: the
        // box of radius 10 covers 11 of 21 columns, 0.524, and at the corner 0.524^2 = 0.274.
        // Hence the wide tolerance.
        EXPECT_NEAR(out.at<cv::Vec4f>(50, 0)[3], 0.5f, 0.05f);   // half the kernel outside
        EXPECT_NEAR(out.at<cv::Vec4f>(0, 0)[3], 0.25f, 0.05f);   // three quarters outside
    }
}

// A raised flag yields an empty matrix instead of a partial picture, so callers that pass one must
// check for empty. The zero-sigma case requires the flag to be honoured ahead of any shortcut that
// hands the input back.
TEST(BlurKernels, StopFlagEndsWithNothing) {
    std::atomic<bool> stop{true};
    const cv::Mat m = impulse(33);
    EXPECT_TRUE(cikernels::gaussianBlur(m, 3.0f, &stop).empty());
    EXPECT_TRUE(cikernels::discBlur(m, 3.0f, &stop).empty());
    EXPECT_TRUE(cikernels::boxBlur(m, 3.0f, &stop).empty());
    EXPECT_TRUE(cikernels::motionBlur(m, 3.0f, 1.0f, &stop).empty());
    EXPECT_TRUE(cikernels::colorInvert(m, &stop).empty());
    EXPECT_TRUE(cikernels::gaussianBlur(m, 0.0f, &stop).empty());  // even with nothing to do
}

// --- Vignette -----------------------------------------------------------------

TEST(Vignette, DarkensByTheCosineFourthLawOfTheWholePicture) {
    // 100 x 60 picture; half diagonal R = sqrt(50^2 + 30^2).
    const cv::Mat white(60, 100, CV_32FC4, cv::Scalar(1, 1, 1, 1));
    const cv::Mat out = cikernels::vignette(white, {0, 0}, {100, 60}, 1.0f, 1.0f);
    const double R = std::hypot(50.0, 30.0);
    // Distances run from pixel centres, hence the 0.5. Arguments are x, y while the matrix is
    // indexed row, column, so the pairs look swapped below. For the corner, d = 57.62 / 58.31 =
    // 0.988 and the factor is 1 / 1.976^2, about 0.256.
    auto expected = [&](int x, int y) {
        const double d = std::hypot(x + 0.5 - 50.0, y + 0.5 - 30.0) / R;
        return 1.0 / std::pow(1.0 + d * d, 2.0);
    };
    EXPECT_NEAR(out.at<cv::Vec4f>(30, 50)[0], expected(50, 30), 1e-5);
    EXPECT_NEAR(out.at<cv::Vec4f>(0, 0)[1], expected(0, 0), 1e-5);  // about a quarter
    EXPECT_NEAR(out.at<cv::Vec4f>(59, 99)[2], expected(99, 59), 1e-5);
    EXPECT_EQ(out.at<cv::Vec4f>(0, 0)[3], 1.0f);
    // A piece of the picture gets the picture's darkening, not its own.
    const cv::Mat piece = cikernels::vignette(white(cv::Rect(0, 0, 20, 10)), {0, 0}, {100, 60}, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(piece.at<cv::Vec4f>(0, 0)[0], out.at<cv::Vec4f>(0, 0)[0]);
    // The offset places the piece's first pixel at (80, 50), so its last, (19, 9), is the
    // picture's (99, 59). Both pieces are views into the larger matrix, whose rows are not
    // contiguous, so the kernel must step by row.
    const cv::Mat moved = cikernels::vignette(white(cv::Rect(0, 0, 20, 10)), {80, 50}, {100, 60}, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(moved.at<cv::Vec4f>(9, 19)[0], out.at<cv::Vec4f>(59, 99)[0]);
    // Intensity 0 (the default) changes nothing.
    const cv::Mat none = cikernels::vignette(white, {0, 0}, {100, 60}, 1.0f, 0.0f);
    // The largest difference over all channels is zero, so the pixels must come back exactly, not
    // merely close.
    EXPECT_EQ(cv::norm(none, white, cv::NORM_INF), 0.0);
}

}  // namespace
