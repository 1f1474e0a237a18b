#include <atomic>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "CutStatistics.h"
#include "FlatPhoto.h"
#include "OneCut.h"
#include "ParallelFor.h"
#include "ScratchHome.h"

#include <opencv2/imgcodecs.hpp>
#include <random>

namespace {

struct Scene {
    cv::Mat image;
    cv::Mat bins;
    int binCount = 0;
    float variance = 0.0f;

    explicit Scene(cv::Mat img) : image(img)
    {
        getBinPerPixel(bins, image, 64, binCount);
        getEdgeVariance(image, 1, variance);
    }

    void cut(cv::Mat& mask, cv::Rect rect, const std::atomic<int>* stop = nullptr)
    {
        oneCut(image, mask, bins, binCount, variance, rect, 20.0f, 1.0f, 1, stop);
    }
};

// A red square (rows and columns 10..29) on a green ground, 40 x 40.
cv::Mat squarePhoto()
{
    cv::Mat image(40, 40, CV_8UC3, cv::Scalar(30, 160, 40));
    image(cv::Rect(10, 10, 20, 20)).setTo(cv::Scalar(40, 30, 200));
    return image;
}

cv::Mat rectMask(cv::Size size, cv::Rect rect)
{
    cv::Mat mask(size, CV_8UC1, cv::Scalar(cv::GC_BGD));
    mask(rect).setTo(cv::GC_PR_FGD);
    return mask;
}

TEST(OneCut, SeparatesASquareFromItsGround)
{
    Scene scene(squarePhoto());
    const cv::Rect rect(4, 4, 32, 32);
    cv::Mat mask = rectMask(scene.image.size(), rect);
    scene.cut(mask, rect);

    cv::Mat expected(40, 40, CV_8UC1, cv::Scalar(cv::GC_BGD));
    expected(cv::Rect(10, 10, 20, 20)).setTo(cv::GC_FGD);
    EXPECT_EQ(0, cv::countNonZero(mask != expected));
}

TEST(OneCut, DefiniteLabelsAreKept)
{
    Scene scene(squarePhoto());
    const cv::Rect rect(4, 4, 32, 32);
    cv::Mat mask = rectMask(scene.image.size(), rect);
    mask.at<uchar>(20, 20) = cv::GC_BGD;  // a hole in the square
    mask.at<uchar>(1, 1) = cv::GC_FGD;    // an island in the ground
    scene.cut(mask, rect);
    EXPECT_EQ(cv::GC_BGD, mask.at<uchar>(20, 20));
    EXPECT_EQ(cv::GC_FGD, mask.at<uchar>(1, 1));
    EXPECT_EQ(cv::GC_FGD, mask.at<uchar>(15, 15));
    EXPECT_EQ(cv::GC_BGD, mask.at<uchar>(5, 5));
}

TEST(OneCut, FlatImagesAndSinglePixelsFollowTheirLabels)
{
    // A uniform image has no contrast: only the terminal links decide, and
    // probable labels of either kind end on the object side.
    Scene flat(cv::Mat(6, 8, CV_8UC3, cv::Scalar(9, 9, 9)));
    EXPECT_EQ(0.0f, flat.variance);
    cv::Mat mask(6, 8, CV_8UC1, cv::Scalar(cv::GC_BGD));
    mask(cv::Rect(2, 1, 4, 3)).setTo(cv::GC_PR_FGD);
    mask.at<uchar>(5, 7) = cv::GC_PR_BGD;
    mask.at<uchar>(2, 3) = cv::GC_BGD;
    cv::Mat expected = mask.clone();
    expected.setTo(cv::GC_FGD, mask == cv::GC_PR_FGD);
    expected.setTo(cv::GC_FGD, mask == cv::GC_PR_BGD);
    flat.cut(mask, cv::Rect(2, 1, 4, 3));
    EXPECT_EQ(0, cv::countNonZero(mask != expected));

    for (uchar label : {cv::GC_BGD, cv::GC_FGD, cv::GC_PR_BGD, cv::GC_PR_FGD}) {
        Scene one(cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3)));
        cv::Mat m(1, 1, CV_8UC1, cv::Scalar(label));
        one.cut(m, cv::Rect(0, 0, 1, 1));
        EXPECT_EQ(label == cv::GC_BGD ? cv::GC_BGD : cv::GC_FGD, m.at<uchar>(0, 0)) << int(label);
    }
}

