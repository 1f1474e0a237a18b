#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "MattingProbe.h"
#include "VirtualMatting.h"

using mattingtest::CallbackLog;
using mattingtest::ProbeMatting;
using mattingtest::rgbaBuffer;

namespace {

// 640 x 480 green ground with a red square over columns 200..439 and rows
// 140..339 (symmetric, so the loader's flip keeps it in place), with some
// noise so that each colour spreads over many bins.
const cv::Rect kSquare(200, 140, 240, 200);

cv::Mat squarePhoto(cv::Size size = cv::Size(640, 480), cv::Rect square = kSquare)
{
    cv::Mat photo(size, CV_8UC4, cv::Scalar(40, 170, 60, 255));
    photo(square).setTo(cv::Scalar(200, 40, 50, 255));
    cv::Mat noise(size, CV_8UC4);
    cv::RNG rng(12345);
    rng.fill(noise, cv::RNG::UNIFORM, cv::Scalar(0, 0, 0, 0), cv::Scalar(48, 48, 48, 1));
    photo += noise;
    return photo;
}

struct Scribbles {
    cv::Mat labels;
    explicit Scribbles(cv::Size size) : labels(size, CV_8UC1, cv::Scalar(3)) {}
    Scribbles& mark(cv::Rect r, uchar label)
    {
        labels(r).setTo(label);
        return *this;
    }
    unsigned char* data() { return labels.data; }
};

class ScribbleCutTest : public ::testing::Test {
protected:
    void SetUp() override { CallbackLog::reset(); }

    void load(ProbeMatting& m, const cv::Mat& photo)
    {
        buffer = rgbaBuffer(photo);
        ASSERT_EQ(0, m.loadSmallImageWithBuffer(buffer.data(), photo.cols, photo.rows, 4));
        CallbackLog::reset();
    }

