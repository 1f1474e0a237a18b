#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Brush.h"
#include "BrushSettings.h"
#include "ColorConversion.h"
#include "Surface.h"

namespace {

struct Dab {
    float x, y, radius, r, g, b, opaque, hardness, alpha;
};

// Records the dabs a brush asks for instead of drawing them.
class RecordingSurface : public Surface {
public:
    bool draw_dab(float x, float y, float radius, float r, float g, float b, float opaque,
                  float hardness, float alpha, float, float) override {
        dabs.push_back({x, y, radius, r, g, b, opaque, hardness, alpha});
        return true;
    }
    void get_color(float, float, float, float* r, float* g, float* b, float* a) override {
        ++samples;
        *r = 0.0f;
        *g = 1.0f;
        *b = 0.0f;
        *a = 0.0f;
    }
    float maxX() const {
        float m = -1e30f;
        for (const Dab& d : dabs) m = std::max(m, d.x);
        return m;
    }

    std::vector<Dab> dabs;
    int samples = 0;
};

// A hard pen: radius e^1, four dabs per radius, no smoothing of its own.
void makePen(Brush& brush) {
    brush.set_base_value(BRUSH_OPAQUE, 1.0f);
    brush.set_base_value(BRUSH_OPAQUE_MULTIPLY, 1.0f);
    brush.set_base_value(BRUSH_RADIUS_LOGARITHMIC, 1.0f);
    brush.set_base_value(BRUSH_HARDNESS, 1.0f);
    brush.set_base_value(BRUSH_DABS_PER_ACTUAL_RADIUS, 4.0f);
    brush.set_base_value(BRUSH_ELLIPTICAL_DAB_RATIO, 1.0f);
}

}  // namespace

TEST(BrushDynamics, FirstPointOfAStrokeOnlySamplesTheSurface) {
    Brush brush(1);
    makePen(brush);
    RecordingSurface surface;
    brush.stroketo(&surface, 10.0f, 10.0f, 1.0f, 5.1);
    EXPECT_TRUE(surface.dabs.empty());
    EXPECT_EQ(surface.samples, 1);

    brush.stroketo(&surface, 30.0f, 10.0f, 1.0f, 0.02);
    // 20 pixels at 4 dabs per radius of e: about 29 dabs, evenly spaced.
    ASSERT_GE(surface.dabs.size(), 28u);
    ASSERT_LE(surface.dabs.size(), 30u);
    const float spacing = std::exp(1.0f) / 4.0f;
    for (size_t i = 0; i < surface.dabs.size(); ++i) {
        EXPECT_NEAR(surface.dabs[i].x, 10.0f + spacing * (i + 1), 0.01f) << i;
        EXPECT_FLOAT_EQ(surface.dabs[i].y, 10.0f);
        EXPECT_NEAR(surface.dabs[i].radius, std::exp(1.0f), 1e-5f);
        EXPECT_EQ(surface.dabs[i].opaque, 1.0f);
    }
}