TEST(OneCut, BadArgumentsRaiseOpenCvErrors)
{
    Scene scene(squarePhoto());
    const cv::Rect rect(4, 4, 32, 32);
    struct Case {
        cv::Mat mask;
        const char* message;
    } cases[] = {
        {cv::Mat(), "mask is empty"},
        {cv::Mat(40, 40, CV_8UC3, cv::Scalar(0)), "mask must have CV_8UC1 type"},
        {cv::Mat(40, 39, CV_8UC1, cv::Scalar(0)), "mask must have as many rows and cols as img"},
        {cv::Mat(40, 40, CV_8UC1, cv::Scalar(4)), "mask element value must be equelGC_BGD or GC_FGD or GC_PR_BGD or GC_PR_FGD"},
    };
    for (Case& c : cases) {
        try {
            scene.cut(c.mask, rect);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const cv::Exception& e) {
            EXPECT_EQ(cv::Error::StsBadArg, e.code);
            EXPECT_EQ(c.message, e.err);
            EXPECT_EQ("checkMask", e.func);
        }
    }

    cv::Mat mask = rectMask(scene.image.size(), rect);
    EXPECT_THROW(oneCut(cv::Mat(), mask, scene.bins, scene.binCount, scene.variance, rect, 20, 1, 1, nullptr),
                 cv::Exception);
    // Bin numbers beyond the count would address nodes outside the graph.
    EXPECT_THROW(oneCut(scene.image, mask, scene.bins, scene.binCount - 1, scene.variance, rect, 20, 1, 1,
                        nullptr),
                 cv::Exception);
}

