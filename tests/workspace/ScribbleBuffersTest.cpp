/*
 * Checks the pixel conversions between RGBA layers, label bytes and trimap bytes, and the copying
 * of a rectangle into 64 x 64 cells. Small hand-written buffers go in and whole output buffers are
 * compared, so both the class of a pixel and the row order are pinned. Outputs are mostly
 * prefilled with a value that no conversion yields, which tells written bytes from untouched ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ScribbleBuffers.h"

namespace {

struct PixelCase {
    const char* name;
    unsigned char r, g, b, a;
    unsigned char label;
    unsigned char trimap;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name instead of
// raw bytes.
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class MarkingPixel : public ::testing::TestWithParam<PixelCase> {};

}  // namespace

TEST_P(MarkingPixel, BecomesItsLabelAndTrimapByte) {
    const PixelCase& c = GetParam();
    const unsigned char rgba[4] = {c.r, c.g, c.b, c.a};
    unsigned char label = 99, trimap = 99;
    convertScribbleToLabels(rgba, &label, 1, 1);
    convertTrimp32To8(rgba, &trimap, 1, 1, true);
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(trimap, c.trimap);
}

// Red wins over green: 40, 200 gives label 0. Any non-zero green without red counts, even 1, and
// blue is ignored.
INSTANTIATE_TEST_SUITE_P(
    Colours, MarkingPixel,
    ::testing::Values(PixelCase{"Red", 255, 0, 0, 255, 0, 0}, PixelCase{"Green", 0, 255, 0, 255, 1, 255},
                      PixelCase{"RedAndGreen", 40, 200, 0, 200, 0, 0},
                      PixelCase{"Transparent", 0, 0, 0, 0, 3, 128},
                      PixelCase{"BlueOnly", 0, 0, 255, 255, 3, 128},
                      PixelCase{"FaintGreenEdge", 0, 1, 0, 1, 1, 255}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

TEST(ScribbleBuffers, LabelsStartWithTheLastRowOfTheLayerBuffer) {
    // Two rows: a red row then a green row.
    const std::vector<unsigned char> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    std::vector<unsigned char> labels(4);
    convertScribbleToLabels(rgba.data(), labels.data(), 2, 2);
    // The green row is second in the input but comes out first; the label conversion has no flip
    // argument, unlike the trimap one below.
    EXPECT_EQ(labels, (std::vector<unsigned char>{1, 1, 0, 0}));

    std::vector<unsigned char> trimap(4);
    convertTrimp32To8(rgba.data(), trimap.data(), 2, 2, false);
    EXPECT_EQ(trimap, (std::vector<unsigned char>{0, 0, 255, 255}));
    convertTrimp32To8(rgba.data(), trimap.data(), 2, 2, true);
    EXPECT_EQ(trimap, (std::vector<unsigned char>{255, 255, 0, 0}));
}

TEST(ScribbleBuffers, TrimapBytesBecomeOpaqueMarksOrTransparency) {
    // 7 is neither 0 nor 255, so it must be treated like the unknown value 128.
    const std::vector<unsigned char> trimap = {0, 255, 128, 7};
    std::vector<unsigned char> rgba(16, 0xAB);
    convertTrimp8To32(trimap.data(), rgba.data(), 2, 2, false);
    EXPECT_EQ(rgba, (std::vector<unsigned char>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
    convertTrimp8To32(trimap.data(), rgba.data(), 2, 2, true);
    EXPECT_EQ(rgba, (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 255}));

    // And back: a round trip keeps the three classes.
    std::vector<unsigned char> back(4);
    // Flipping again restores the row order, but 7 returns as 128.
    convertTrimp32To8(rgba.data(), back.data(), 2, 2, true);
    EXPECT_EQ(back, (std::vector<unsigned char>{0, 255, 128, 128}));
}

TEST(ScribbleBuffers, AStopLeavesTheRestUnconverted) {
    // Transparent pixels would become label 3, so a surviving 77 proves nothing was written.
    std::vector<unsigned char> rgba(4 * 4, 0);
    std::vector<unsigned char> labels(4, 77);
    std::atomic<bool> stop{true};
    convertScribbleToLabels(rgba.data(), labels.data(), 2, 2, &stop);
    EXPECT_EQ(labels, (std::vector<unsigned char>{77, 77, 77, 77}));
}

TEST(ScribbleBuffers, ARectangleIsWrittenIntoTheCellsItCoversAndNothingElse) {
    std::map<std::pair<int, int>, std::vector<unsigned char>> cells;
    std::vector<std::pair<int, int>> saved;
    std::vector<unsigned char> picture(100 * 20 * 4);
    for (size_t i = 0; i < picture.size(); i += 4) {
        picture[i] = 200;
        picture[i + 3] = 255;
    }
    writeRectIntoCells(
        picture.data(), -30, 70, 100, 20,
        [&](int c, int r) {
            auto& cell = cells[{c, r}];
            cell.assign(64 * 64 * 4, 7);
            // The pointer stays valid while later cells are added, because std::map never moves
            // its elements.
            return cell.data();
        },
        [&](int c, int r) { saved.emplace_back(c, r); });
    // x runs from -30 to 69 and y from 70 to 89, hence columns -1 to 1 of row 1, each saved once.
    EXPECT_EQ(saved, (std::vector<std::pair<int, int>>{{-1, 1}, {0, 1}, {1, 1}}));
    auto at = [&](int x, int y) {
        // Floor, not truncation: -30 / 64 must give column -1, where the local x is 34. Probe only
        // cells already filled, as a new key would yield an empty vector.
        const int c = static_cast<int>(std::floor(x / 64.0)), r = static_cast<int>(std::floor(y / 64.0));
        return cells[{c, r}][static_cast<size_t>((y - 64 * r) * 64 + (x - 64 * c)) * 4];
    };
    EXPECT_EQ(at(-30, 70), 200);
    EXPECT_EQ(at(69, 89), 200);
    EXPECT_EQ(at(-31, 70), 7);
    EXPECT_EQ(at(70, 89), 7);
    EXPECT_EQ(at(0, 69), 7);
    EXPECT_EQ(at(0, 90), 7);
}