TEST(BrushDynamics, SpacingSettingsDecideWhetherDabsAppear) {
    struct Case { float perBasic, perActual, perSecond; bool moving; bool expectDabs; };
    const Case cases[] = {
        {0, 0, 0, true, false},   // no spacing at all: never a dab
        {0, 4, 0, false, false},  // a still pointer without a time rate
        {0, 0, 50, false, true},  // dabs per second while holding still
        {2, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        Brush brush(2);
        makePen(brush);
        brush.set_base_value(BRUSH_DABS_PER_BASIC_RADIUS, c.perBasic);
        brush.set_base_value(BRUSH_DABS_PER_ACTUAL_RADIUS, c.perActual);
        brush.set_base_value(BRUSH_DABS_PER_SECOND, c.perSecond);
        RecordingSurface surface;
        brush.stroketo(&surface, 10.0f, 10.0f, 1.0f, 5.1);
        brush.stroketo(&surface, c.moving ? 20.0f : 10.0f, 10.0f, 1.0f, 0.1);
        EXPECT_EQ(!surface.dabs.empty(), c.expectDabs)
            << c.perBasic << " " << c.perActual << " " << c.perSecond << " " << c.moving;
    }
}

TEST(BrushDynamics, FarPointWaitsAndIsReachedAlongACurve) {
    Brush brush(3);
    makePen(brush);
    RecordingSurface surface;
    brush.stroketo(&surface, 0.0f, 0.0f, 1.0f, 5.1);
    brush.stroketo(&surface, 5.0f, 0.0f, 1.0f, 0.02);
    brush.stroketo(&surface, 10.0f, 0.0f, 1.0f, 0.02);
    ASSERT_EQ(brush.pendingPointCount(), 3);

    // Close to the newest point: painted towards at once.
    brush.stroketo(&surface, 13.0f, 0.0f, 1.0f, 0.02);
    EXPECT_NEAR(surface.maxX(), 13.0f, 0.7f);

    // 40 pixels on: nothing happens until the next point arrives.
    const size_t before = surface.dabs.size();
    brush.stroketo(&surface, 53.0f, 0.0f, 1.0f, 0.02);
    EXPECT_EQ(surface.dabs.size(), before);

    // Then the brush follows the curve to 5/6 of the way, and on to the
    // new point because it is close to the far one.
    brush.stroketo(&surface, 55.0f, 0.0f, 1.0f, 0.02);
    EXPECT_NEAR(surface.maxX(), 55.0f, 0.7f);

    // Ending the stroke reaches a point that still waits.
    brush.stroketo(&surface, 95.0f, 0.0f, 1.0f, 0.02);
    const float beforeEnd = surface.maxX();
    EXPECT_LT(beforeEnd, 56.0f);
    brush.endstroke(&surface);
    EXPECT_NEAR(surface.maxX(), 95.0f, 0.7f);
    EXPECT_EQ(brush.pendingPointCount(), 0);
}

TEST(BrushDynamics, DirectionInputFollowsTheMotion) {
    Brush brush(4);
    makePen(brush);
    brush.set_base_value(BRUSH_DIRECTION_FILTER, 0.0f);
    RecordingSurface surface;
    brush.stroke_to(&surface, 0.0f, 0.0f, 1.0f, 5.1);
    // The inputs of a point's last step see the motion of its last dab.
    brush.stroke_to(&surface, 20.0f, 0.0f, 1.0f, 0.02);
    EXPECT_NEAR(brush.get_input(INPUT_DIRECTION), 0.0f, 1e-3f);
    brush.stroke_to(&surface, 20.0f, 20.0f, 1.0f, 0.02);
    EXPECT_NEAR(brush.get_input(INPUT_DIRECTION), 90.0f, 1e-3f);
}

TEST(BrushDynamics, PressureAndInsaneInputsAreKeptInRange) {
    Brush brush(5);
    makePen(brush);
    RecordingSurface surface;
    brush.stroke_to(&surface, 0.0f, 0.0f, 1.2f, 5.1);
    EXPECT_EQ(brush.get_state(Brush::STATE_PRESSURE), 1.0f);

    brush.stroke_to(&surface, 2e10f, 5.0f, 1.0f, 0.02);
    EXPECT_EQ(brush.get_state(Brush::STATE_X), 0.0f);
    EXPECT_EQ(brush.get_state(Brush::STATE_PRESSURE), 0.0f);

    // A spacing that asks for endless dabs does not hang the brush.
    brush.set_base_value(BRUSH_DABS_PER_ACTUAL_RADIUS, 1e30f);
    brush.stroke_to(&surface, 50.0f, 0.0f, 1.0f, 0.02);
    EXPECT_FLOAT_EQ(brush.get_state(Brush::STATE_X), 50.0f);
}

TEST(BrushDynamics, EraserAndColourReachTheDab) {
    Brush brush(6);
    makePen(brush);
    brush.set_base_value(BRUSH_ERASER, 1.0f);
    brush.set_base_value(BRUSH_COLOR_H, 0.0f);
    brush.set_base_value(BRUSH_COLOR_S, 1.0f);
    brush.set_base_value(BRUSH_COLOR_V, 1.0f);
    RecordingSurface surface;
    brush.stroketo(&surface, 0.0f, 0.0f, 1.0f, 5.1);
    brush.stroketo(&surface, 10.0f, 0.0f, 1.0f, 0.02);
    ASSERT_FALSE(surface.dabs.empty());
    EXPECT_EQ(surface.dabs[0].alpha, 0.0f);
    EXPECT_EQ(surface.dabs[0].r, 1.0f);
    EXPECT_EQ(surface.dabs[0].g, 0.0f);
    EXPECT_EQ(surface.dabs[0].b, 0.0f);
}

TEST(ColourConversion, RoundTripsAndKnownValues) {
    struct Case { float r, g, b, h, s, v; };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 1},
        {0, 1, 0, 1.0f / 3, 1, 1},
        {0, 0, 1, 2.0f / 3, 1, 1},
        {1, 0, 1, 5.0f / 6, 1, 1},
        {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
        {1, 0.5f, 0, 1.0f / 12, 1, 1},
    };
    for (const Case& c : cases) {
        float a = c.r, b = c.g, d = c.b;
        rgb_to_hsv_float(&a, &b, &d);
        EXPECT_NEAR(a, c.h, 1e-6f);
        EXPECT_NEAR(b, c.s, 1e-6f);
        EXPECT_NEAR(d, c.v, 1e-6f);
        hsv_to_rgb_float(&a, &b, &d);
        EXPECT_NEAR(a, c.r, 1e-6f);
        EXPECT_NEAR(b, c.g, 1e-6f);
        EXPECT_NEAR(d, c.b, 1e-6f);

        float x = c.r, y = c.g, z = c.b;
        rgb_to_hsl_float(&x, &y, &z);
        EXPECT_NEAR(x, c.h, 1e-6f);
        hsl_to_rgb_float(&x, &y, &z);
        EXPECT_NEAR(x, c.r, 1e-6f);
        EXPECT_NEAR(y, c.g, 1e-6f);
        EXPECT_NEAR(z, c.b, 1e-6f);
    }
    // Hue wraps: -1/3 is 2/3 (blue); a hue a hair below 0 is red.
    float h = -1.0f / 3, s = 1, v = 1;
    hsv_to_rgb_float(&h, &s, &v);
    EXPECT_NEAR(h, 0.0f, 1e-6f);
    EXPECT_NEAR(v, 1.0f, 1e-6f);
    h = -1e-9f, s = 1, v = 1;
    hsv_to_rgb_float(&h, &s, &v);
    EXPECT_EQ(h, 1.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(BrushDynamics, LongStrokesNeverRunTimeBackwards) {
    // Sparse dabs (a wide brush, short steps) leave fractions of a dab
    // between points; rounding them must not make time negative.
    Brush brush(7);
    makePen(brush);
    brush.set_base_value(BRUSH_RADIUS_LOGARITHMIC, std::log(100.0f));
    RecordingSurface surface;
    ::testing::internal::CaptureStdout();
    brush.stroketo(&surface, 200.0f, 300.0f, 1.0f, 5.1);
    float x = 200.0f, y = 300.0f;
    for (int i = 0; i < 3000; ++i) {
        x += 3.0f;
        if (x > 1800.0f) {
            x = 200.0f;
            y += 41.0f;
        }
        brush.stroketo(&surface, x, y, 1.0f, 0.01);
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("backwards"), std::string::npos);
    EXPECT_FALSE(surface.dabs.empty());
}

namespace {

// Counts the work a brush asks of its surface, and does none of it.
class WorkCountingSurface : public Surface {
public:
    bool draw_dab(float x, float, float radius, float, float, float, float, float, float, float,
                  float) override {
        ++dabs;
        pixels += area(radius);
        lastX = x;
        return true;
    }
    void get_color(float, float, float radius, float* r, float* g, float* b, float* a) override {
        pixels += area(radius);
        *r = *g = *b = *a = 0.5f;
    }
    static double area(float radius) {
        const double side = 2.0 * radius + 3.0;
        return side * side;
    }
    long dabs = 0;
    double pixels = 0;
    float lastX = 0;
};

struct Pathological {
    const char* name;
    std::vector<std::pair<int, float>> settings;
};

class PathologicalBrush : public ::testing::TestWithParam<Pathological> {};

}  // namespace

// Settings no brush file is let through with (the loader clamps them), set
// straight on the brush: each input point still costs at most its budget of
// dabs and pixels, and the stroke still reaches every point.
TEST_P(PathologicalBrush, EveryPointStaysWithinItsBudget) {
    Brush brush(11);
    for (const auto& s : GetParam().settings) brush.set_base_value(s.first, s.second);
    WorkCountingSurface surface;
    ::testing::internal::CaptureStdout();
    const float points[][3] = {{0, 0, 5.1f}, {100, 0, 0.02f}, {200, 50, 0.02f}, {300, 0, 0.02f}, {400, 0, 0.02f}};
    for (const auto& p : points) {
        const long dabsBefore = surface.dabs;
        const double pixelsBefore = surface.pixels;
        brush.stroketo(&surface, p[0], p[1], 1.0f, p[2]);
        EXPECT_LE(surface.dabs - dabsBefore, Brush::kMaxDabsPerPoint) << p[0];
        EXPECT_LE(surface.pixels - pixelsBefore, Brush::kMaxPixelsPerPoint) << p[0];
        EXPECT_LE(brush.lastPointPixels(), Brush::kMaxPixelsPerPoint);
    }
    brush.endstroke(&surface);
    ::testing::internal::GetCapturedStdout();
    EXPECT_GT(surface.dabs, 0);
    EXPECT_GT(surface.lastX, 250.0f) << "the dabs must spread over the whole way";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PathologicalBrush,
    ::testing::Values(
        // The brush file of the fault report: 800 px dabs, 200000 per base radius.
        Pathological{"HugeDenseDabs",
                     {{BRUSH_OPAQUE, 1}, {BRUSH_OPAQUE_MULTIPLY, 1}, {BRUSH_HARDNESS, 1},
                      {BRUSH_RADIUS_LOGARITHMIC, 6.68f}, {BRUSH_DABS_PER_BASIC_RADIUS, 200000}}},
        // A 1 px brush whose random dabs reach 800 px.
        Pathological{"RandomGiants",
                     {{BRUSH_OPAQUE, 1}, {BRUSH_OPAQUE_MULTIPLY, 1}, {BRUSH_HARDNESS, 1},
                      {BRUSH_RADIUS_LOGARITHMIC, 0}, {BRUSH_RADIUS_BY_RANDOM, 5}, {BRUSH_DABS_PER_BASIC_RADIUS, 7}}},
        Pathological{"CountlessTinyDabs",
                     {{BRUSH_OPAQUE, 1}, {BRUSH_OPAQUE_MULTIPLY, 1}, {BRUSH_HARDNESS, 1},
                      {BRUSH_RADIUS_LOGARITHMIC, -1.6f}, {BRUSH_DABS_PER_ACTUAL_RADIUS, 1e6f},
                      {BRUSH_DABS_PER_SECOND, 1e6f}}},
        // Smudging samples the surface under every dab as well.
        Pathological{"SmudgingGiants",
                     {{BRUSH_OPAQUE, 1}, {BRUSH_OPAQUE_MULTIPLY, 1}, {BRUSH_HARDNESS, 1}, {BRUSH_SMUDGE, 1},
                      {BRUSH_SMUDGE_LENGTH, 0.5f}, {BRUSH_RADIUS_LOGARITHMIC, 6.68f},
                      {BRUSH_OFFSET_BY_RANDOM, 3}, {BRUSH_DABS_PER_ACTUAL_RADIUS, 1e4f}}},
        Pathological{"StretchedEllipses",
                     {{BRUSH_OPAQUE, 1}, {BRUSH_OPAQUE_MULTIPLY, 1}, {BRUSH_HARDNESS, 1},
                      {BRUSH_RADIUS_LOGARITHMIC, 3}, {BRUSH_ELLIPTICAL_DAB_RATIO, 1e6f},
                      {BRUSH_DABS_PER_ACTUAL_RADIUS, 4}}}),
    [](const ::testing::TestParamInfo<Pathological>& info) { return std::string(info.param.name); });