TEST(OneCut, ColourOverlapAndTerminalWeights)
{
    // Bins 0 0 1 1 2 under labels F PF B F PB: bin 0 is all object, bin 1
    // shared once, bin 2 all background.
    cv::Mat bins = (cv::Mat_<float>(1, 5) << 0, 0, 1, 1, 2);
    cv::Mat mask = (cv::Mat_<uchar>(1, 5) << cv::GC_FGD, cv::GC_PR_FGD, cv::GC_BGD, cv::GC_FGD, cv::GC_PR_BGD);
    EXPECT_EQ(1, getl1penalty(bins, mask, 3));

    Graph<int, int, int> g(4, 0);
    g.add_node(4);
    cv::Mat image(1, 4, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat labels = (cv::Mat_<uchar>(1, 4) << cv::GC_BGD, cv::GC_FGD, cv::GC_PR_BGD, cv::GC_PR_FGD);
    addWeights(&g, image, labels);
    EXPECT_EQ(-1000001, g.get_trcap(0));
    EXPECT_EQ(1000001, g.get_trcap(1));
    EXPECT_EQ(1, g.get_trcap(2));
    EXPECT_EQ(1, g.get_trcap(3));
}

TEST(OneCut, SmoothnessEdgesJoinFourNeighboursAndBins)
{
    // 2 x 2 image: node 0 1 / 2 3; two bins (nodes 4, 5); every pixel a node
    // (the plain layout).
    cv::Mat image(2, 2, CV_8UC3, cv::Scalar(0, 0, 0));
    image.at<cv::Vec3b>(0, 1) = {0, 0, 60};
    image.at<cv::Vec3b>(1, 1) = {0, 0, 60};
    cv::Mat bins = (cv::Mat_<float>(2, 2) << 0, 1, 0, 1);
    cv::Mat mask = (cv::Mat_<uchar>(2, 2) << cv::GC_PR_FGD, cv::GC_PR_FGD, cv::GC_BGD, cv::GC_BGD);
    Graph<int, int, int> g(6, 24);
    g.add_node(6);
    const float variance = 1800.0f;  // exp(-3600 / 3600) = e^-1 across the colour step
    ASSERT_EQ(0, addSmoothnessAndL1SeparationTerm(&g, image, mask, bins, cv::Rect(0, 0, 2, 1), 2,
                                                  variance, 20.0f, 1.0f, 1, 0));
    // Overlap 2 (each bin once on each side): bin capacity 2 x 1 / 2 = 1.
    std::map<std::pair<int, int>, int> capacity;
    for (auto* a = g.get_first_arc(); a != g.get_first_arc() + g.get_arc_num(); a = g.get_next_arc(a)) {
        int i, j;
        g.get_arc_ends(a, i, j);
        capacity[{i, j}] = g.get_rcap(a);
    }
    const std::map<std::pair<int, int>, int> expected = {
        {{0, 1}, 7},  {{1, 0}, 7},  {{0, 4}, 1}, {{4, 0}, 1}, {{1, 5}, 1}, {{5, 1}, 1},
        {{2, 0}, 20}, {{0, 2}, 20}, {{2, 3}, 7}, {{3, 2}, 7}, {{2, 4}, 1}, {{4, 2}, 1},
        {{3, 1}, 20}, {{1, 3}, 20}, {{3, 5}, 1}, {{5, 3}, 1},
    };
    EXPECT_EQ(expected, capacity);

    Graph<int, int, int> none(6, 24);
    none.add_node(6);
    EXPECT_EQ(-1, addSmoothnessAndL1SeparationTerm(&none, image, mask, bins, cv::Rect(0, 0, 2, 1), 2, 0.0f,
                                                   20.0f, 1.0f, 1));
    EXPECT_EQ(0, none.get_arc_num());
}

TEST(OneCut, FixedPixelsFoldIntoTerminalLinks)
{
    // The 2 x 2 example in the compact layout: the background row's pixels
    // (2, 3) keep no arcs; their smoothness arcs become sink links of the
    // pixels above, their bin arcs sink links of the bins' nodes (4, 5).
    cv::Mat image(2, 2, CV_8UC3, cv::Scalar(0, 0, 0));
    image.at<cv::Vec3b>(0, 1) = {0, 0, 60};
    image.at<cv::Vec3b>(1, 1) = {0, 0, 60};
    cv::Mat bins = (cv::Mat_<float>(2, 2) << 0, 1, 0, 1);
    cv::Mat mask = (cv::Mat_<uchar>(2, 2) << cv::GC_PR_FGD, cv::GC_PR_FGD, cv::GC_BGD, cv::GC_BGD);
    Graph<int, int, int> g(6, 24);
    g.add_node(6);
    ASSERT_EQ(0, addSmoothnessAndL1SeparationTerm(&g, image, mask, bins, cv::Rect(0, 0, 2, 1), 2,
                                                  1800.0f, 20.0f, 1.0f, 1));
    std::map<std::pair<int, int>, int> capacity;
    for (auto* a = g.get_first_arc(); a != g.get_first_arc() + g.get_arc_num(); a = g.get_next_arc(a)) {
        int i, j;
        g.get_arc_ends(a, i, j);
        capacity[{i, j}] = g.get_rcap(a);
    }
    const std::map<std::pair<int, int>, int> expected = {
        {{0, 1}, 7}, {{1, 0}, 7}, {{0, 4}, 1}, {{4, 0}, 1}, {{1, 5}, 1}, {{5, 1}, 1},
    };
    EXPECT_EQ(expected, capacity);
    const int expectedTerminal[6] = {-20, -20, 0, 0, -1, -1};
    for (int node = 0; node < 6; ++node)
        EXPECT_EQ(expectedTerminal[node], g.get_trcap(node)) << node;
}

// One cut solved twice: on the plain graph with the graph's own max-flow, and
// on the compact graph (folded terminals, bin trees of the given degree)
// with preflow push. The minimum cut's value and the labelling must agree.
struct LayoutInput {
    cv::Mat image;
    cv::Mat mask;
    cv::Rect rect;
};

// A few colours with noise, so that bins are large and shared by both
// sides; labels of all four kinds scattered over a rectangle.
LayoutInput randomInput(unsigned seed, cv::Size size, int colours)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> channel(0, 255), noise(-3, 3), label(0, 19);
    std::vector<cv::Vec3b> palette;
    for (int k = 0; k < colours; ++k)
        palette.push_back(cv::Vec3b(channel(rng), channel(rng), channel(rng)));
    LayoutInput in{cv::Mat(size, CV_8UC3), cv::Mat(size, CV_8UC1, cv::Scalar(cv::GC_BGD)),
                   cv::Rect(size.width / 6, size.height / 6, size.width * 2 / 3, size.height * 2 / 3)};
    // Patches of a colour, so that the smoothness term matters too.
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            std::mt19937 patch(seed * 7919u + (y / 3) * 131u + (x / 4));
            const cv::Vec3b base = palette[patch() % colours];
            cv::Vec3b& px = in.image.at<cv::Vec3b>(y, x);
            for (int ch = 0; ch < 3; ++ch)
                px[ch] = cv::saturate_cast<uchar>(base[ch] + noise(rng));
        }
    }
    in.mask(in.rect).setTo(cv::GC_PR_FGD);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const int l = label(rng);
            if (l == 0)
                in.mask.at<uchar>(y, x) = cv::GC_FGD;
            else if (l == 1)
                in.mask.at<uchar>(y, x) = cv::GC_BGD;
            else if (l == 2)
                in.mask.at<uchar>(y, x) = cv::GC_PR_BGD;
        }
    }
    return in;
}

