#include "CIRender.h"
#include "ResultFilterChain.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Readable rectangles in failure messages.
static void PrintTo(const QRect& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace {

TEST(FilterTiles, LayoutOfA4100By3000Image) {
    const auto tiles = filterTiles(QSize(4100, 3000), 50);
    ASSERT_EQ(tiles.size(), 6u);
    // Rows from the bottom up: 2048 high from a band of 2098 at 902, then
    // 952 high from a band of 1002 at 0; columns 2048, 2048 and 4 wide from
    // cuts of 2098, 2148 and 54 starting at 0, 1998 and 4046, the middle one
    // clipped to the image's right edge (4100 - 1998 = 2102).
    const int widths[] = {2048, 2048, 4}, cutWidths[] = {2098, 2102, 54}, lefts[] = {0, 1998, 4046};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(tiles[j].tile, QRect(2048 * j, 952, widths[j], 2048));
        EXPECT_EQ(tiles[j].source, QRect(lefts[j], 902, cutWidths[j], 2098));
        EXPECT_EQ(tiles[3 + j].tile, QRect(2048 * j, 0, widths[j], 952));
        EXPECT_EQ(tiles[3 + j].source, QRect(lefts[j], 0, cutWidths[j], 1002));
    }
}

TEST(FilterTiles, OnePieceUpTo2048AndWiderContextOnDemand) {
    EXPECT_TRUE(filterTiles(QSize(2048, 2048), 50).empty());
    EXPECT_TRUE(filterTiles(QSize(1472, 981), 50).empty());
    const auto two = filterTiles(QSize(2049, 10), 50);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].tile, QRect(0, 0, 2048, 10));
    EXPECT_EQ(two[0].source, QRect(0, 0, 2049, 10));
    EXPECT_EQ(two[1].tile, QRect(2048, 0, 1, 10));
    EXPECT_EQ(two[1].source, QRect(1998, 0, 51, 10));
    const auto wide = filterTiles(QSize(5000, 100), 300);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[1].source, QRect(1748, 0, 2048 + 600, 100));
}

TEST(FilterRecordsReach, SumsTheBlursAtTheirRecordedSize) {
    EXPECT_EQ(filterRecordsReach({}), 0);
    EXPECT_EQ(filterRecordsReach({{9, 0, {}}, {18, 2, {1.0f, 1.0f}}}), 0);  // colour only
    EXPECT_EQ(filterRecordsReach({{1, 1, {40.0f}}}), 242);                // 6 sigma + 2
    EXPECT_EQ(filterRecordsReach({{0, 1, {10.5f}}, {2, 1, {4.0f}}, {3, 2, {7.0f, 1.0f}}}), 10 + 4 + 8);
    EXPECT_EQ(filterRecordsReach({{42, 1, {3.0f}}}), 0);  // not a catalogue filter
}

// A 3000 x 2200 picture with fine texture, colour ramps and a transparent
// region with a soft edge, so a seam or a wrong position shows.
QImage texturedPicture() {
    static QImage picture = [] {
        const int W = 3000, H = 2200;
        QImage image(W, H, QImage::Format_RGBA8888_Premultiplied);
        cv::RNG rng(1234);
        for (int y = 0; y < H; ++y) {
            uchar* row = image.scanLine(y);
            for (int x = 0; x < W; ++x) {
                const int a = x < 400 ? 0 : (x < 600 ? (x - 400) * 255 / 200 : 255);
                const int r = (x * 255 / W + rng.uniform(0, 60)) % 256;
                const int g = (y * 255 / H + rng.uniform(0, 60)) % 256;
                const int b = ((x / 37 + y / 23) % 2) * 200 + rng.uniform(0, 55);
                row[x * 4 + 0] = uchar(r * a / 255);
                row[x * 4 + 1] = uchar(g * a / 255);
                row[x * 4 + 2] = uchar(b * a / 255);
                row[x * 4 + 3] = uchar(a);
            }
        }
        return image;
    }();
    return picture;
}

struct ChainRow {
    const char* label;
    FilterRecords records;
};

// Records as a full-size save replays them: blur lengths already scaled up.
const ChainRow kChains[] = {
    {"GaussianBlur", {{1, 1, {40.8f}}}},
    {"DiscBlur", {{0, 1, {24.0f}}}},
    {"BoxBlur", {{2, 1, {60.0f}}}},
    {"MotionBlur", {{3, 2, {70.0f, 0.6f}}}},
    {"Vignette", {{18, 2, {1.5f, 1.0f}}}},
    {"BlurColourVignette", {{1, 1, {20.0f}}, {4, 3, {1.3f, 0.05f, 1.1f}}, {18, 2, {1.0f, 0.8f}}}},
};

void PrintTo(const ChainRow& r, std::ostream* os) { *os << r.label; }

