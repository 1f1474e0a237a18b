/*
 * Tests the paint engine through its C-style function interface: stroke colours, dirty cells,
 * brush parameters and the call history. The fixture joins a canvas to a test tile provider and
 * loads a simple pen from a file, so a test can stroke and then read pixels or cell lists back.
 * Calls that are given the canvas may add a line to its history, while brush calls with a null
 * canvas leave it alone, and the expected line counts depend on that difference.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "STVPaint.h"
#include "ScratchHome.h"
#include "TestPackage.h"
#include "TestTiles.h"

using velmora::test::TileProvider;
using Pixel = std::array<int, 4>;

namespace {

// Each line ends in a newline, the last one too, because the loader skips an unterminated last
// line. No setting depends on pressure.
const char* kPen =
    "opaque 1\nopaque_multiply 1\nradius_logarithmic 1\nhardness 1\n"
    "dabs_per_actual_radius 4\nelliptical_dab_ratio 1\n";

// A paint-engine canvas over a test tile provider, with a pen from a file.
struct CanvasFixture : ::testing::Test {
    CanvasFixture() {
        canvas = STV_CreateCanvas();
        STV_SetContext(canvas, &tiles);
        const std::string path = velmora::test::scratchDir() + "/pen.bru";
        velmora::test::writeFile(path, kPen);
        // The null canvas keeps this call out of the history, so a test starts with one line,
        // CreateCanvas. The result is not checked here, so tests that need the brush assert on it.
        brush = STV_CreateBrush(nullptr, path.c_str());
    }
    // The brush goes first because its destroy call still uses the canvas. The tiles are a member,
    // so they outlive both.
    ~CanvasFixture() override {
        STV_DestroyBursh(canvas, brush);
        STV_DestroyCanvas(canvas);
    }

    std::vector<std::pair<int, int>> dirty() {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < STV_GetDirtyCellCount(canvas); ++i) {
            // Starting from -1, which is no cell position, makes a coordinate that was not filled
            // in show up in the comparison.
            int x = -1, y = -1;
            unsigned char* memory = STV_GetDirtyCellInfo(canvas, i, &x, &y);
            EXPECT_NE(memory, nullptr);
            out.push_back({x, y});
        }
        return out;
    }

    TileProvider tiles;
    PAINT_CANVAS* canvas = nullptr;
    Brush* brush = nullptr;
};

}  // namespace

TEST_F(CanvasFixture, StrokeColourIsBlueGreenRed) {
    ASSERT_NE(brush, nullptr);
    struct Case { unsigned color; int y; Pixel expected; };
    const Case cases[] = {
        {0x000000FFu, 10, {255, 0, 0, 255}},
        {0x00FF0000u, 30, {0, 0, 255, 255}},
        {0x0000FF00u, 50, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        STV_BeginOneStroke(canvas);
        STV_StrokeTo(canvas, brush, c.color, 10, c.y, 1.0f, 5.1f);
        STV_StrokeTo(canvas, brush, c.color, 40, c.y, 1.0f, 0.02f);
        STV_EndOneStroke(canvas);
        // x 25 is halfway between the two points, so the dabs placed between them are tested
        // rather than an end point.
        EXPECT_EQ(tiles.pixel(25, c.y), c.expected) << std::hex << c.color;
    }
}

TEST_F(CanvasFixture, FirstPointReportsNothingAndTheNextReportsItsCells) {
    ASSERT_NE(brush, nullptr);
    STV_BeginOneStroke(canvas);
    STV_StrokeTo(canvas, brush, 0xFF, 62, 10, 1.0f, 5.1f);
    EXPECT_EQ(STV_GetDirtyCellCount(canvas), 0);
    EXPECT_EQ(tiles.writeRequests, 0);

    STV_StrokeTo(canvas, brush, 0xFF, 62, 80, 1.0f, 0.02f);
    // The result fits cells of 64 pixels: y runs from cell 0 (10) to cell 1 (80), and at x 62 the
    // dabs reach over the edge at 64 into the next column.
    EXPECT_EQ(dirty(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // Valid indexes are 0 to 3, so an index equal to the count gives null, and the position
    // pointers may be null.
    EXPECT_EQ(STV_GetDirtyCellInfo(canvas, 4, nullptr, nullptr), nullptr);

    // The caller collects and clears; the stroke keeps its own list.
    STV_ClearDirty(canvas);
    EXPECT_EQ(STV_GetDirtyCellCount(canvas), 0);
    EXPECT_EQ(STV_GetStrokeDirtyCellCount(canvas), 4);
    int x = -1, y = -1;
    EXPECT_NE(STV_GetStrokeDirtyCellInfo(canvas, 3, &x, &y), nullptr);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    // Ending the stroke empties its own list, so the caller must read that list before this call.
    STV_EndOneStroke(canvas);
    EXPECT_EQ(STV_GetStrokeDirtyCellCount(canvas), 0);
}

TEST_F(CanvasFixture, BrushParametersReadBack) {
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(STV_GetBrushParam(nullptr, brush, 1), 1.0f);
    EXPECT_EQ(STV_GetBrushParam(nullptr, brush, 29), 0.0f);  // not in the file
    EXPECT_EQ(STV_SetBrushParam(nullptr, brush, 29, 1.0f), 0);
    EXPECT_EQ(STV_GetBrushParam(nullptr, brush, 29), 1.0f);
    // A refused write returns -1, but a read with a bad index returns 0, the same as a setting
    // that was never set.
    EXPECT_EQ(STV_SetBrushParam(nullptr, brush, 38, 1.0f), -1);
    EXPECT_EQ(STV_GetBrushParam(nullptr, brush, -1), 0.0f);

    EXPECT_EQ(STV_CreateBrush(nullptr, "/no/such/brush.bru"), nullptr);
    EXPECT_EQ(STV_CreateBrush(canvas, nullptr), nullptr);
    STV_DestroyBursh(nullptr, nullptr);
}

TEST_F(CanvasFixture, HistoryKeepsOneLinePerLoggedCall) {
    ASSERT_EQ(STV_GetEventCount(canvas), 1);
    char line[512];
    ASSERT_EQ(STV_GetEvent(canvas, 0, line, sizeof line), 0);
    EXPECT_EQ(std::strncmp(line, "CreateCanvas = ", 15), 0);
    // A history line ends in "\n\r", line feed first.
    EXPECT_EQ(std::string(line).substr(std::strlen(line) - 2), "\n\r");

    for (int i = 0; i < 3; ++i) STV_StrokeTo(canvas, brush, 0xFF, 10 + i, 10, 0.5f, i ? 0.02f : 5.1f);
    EXPECT_EQ(STV_GetEventCount(canvas), 4);
    ASSERT_EQ(STV_GetEvent(canvas, 3, line, sizeof line), 0);
    // Index 3 is the third stroke point, after CreateCanvas and two others: i = 2 gives x = 12,
    // and 0xFF is logged as 255.
    EXPECT_NE(std::strstr(line, "color=255, x= 12, y= 10, pressure = 0.500000, interval=0.020000\n\r"),
              nullptr)
        << line;

    STV_SetBrushParam(canvas, brush, 3, 2.5f);
    STV_AddEventForSetBackGround(canvas, std::string(2000, 'p').c_str());
    EXPECT_EQ(STV_GetEventCount(canvas), 6);
    ASSERT_EQ(STV_GetEvent(canvas, 4, line, sizeof line), 0);
    EXPECT_NE(std::strstr(line, "nItem = 3, fValue= 2.500000 \n\r"), nullptr) << line;
    // A very long path is cut to the line buffer.
    ASSERT_EQ(STV_GetEvent(canvas, 5, line, sizeof line), 0);
    // The read succeeds, so the 2000-character path was already shortened when the line was
    // logged.
    EXPECT_LT(std::strlen(line), sizeof line);

    // The caller's capacity bounds the copy.
    char small[8];
    // Filling the buffer first makes a missing terminator visible. Eight bytes hold 7 characters
    // and the terminator, and the call returns -1 to say the line was cut.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(STV_GetEvent(canvas, 0, small, sizeof small), -1);
    EXPECT_EQ(std::strlen(small), 7u);
    EXPECT_EQ(STV_GetEvent(canvas, 6, line, sizeof line), -1);
    EXPECT_EQ(STV_GetEvent(canvas, -1, line, sizeof line), -1);
    // With no capacity there is no room even for a terminator.
    EXPECT_EQ(STV_GetEvent(canvas, 0, line, 0), -1);
}

TEST_F(CanvasFixture, SavedEventsAreTheHistoryLines) {
    STV_StrokeTo(canvas, brush, 0xFF, 10, 10, 1.0f, 5.1f);
    const std::string path = velmora::test::scratchDir() + "/events.txt";
    ASSERT_EQ(STV_SaveEvents(canvas, path.c_str()), 0);
    std::string expected;
    char line[512];
    for (int i = 0; i < STV_GetEventCount(canvas); ++i) {
        ASSERT_EQ(STV_GetEvent(canvas, i, line, sizeof line), 0);
        expected += line;
    }
    // The lines are collected after saving, so equality also shows that saving adds no line of its
    // own.
    EXPECT_EQ(velmora::test::readFile(path), expected);
    EXPECT_EQ(STV_SaveEvents(canvas, "/no/such/dir/events.txt"), -1);
}

TEST(PaintCanvas, NoTileSourceMeansNothingIsPainted) {
    // STV_SetContext is left out on purpose, so the strokes below have nowhere to paint and must
    // leave no dirty cell.
    PAINT_CANVAS* canvas = STV_CreateCanvas();
    const std::string path = velmora::test::scratchDir() + "/pen2.bru";
    velmora::test::writeFile(path, kPen);
    Brush* brush = STV_CreateBrush(canvas, path.c_str());
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(STV_GetEventCount(canvas), 2);  // CreateCanvas, CreateBrush
    STV_StrokeTo(canvas, brush, 0xFF, 10, 10, 1.0f, 5.1f);
    STV_StrokeTo(canvas, brush, 0xFF, 40, 10, 1.0f, 0.02f);
    EXPECT_EQ(STV_GetDirtyCellCount(canvas), 0);
    STV_DestroyBursh(canvas, brush);
    STV_DestroyCanvas(canvas);
}