    std::vector<unsigned char> buffer;
};

// Pixels of the mask further than `margin` from the square's border that
// disagree with "255 inside, 0 outside", ignoring the given exceptions.
int misplacedPixels(const cv::Mat& mask, cv::Rect square, int margin, const std::vector<cv::Rect>& skip)
{
    int wrong = 0;
    const cv::Rect inner(square.x + margin, square.y + margin, square.width - 2 * margin,
                         square.height - 2 * margin);
    const cv::Rect outer(square.x - margin, square.y - margin, square.width + 2 * margin,
                         square.height + 2 * margin);
    for (int y = 0; y < mask.rows; ++y) {
        for (int x = 0; x < mask.cols; ++x) {
            const cv::Point p(x, y);
            bool skipped = false;
            for (const cv::Rect& s : skip)
                skipped = skipped || s.contains(p);
            if (skipped)
                continue;
            const uchar v = mask.at<uchar>(y, x);
            if (inner.contains(p) && v != 255)
                ++wrong;
            else if (!outer.contains(p) && v != 0)
                ++wrong;
        }
    }
    return wrong;
}

TEST_F(ScribbleCutTest, CutsASquareOutWithGrabCutAndOneCut)
{
    const cv::Rect background(300, 230, 20, 20);  // a hole inside the square
    const cv::Rect foreground(20, 20, 20, 20);    // an island outside the rectangle
    for (int algorithm : {kCutGrabCut, kCutOneCut}) {
        ProbeMatting m;
        load(m, squarePhoto());
        Scribbles s(cv::Size(640, 480));
        s.mark(background, kScribbleBackground).mark(foreground, kScribbleForeground);

        ASSERT_EQ(0, m.cutWithScibbleInRect(176, 116, 288, 248, s.data(), 640, 480, algorithm));

        const CallbackLog& log = CallbackLog::get();
        ASSERT_EQ(1, log.masks) << "algorithm " << algorithm;
        ASSERT_EQ(1, log.results);
        EXPECT_EQ(640, log.maskWidth);
        EXPECT_EQ(480, log.maskHeight);
        EXPECT_EQ(0, misplacedPixels(log.lastMask, kSquare, 4,
                                     {cv::Rect(292, 222, 36, 36), cv::Rect(12, 12, 36, 36)}))
            << "algorithm " << algorithm;
        EXPECT_EQ(0, log.lastMask.at<uchar>(240, 310)) << "background scribble wins inside";
        EXPECT_EQ(255, log.lastMask.at<uchar>(30, 30)) << "foreground scribble wins outside";

        // The trimap is kept at the working size; the composite comes at the
        // photo's size and shows the photo where the trimap is certain.
        EXPECT_EQ(cv::Size(320, 240), m.trimap().size());
        ASSERT_EQ(cv::Size(640, 480), log.lastResult.size());
        EXPECT_EQ(255, log.lastResult.at<cv::Vec4b>(200, 260)[3]);
        EXPECT_EQ(0, log.lastResult.at<cv::Vec4b>(400, 600)[3]);
    }
}

TEST_F(ScribbleCutTest, GrabCutKeepsTheWholeOfATwoColourObject)
{
    // Grey ground of levels 30 (left) and 150 (right); the object's upper
    // half is 90, its lower half 210. One Gaussian per side (the models
    // GrabCut fits when it evaluates without learning them first) puts the
    // ground's mean at 90 and loses the upper half.
    cv::Mat photo(480, 640, CV_8UC4, cv::Scalar(30, 30, 30, 255));
    photo(cv::Rect(320, 0, 320, 480)).setTo(cv::Scalar(150, 150, 150, 255));
    const cv::Rect object(200, 120, 240, 240);
    photo(cv::Rect(200, 120, 240, 120)).setTo(cv::Scalar(90, 90, 90, 255));
    photo(cv::Rect(200, 240, 240, 120)).setTo(cv::Scalar(210, 210, 210, 255));
    cv::Mat noise(photo.size(), CV_8UC4);
    cv::RNG rng(5);
    rng.fill(noise, cv::RNG::UNIFORM, cv::Scalar(0, 0, 0, 0), cv::Scalar(24, 24, 24, 1));
    photo += noise;

    ProbeMatting m;
    load(m, photo);
    Scribbles s(photo.size());
    ASSERT_EQ(0, m.cutWithScibbleInRect(160, 80, 320, 320, s.data(), 640, 480, kCutGrabCut));
    ASSERT_EQ(1, CallbackLog::get().masks);
    // The flip keeps the object in place (it is symmetric in height).
    EXPECT_EQ(0, misplacedPixels(CallbackLog::get().lastMask, object, 4, {}));
}

TEST_F(ScribbleCutTest, WithoutSegmentationTheTrimapIsTheRectangleWithTheScribbles)
{
    struct Case {
        int algorithm;
        cv::Rect rect;
        bool rectangleCounts;
    } cases[] = {
        {0, cv::Rect(0, 0, 640, 480), true},
        {3, cv::Rect(0, 0, 640, 480), true},
        {kCutOneCut, cv::Rect(700, 500, 100, 100), false},  // outside the photo
        {kCutGrabCut, cv::Rect(100, 100, 1, 300), false},   // no width once reduced
    };
    for (const Case& c : cases) {
        CallbackLog::reset();
        ProbeMatting m;
        load(m, squarePhoto());
        Scribbles s(cv::Size(640, 480));
        s.mark(cv::Rect(100, 100, 40, 40), kScribbleBackground).mark(cv::Rect(400, 300, 40, 40), kScribbleForeground);
        ASSERT_EQ(0, m.cutWithScibbleInRect(c.rect.x, c.rect.y, c.rect.width, c.rect.height, s.data(), 640,
                                            480, c.algorithm));
        ASSERT_EQ(1, CallbackLog::get().masks);
        const cv::Mat trimap = m.trimap();
        const uchar inRect = c.rectangleCounts ? 255 : 0;
        EXPECT_EQ(inRect, trimap.at<uchar>(20, 20)) << "algorithm " << c.algorithm;
        EXPECT_EQ(0, trimap.at<uchar>(60, 60)) << "background scribble";
        EXPECT_EQ(255, trimap.at<uchar>(160, 210)) << "foreground scribble";
        // Even a rectangle over the whole photo leaves the last working
        // column and row to the background.
        // (The blur only lends them half of the rectangle's row above.)
        const int lastLine = c.rectangleCounts ? 128 : 0;
        EXPECT_NEAR(lastLine, trimap.at<uchar>(239, 100), 1);
        EXPECT_NEAR(lastLine, trimap.at<uchar>(100, 319), 1);
        EXPECT_EQ(inRect, trimap.at<uchar>(237, 100));
        EXPECT_EQ(inRect, trimap.at<uchar>(100, 317));
    }
}

TEST_F(ScribbleCutTest, ScribbleLabelsAreNeverInterpolated)
{
    // Narrow stripes of background and unmarked at a reduction of 2.19:
    // blending them would produce the foreground code 1 at some stripe edges.
    ProbeMatting m;
    load(m, squarePhoto(cv::Size(700, 500), cv::Rect(200, 150, 300, 200)));
    Scribbles s(cv::Size(700, 500));
    for (int x = 0; x < 700; x += 5)
        s.mark(cv::Rect(x, 0, 2, 500), kScribbleBackground);
    ASSERT_EQ(0, m.cutWithScibbleInRect(0, 0, 0, 0, s.data(), 700, 500, kCutOneCut));
    ASSERT_EQ(1, CallbackLog::get().masks);
    double maxValue = -1;
    cv::minMaxLoc(CallbackLog::get().lastMask, nullptr, &maxValue);
    EXPECT_EQ(0, maxValue);
}

TEST_F(ScribbleCutTest, ScribbleBufferMustMatchThePhoto)
{
    ProbeMatting m;
    load(m, squarePhoto());
    Scribbles wrong(cv::Size(320, 240));
    EXPECT_EQ(-1, m.cutWithScibbleInRect(176, 116, 288, 248, wrong.data(), 320, 240, kCutOneCut));
    EXPECT_EQ(-1, m.cutWithScibbleInRect(176, 116, 288, 248, nullptr, 640, 480, kCutOneCut));
    EXPECT_EQ(0, CallbackLog::get().masks);
    EXPECT_EQ(0, CallbackLog::get().results);
    EXPECT_TRUE(m.trimap().empty());

    // 0 x 0 stands for the photo's own size.
    Scribbles right(cv::Size(640, 480));
    EXPECT_EQ(0, m.cutWithScibbleInRect(176, 116, 288, 248, right.data(), 0, 0, kCutOneCut));
    EXPECT_EQ(1, CallbackLog::get().masks);

    ProbeMatting empty;
    EXPECT_EQ(-1, empty.cutWithScibbleInRect(0, 0, 10, 10, right.data(), 0, 0, kCutOneCut));
}

TEST_F(ScribbleCutTest, SegmentationErrorsReportGrabCutErrorAndChangeNothing)
{
    ProbeMatting m;
    load(m, squarePhoto());
    Scribbles s(cv::Size(640, 480));
    ASSERT_EQ(0, m.cutWithScibbleInRect(176, 116, 288, 248, s.data(), 640, 480, kCutOneCut));
    const cv::Mat trimapBefore = m.trimap().clone();
    CallbackLog::reset();

    // Bin numbers the graph has no nodes for.
    m.setBinCount(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, m.cutWithScibbleInRect(0, 0, 300, 200, s.data(), 640, 480, kCutOneCut));
    EXPECT_EQ("grabCut error\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, CallbackLog::get().masks);
    EXPECT_EQ(0, CallbackLog::get().results);
    EXPECT_EQ(0, cv::norm(trimapBefore, m.trimap(), cv::NORM_INF));
}

TEST_F(ScribbleCutTest, AStoppedCutSendsNothing)
{
    ProbeMatting m;
    load(m, squarePhoto());
    Scribbles s(cv::Size(640, 480));
    m.stopThread(true);
    EXPECT_EQ(0, m.cutWithScibbleInRect(176, 116, 288, 248, s.data(), 640, 480, kCutOneCut));
    EXPECT_EQ(0, CallbackLog::get().masks) << "a blank mask would wipe the caller's trimap";
    EXPECT_EQ(0, CallbackLog::get().results);
    EXPECT_TRUE(m.trimap().empty());

    m.stopThread(false);
    EXPECT_EQ(0, m.cutWithScibbleInRect(176, 116, 288, 248, s.data(), 640, 480, kCutOneCut));
    EXPECT_EQ(1, CallbackLog::get().masks);
    EXPECT_EQ(1, CallbackLog::get().results);
}

TEST_F(ScribbleCutTest, CancelFromAnotherThreadEndsTheCutWithoutCallbacks)
{
    // A noisy full-size photo keeps the max-flow busy long enough to be
    // interrupted.
    cv::Mat photo(981, 1472, CV_8UC4);
    cv::RNG rng(7);
    rng.fill(photo, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    photo.reshape(1, photo.rows * photo.cols).col(3).setTo(255);
    for (int algorithm : {kCutOneCut, kCutGrabCut}) {
        CallbackLog::reset();
        ProbeMatting m;
        load(m, photo);
        Scribbles s(photo.size());
        s.mark(cv::Rect(600, 400, 50, 50), kScribbleForeground);

        std::atomic<bool> started(false);
        int result = -2;
        std::thread worker([&] {
            started = true;
            result = m.cutWithScibbleInRect(200, 100, 1000, 700, s.data(), 1472, 981, algorithm);
        });
        while (!started)
            std::this_thread::yield();
        m.stopThread(true);
        worker.join();

        EXPECT_EQ(0, result) << "algorithm " << algorithm;
        EXPECT_EQ(0, CallbackLog::get().masks);
        EXPECT_EQ(0, CallbackLog::get().results);
    }
}

}  // namespace