// A photo at a small working size with a rectangle round the middle, a
// background stroke along the top and a foreground stroke across the middle.
LayoutInput photoInput(const char* file)
{
    cv::Mat bgr;
    if (std::string(file) == "flat") {
        cv::cvtColor(solvertest::flatColourPhoto(cv::Size(320, 213)), bgr, cv::COLOR_RGB2BGR);
    } else {
        bgr = cv::imread(velmora::test::sourceResource(std::string("photos/") + file));
    }
    LayoutInput in;
    if (bgr.empty())
        return in;
    cv::resize(bgr, in.image, cv::Size(160, 107), 0, 0, cv::INTER_AREA);
    in.rect = cv::Rect(24, 10, 112, 85);
    in.mask = cv::Mat(in.image.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
    in.mask(in.rect).setTo(cv::GC_PR_FGD);
    cv::line(in.mask, cv::Point(20, 5), cv::Point(140, 5), cv::Scalar(cv::GC_BGD), 2);
    cv::line(in.mask, cv::Point(64, 53), cv::Point(96, 56), cv::Scalar(cv::GC_FGD), 2);
    return in;
}

struct LayoutCase {
    const char* name;
    const char* photo;  // a sample photo, "flat", or null for a random image
    unsigned seed;
    cv::Size size;
    int colours;
    int radius;
    int maxBinDegree;
};

class CompactLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(CompactLayout, FindsTheSameCutAsThePlainGraph)
{
    const LayoutCase& c = GetParam();
    const LayoutInput in = c.photo ? photoInput(c.photo) : randomInput(c.seed, c.size, c.colours);
    ASSERT_FALSE(in.image.empty()) << c.photo;
    cv::Mat image = in.image;
    Scene scene(image);
    cv::Mat plain = in.mask.clone();
    cv::Mat compact = in.mask.clone();
    OneCutStats plainStats;
    OneCutStats compactStats;
    oneCut(image, plain, scene.bins, scene.binCount, scene.variance, in.rect, 20.0f, 1.0f, c.radius,
           nullptr, 0, &plainStats);
    oneCut(image, compact, scene.bins, scene.binCount, scene.variance, in.rect, 20.0f, 1.0f, c.radius,
           nullptr, c.maxBinDegree, &compactStats);
    EXPECT_EQ(plainStats.flow, compactStats.flow);
    EXPECT_EQ(0, cv::countNonZero(plain != compact));

    // On one thread preflow push alone solves the compact graph.
    setMattingThreads(1);
    cv::Mat pushed = in.mask.clone();
    OneCutStats pushedStats;
    oneCut(image, pushed, scene.bins, scene.binCount, scene.variance, in.rect, 20.0f, 1.0f, c.radius,
           nullptr, c.maxBinDegree, &pushedStats);
    setMattingThreads(0);
    EXPECT_EQ(plainStats.flow, pushedStats.flow);
    EXPECT_EQ(0, cv::countNonZero(plain != pushed));
    // Both sides are present, so the cut decided something.
    EXPECT_GT(cv::countNonZero(plain == cv::GC_FGD), 0);
    EXPECT_GT(cv::countNonZero(plain == cv::GC_BGD), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, CompactLayout,
    testing::Values(LayoutCase{"TwoColoursDegree3", nullptr, 1, cv::Size(12, 9), 2, 1, 3},
                    LayoutCase{"ThreeColoursDegree4", nullptr, 2, cv::Size(20, 15), 3, 1, 4},
                    LayoutCase{"FourColoursDegree7", nullptr, 3, cv::Size(31, 17), 4, 1, 7},
                    LayoutCase{"SixColoursDegree64", nullptr, 4, cv::Size(40, 30), 6, 1, 64},
                    LayoutCase{"FewColoursRadius2", nullptr, 5, cv::Size(24, 18), 3, 2, 5},
                    LayoutCase{"ManyColoursDegree3", nullptr, 6, cv::Size(33, 21), 40, 1, 3},
                    LayoutCase{"FlatColourPhoto", "flat", 0, cv::Size(), 0, 1, kMaxBinDegree},
                    LayoutCase{"Astronaut", "astronaut.png", 0, cv::Size(), 0, 1, kMaxBinDegree},
                    LayoutCase{"Chelsea", "chelsea.png", 0, cv::Size(), 0, 1, kMaxBinDegree},
                    LayoutCase{"Coffee", "coffee.png", 0, cv::Size(), 0, 1, kMaxBinDegree}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
