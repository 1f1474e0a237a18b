// Where the main window goes on screens of different sizes.

#include <gtest/gtest.h>

#include <string>

#include "WindowGeometry.h"

namespace {

struct GeometryCase {
    std::string name;
    double x, y, w, h;  // the screen's visible frame
    // The visible frame with its width held to 2048 and centred; the main window is then placed
    // inside it.
    WindowRect capped;
    WindowRect window;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class WindowGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(WindowGeometryTest, CapsCentresAndShrinksToFourFifths) {
    const GeometryCase& c = GetParam();
    const MainWindowGeometry g = mainWindowGeometry(c.x, c.y, c.w, c.h);
    // The comparisons are exact, so a change in how fractions are dropped or halves are taken
    // fails here.
    EXPECT_EQ(c.capped.x, g.capped.x);
    EXPECT_EQ(c.capped.y, g.capped.y);
    EXPECT_EQ(c.capped.width, g.capped.width);
    EXPECT_EQ(c.capped.height, g.capped.height);
    EXPECT_EQ(c.window.x, g.window.x);
    EXPECT_EQ(c.window.y, g.window.y);
    EXPECT_EQ(c.window.width, g.window.width);
    EXPECT_EQ(c.window.height, g.window.height);
    // Never above the capped size, never below 800 x 600.
    EXPECT_EQ(c.capped.width, g.maxWidth);
    EXPECT_EQ(c.capped.height, g.maxHeight);
    // The minimum does not depend on the screen: it is expected for NoScreen too, where the
    // maximum is 0.
    EXPECT_EQ(800, g.minWidth);
    EXPECT_EQ(600, g.minHeight);
}

// Traced for the 2560 x 1417 screen at y 23: the capped x is (2560 - 2048) / 2 = 256. The window
// is four fifths with the fraction dropped, 1638.4 to 1638 and 1133.6 to 1133, and centred in the
// capped frame: 256 + (2048 - 1638) / 2 = 461 and 23 + (1417 - 1133) / 2 = 165.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowGeometryTest,
    ::testing::Values(GeometryCase{"Laptop1440x877", 0, 23, 1440, 877, {0, 23, 1440, 877}, {144, 111, 1152, 701}},
                      GeometryCase{"FullHD1920x1080", 0, 0, 1920, 1080, {0, 0, 1920, 1080}, {192, 108, 1536, 864}},
                      GeometryCase{"Wide2560x1417CappedAt2048", 0, 23, 2560, 1417, {256, 23, 2048, 1417},
                                   {461, 165, 1638, 1133}},
                      GeometryCase{"Large3000x2000CappedAt2048", 0, 0, 3000, 2000, {476, 0, 2048, 2000},
                                   {681, 200, 1638, 1600}},
                      GeometryCase{"NoScreen", 0, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

}  // namespace