class TiledReplay : public ::testing::TestWithParam<ChainRow> {};

TEST_P(TiledReplay, EqualsTheWholeImageWithinOneLevel) {
    const QImage picture = texturedPicture();
    const FilterRecords& records = GetParam().records;
    CIImageRef whole = applyFilterRecords(CIImageFromQImage(picture), records);
    ASSERT_TRUE(whole);
    const QImage expected = QImageFromCIImage(*whole);
    ASSERT_EQ(expected.format(), QImage::Format_ARGB32_Premultiplied);
    whole.reset();

    ASSERT_FALSE(filterTiles(picture.size(), 50).empty());
    const QImage tiled = replayFilterRecords(picture, records);
    ASSERT_EQ(tiled.size(), picture.size());
    ASSERT_EQ(tiled.format(), QImage::Format_ARGB32_Premultiplied);

    const cv::Mat a(expected.height(), expected.width(), CV_8UC4, const_cast<uchar*>(expected.constBits()),
                    size_t(expected.bytesPerLine()));
    const cv::Mat b(tiled.height(), tiled.width(), CV_8UC4, const_cast<uchar*>(tiled.constBits()),
                    size_t(tiled.bytesPerLine()));
    const cv::Mat in(picture.height(), picture.width(), CV_8UC4, const_cast<uchar*>(picture.constBits()),
                     size_t(picture.bytesPerLine()));
    EXPECT_LE(cv::norm(a, b, cv::NORM_INF), 1.0);
    EXPECT_GT(cv::norm(a, in, cv::NORM_INF), 20.0);  // the chain did change the picture
}

INSTANTIATE_TEST_SUITE_P(Chains, TiledReplay, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ReplayFilterRecords, NoRecordsKeepTheImageAndStopGivesNothing) {
    QImage small(300, 200, QImage::Format_ARGB32);
    small.fill(QColor(10, 200, 30, 255));
    const QImage same = replayFilterRecords(small, {});
    EXPECT_EQ(same.pixelColor(5, 5), QColor(10, 200, 30, 255));

    std::atomic<bool> stop{true};
    EXPECT_TRUE(replayFilterRecords(small, {{1, 1, {3.0f}}}, &stop).isNull());
    EXPECT_TRUE(replayFilterRecords(texturedPicture(), {{1, 1, {3.0f}}}, &stop).isNull());
    EXPECT_EQ(applyFilterRecords(CIImageFromQImage(small), {{9, 0, {}}}, &stop), nullptr);
    EXPECT_TRUE(replayFilterRecords(QImage(), {{9, 0, {}}}).isNull());
}

TEST(ApplyFilterRecords, FiltersInPlaceOnlyWhatNobodyElseHolds) {
    const cv::Mat pixels(8, 8, CV_32FC4, cv::Scalar(0.2, 0.4, 0.6, 1.0));
    const FilterRecords chain = {{9, 0, {}}, {1, 1, {2.0f}}, {5, 1, {0.0f}}};
    // The caller keeps its image: every stage of the chain leaves it as it was.
    const CIImageRef kept = CIImage::create(pixels.clone());
    const CIImageRef out = applyFilterRecords(kept, chain);
    ASSERT_TRUE(out);
    EXPECT_EQ(cv::norm(kept->pixels(), pixels, cv::NORM_INF), 0.0);
    EXPECT_NE(out->pixels().data, kept->pixels().data);
    // Two images sharing pixels: neither changes.
    const CIImageRef shared = CIImage::withFrame(kept, {0, 0}, {8, 8});
    applyFilterRecords(CIImage::withFrame(kept, {0, 0}, {8, 8}), chain);
    EXPECT_EQ(cv::norm(shared->pixels(), pixels, cv::NORM_INF), 0.0);
    // Handed over alone, the same chain gives the same result.
    const CIImageRef alone = applyFilterRecords(CIImage::create(pixels.clone()), chain);
    EXPECT_LE(cv::norm(alone->pixels(), out->pixels(), cv::NORM_INF), 1e-6);
}

TEST(ReplayFilterRecords, RecordValuesReachTheFilters) {
    QImage small(64, 64, QImage::Format_RGBA8888_Premultiplied);
    small.fill(QColor(100, 100, 100, 255));
    // Exposure +1 doubles; a record with fewer values than parameters uses what it has.
    const QImage brighter = replayFilterRecords(small, {{5, 1, {1.0f}}});
    EXPECT_NEAR(brighter.pixelColor(10, 10).red(), 200, 1);
    const QImage inverted = replayFilterRecords(small, {{5, 1, {}}, {9, 0, {}}});
    EXPECT_NEAR(inverted.pixelColor(10, 10).red(), 255 - 141, 1);  // own default EV 0.5, then invert
}

}  // namespace
