/*
 * Checks guidedFilter on small made-up images whose correct result follows from a property of the
 * filter, so no reference images are stored. Constant inputs, an impulse, a step edge and seeded
 * noise go in, and the output is compared with the input, with a box blur or with a second filter
 * call. The noise comes from fixed seeds, so a failure repeats on the next run.
 */
#include "GuidedFilter.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <string>

namespace {

cv::Mat noise(int rows, int cols, int type, int seed)
{
    // The upper bound of the fill is exclusive: 8-bit images get 0 to 255, and floating-point ones
    // get fractions below 256.
    cv::Mat m(rows, cols, type);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

struct ConstantCase
{
    // Becomes the test's suffix, so it must be unique and hold just letters, digits or
    // underscores.
    const char* name;
    int guideType;
    int inputType;
};

class GuidedFilterConstant : public ::testing::TestWithParam<ConstantCase>
{
};

TEST_P(GuidedFilterConstant, LeavesAConstantImageUnchanged)
{
    const ConstantCase c = GetParam();
    // A constant input has no covariance with the guide, so no trace of this noise may reach the
    // output.
    const cv::Mat guide = noise(40, 50, c.guideType, 1);
    const cv::Mat input(40, 50, c.inputType, cv::Scalar(37, 140, 222));

    const cv::Mat out = guidedFilter(guide, input, 10, 5.0, -1);
    ASSERT_EQ(input.type(), out.type());
    // Rounding to bytes hides small arithmetic errors, so 8-bit output must match exactly, while
    // float and double may be off by 0.01.
    EXPECT_LE(cv::norm(input, out, cv::NORM_INF), CV_MAT_DEPTH(c.inputType) == CV_8U ? 0 : 1e-2);
}

INSTANTIATE_TEST_SUITE_P(
    Types, GuidedFilterConstant,
    ::testing::Values(ConstantCase{"Grey8BitGuideGrey8BitInput", CV_8UC1, CV_8UC1},
                      ConstantCase{"Colour8BitGuideColour8BitInput", CV_8UC3, CV_8UC3},
                      ConstantCase{"Grey8BitGuideColour8BitInput", CV_8UC1, CV_8UC3},
                      ConstantCase{"ColourFloatGuideGreyFloatInput", CV_32FC3, CV_32FC1},
                      ConstantCase{"GreyDoubleGuideGreyDoubleInput", CV_64FC1, CV_64FC1}),
    [](const ::testing::TestParamInfo<ConstantCase>& info) { return std::string(info.param.name); });

TEST(GuidedFilter, RefusesAFourChannelGuide)
{
    const cv::Mat guide(10, 10, CV_8UC4, cv::Scalar::all(9));
    const cv::Mat input(10, 10, CV_8UC1, cv::Scalar(9));
    try {
        guidedFilter(guide, input, 2, 1.0);
        FAIL() << "a 4-channel guide was accepted";
    } catch (const cv::Exception& e) {
        EXPECT_EQ(-215, e.code);
        EXPECT_EQ("I.channels() == 1 || I.channels() == 3", e.err);
        EXPECT_EQ("GuidedFilter", e.func);
    }
}

TEST(GuidedFilter, WindowOfRadiusTenIs21Wide)
{
    // Flat guide: the filter reduces to two box means, so an impulse spreads
    // exactly twice the radius.
    const cv::Mat guide(81, 81, CV_64F, cv::Scalar(1));
    cv::Mat input(81, 81, CV_64F, cv::Scalar(0));
    input.at<double>(40, 40) = 1000;

    const cv::Mat out = guidedFilter(guide, input, 10, 0.01);
    EXPECT_GT(out.at<double>(40, 60), 1e-3);
    EXPECT_NEAR(0.0, out.at<double>(40, 61), 1e-9);
    // The corner of the reach is the weakest point: just one window pair links it to the impulse,
    // giving 1000 / (441 * 441), about 0.005, still above 0.001.
    EXPECT_GT(out.at<double>(20, 20), 1e-3);
    EXPECT_NEAR(0.0, out.at<double>(19, 40), 1e-9);
}

TEST(GuidedFilter, KeepsEdgesOfTheGuide)
{
    // A colour guide with a vertical edge; the input is that edge plus noise.
    cv::Mat guide(40, 40, CV_8UC3, cv::Scalar(20, 40, 60));
    guide.colRange(20, 40).setTo(cv::Scalar(220, 200, 180));
    cv::Mat input(40, 40, CV_8UC1, cv::Scalar(30));
    input.colRange(20, 40).setTo(200);
    cv::Mat noisy;
    // The division leaves noise of 0 to 16, about 8 on average, hence the + 8 in the checks below.
    cv::add(input, noise(40, 40, CV_8UC1, 3) / 16, noisy);

    const cv::Mat filtered = guidedFilter(guide, noisy, 4, 10.0);
    cv::Mat blurred;
    // Radius 4 means a window of 2 * 4 + 1 = 9.
    cv::blur(noisy, blurred, cv::Size(9, 9));
    // Next to the edge the guided result stays near the input while a box
    // blur of the same size smears across it.
    EXPECT_NEAR(input.at<uchar>(20, 19) + 8, filtered.at<uchar>(20, 19), 10);
    EXPECT_NEAR(input.at<uchar>(20, 20) + 8, filtered.at<uchar>(20, 20), 10);
    // The blur window at column 19 covers columns 15 to 23, five dark and four bright, so the mean
    // is near 114 against an input of 30.
    EXPECT_GT(std::abs(blurred.at<uchar>(20, 19) - input.at<uchar>(20, 19)), 50);
}

TEST(GuidedFilter, FiltersEachChannelWithTheSameGuideAndHonoursDepth)
{
    const cv::Mat guide = noise(30, 30, CV_8UC1, 5);
    const cv::Mat input = noise(30, 30, CV_8UC3, 6);

    const cv::Mat whole = guidedFilter(guide, input, 3, 50.0, CV_32F);
    ASSERT_EQ(CV_32FC3, whole.type());

    std::vector<cv::Mat> channels;
    cv::split(input, channels);
    std::vector<cv::Mat> outChannels;
    cv::split(whole, outChannels);
    for (int c = 0; c < 3; ++c) {
        const cv::Mat single = guidedFilter(guide, channels[c], 3, 50.0, CV_32F);
        // Zero tolerance: filtering channels together must give the same floats as filtering them
        // one at a time.
        EXPECT_EQ(0, cv::norm(single, outChannels[c], cv::NORM_INF)) << c;
    }

    // Depth -1 gives the input's depth back, rounded and saturated.
    const cv::Mat same = guidedFilter(guide, input, 3, 50.0, -1);
    ASSERT_EQ(CV_8UC3, same.type());
    cv::Mat rounded;
    whole.convertTo(rounded, CV_8U);
    EXPECT_EQ(0, cv::norm(rounded, same, cv::NORM_INF));
}

} // namespace
