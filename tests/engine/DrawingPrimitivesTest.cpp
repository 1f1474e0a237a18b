// Drawing primitives, drawn into an off-screen framebuffer with a pixel
// projection (one unit per pixel, origin bottom-left).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GLContext.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

#include "actions/CCActionCatmullRom.h"
// This switch compiles the cardinal spline test at the end of the file, the one test that needs
// CCPointArray from the header above.
#define HAVE_POINT_ARRAYS 1

using namespace cocos2d;
using velmora::test::rgba;

namespace {

// Equals the clear colour set in SetUp, alpha included, so a pixel that still compares equal shows
// no trace of a draw.
const uint32_t kBlack = rgba(0, 0, 0, 255);

class DrawingPrimitivesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once and keeps the test body from running, so
        // nothing is drawn without a context.
        ASSERT_TRUE(gl.valid());
        // Each test gets a fresh context, while the engine's state cache is global and may still
        // describe the previous one. Without the reset, a bind the cache believes is already done
        // could be skipped.
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);

        kmMat4 projection;
        // Mapping 0..64 onto 64 pixels puts the centre of pixel n at n + 0.5. That is why the
        // tests place lines and points at coordinates such as 50.5.
        kmMat4OrthographicProjection(&projection, 0, kSize, 0, kSize, -1024, 1024);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadMatrix(&projection);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();

        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Colour and point size are global drawing state that outlives a test, so both start from
        // known values: opaque white and one pixel.
        ccDrawColor4F(1, 1, 1, 1);
        ccPointSize(1);
    }

    void TearDown() override
    {
        // The primitives let go of their program before the cache that supplied it is purged. Both
        // steps still have a live context, because the fixture's members are destroyed only after
        // TearDown.
        ccDrawFree();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    // u_color as the primitives' program last received it.
    std::vector<GLfloat> sentColor()
    {
        // Reads the uniform back from the program object itself, so a test has to draw something
        // first: the value is whatever the last draw sent.
        CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
        std::vector<GLfloat> color(4);
        glGetUniformfv(program->getProgram(), program->getUniformLocationForName("u_color"), color.data());
        return color;
    }

    int countPixels(uint32_t color)
    {
        // Steps through the pixels four bytes at a time and counts exact matches only, so a
        // blended or antialiased edge would lower the count.
        std::vector<uint8_t> px = gl.readPixels();
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4)
        {
            if (rgba(px[i], px[i + 1], px[i + 2], px[i + 3]) == color) n++;
        }
        return n;
    }

    // Sets both the framebuffer size and the projection. Some tests also write 64 directly as a
    // line end or pixel count, so a new size means changing those too.
    static constexpr int kSize = 64;
    velmora::test::GLContext gl{kSize, kSize};
};

TEST_F(DrawingPrimitivesTest, ByteColourIsScaledTo0To1)
{
    ccDrawColor4B(255, 128, 0, 255);
    ccDrawPoint(CCPoint(5.5f, 5.5f));
    std::vector<GLfloat> c = sentColor();
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    // 128 / 255 = 0.50196, so the divisor is 255; dividing by 256 would give exactly 0.5 and fail.
    EXPECT_NEAR(c[1], 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(c[2], 0.0f);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
}

TEST_F(DrawingPrimitivesTest, SolidRectangleReadsBackInItsColourAndLeavesTheCurrentColour)
{
    ccDrawColor4F(0, 0, 1, 1);
    ccDrawSolidRect(CCPoint(10, 20), CCPoint(30, 40), ccc4f(1, 0, 0, 1));
    // The fill covers the pixels whose centres lie inside it: columns 10 to 29 and rows 20 to 39.
    // The far corner (30, 40) therefore stays black, and the area is 20 * 20 = 400.
    EXPECT_EQ(gl.pixel(10, 20), rgba(255, 0, 0, 255));
    EXPECT_EQ(gl.pixel(29, 39), rgba(255, 0, 0, 255));
    EXPECT_EQ(gl.pixel(30, 40), kBlack);
    EXPECT_EQ(gl.pixel(9, 20), kBlack);
    EXPECT_EQ(countPixels(rgba(255, 0, 0, 255)), 20 * 20);

    // The fill's colour was its own: a line drawn next is in the current one.
    ccDrawLine(CCPoint(0, 50.5f), CCPoint(64, 50.5f));
    EXPECT_EQ(gl.pixel(32, 50), rgba(0, 0, 255, 255));
}

TEST_F(DrawingPrimitivesTest, PointOfSizeNineLightsEightyOnePixels)
{
    // Size 9 around 20.5 spans 16 to 25, which lights pixels 16 to 24 on both axes: 9 * 9 = 81.
    // Pixel 25 is the first one outside.
    ccPointSize(9);
    ccDrawPoint(CCPoint(20.5f, 20.5f));
    EXPECT_EQ(countPixels(rgba(255, 255, 255, 255)), 81);
    EXPECT_EQ(gl.pixel(16, 16), rgba(255, 255, 255, 255));
    EXPECT_EQ(gl.pixel(24, 24), rgba(255, 255, 255, 255));
    EXPECT_EQ(gl.pixel(25, 20), kBlack);

    // Lines leave the point size alone; the next points still use it.
    ccDrawLine(CCPoint(0, 60.5f), CCPoint(64, 60.5f));
    const CCPoint points[] = {CCPoint(40.5f, 40.5f)};
    ccDrawPoints(points, 1);
    // The point at 40.5 reaches from 36 to 45, so pixel 44 is lit only if the size is still 9.
    EXPECT_EQ(gl.pixel(44, 44), rgba(255, 255, 255, 255));
}

TEST_F(DrawingPrimitivesTest, EachPrimitiveCountsItsDrawCalls)
{
    const CCPoint poly[] = {CCPoint(1, 1), CCPoint(10, 1), CCPoint(10, 10)};
    struct Case
    {
        const char* name;
        std::function<void()> draw;
        unsigned int draws;
    };
    // The outlined rectangle is expected to cost four draws, one for each side, while the other
    // shapes take a single one. A circle with no segments must not draw at all.
    const Case cases[] = {
        {"point", [] { ccDrawPoint(CCPoint(1, 1)); }, 1},
        {"points", [&] { ccDrawPoints(poly, 3); }, 1},
        {"line", [] { ccDrawLine(CCPoint(1, 1), CCPoint(5, 5)); }, 1},
        {"rect", [] { ccDrawRect(CCPoint(1, 1), CCPoint(5, 5)); }, 4},
        {"solid rect", [] { ccDrawSolidRect(CCPoint(1, 1), CCPoint(5, 5), ccc4f(1, 1, 1, 1)); }, 1},
        {"poly", [&] { ccDrawPoly(poly, 3, true); }, 1},
        {"solid poly", [&] { ccDrawSolidPoly(poly, 3, ccc4f(1, 1, 1, 1)); }, 1},
        {"circle", [] { ccDrawCircle(CCPoint(20, 20), 5, 0, 8, false); }, 1},
        {"quad bezier", [] { ccDrawQuadBezier(CCPoint(1, 1), CCPoint(5, 9), CCPoint(9, 1), 8); }, 1},
        {"cubic bezier", [] { ccDrawCubicBezier(CCPoint(1, 1), CCPoint(3, 9), CCPoint(6, 9), CCPoint(9, 1), 8); }, 1},
        {"circle without segments", [] { ccDrawCircle(CCPoint(20, 20), 5, 0, 0, false); }, 0},
    };
    for (const Case& c : cases)
    {
        // The counter is a global that keeps adding up, so it is reset before each case.
        g_uNumberOfDraws = 0;
        c.draw();
        EXPECT_EQ(g_uNumberOfDraws, c.draws) << c.name;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawingPrimitivesTest, CircleClosesAndOnlyReachesTheCentreWhenAsked)
{
    // Four segments from angle 0: (52,32) (32,52) (12,32) (32,12) (52,32).
    ccDrawCircle(CCPoint(32.5f, 32.5f), 20, 0, 4, false);
    // The first chord joins (52.5, 32.5) and (32.5, 52.5); its midpoint (42.5, 42.5) falls in
    // pixel (42, 42).
    EXPECT_EQ(gl.pixel(42, 42), rgba(255, 255, 255, 255)) << "first chord";
    EXPECT_EQ(gl.pixel(42, 22), rgba(255, 255, 255, 255)) << "closing chord back to the start";
    EXPECT_EQ(gl.pixel(42, 32), kBlack) << "no spoke to the centre";

    // Drawn over the first circle without clearing. Pixel (42, 32), halfway along the spoke, was
    // black a moment ago, so only this call can have lit it.
    ccDrawCircle(CCPoint(32.5f, 32.5f), 20, 0, 4, true);
    EXPECT_EQ(gl.pixel(42, 32), rgba(255, 255, 255, 255)) << "spoke to the centre";
}

TEST_F(DrawingPrimitivesTest, QuadBezierWithOneSegmentIsTheStraightLine)
{
    // The control point at y = 60 would lift a finer curve to 35.25 in the middle. One segment
    // joins just the two end points, which fills row 10 across all 64 columns.
    ccDrawQuadBezier(CCPoint(0, 10.5f), CCPoint(32, 60), CCPoint(64, 10.5f), 1);
    EXPECT_EQ(gl.pixel(32, 10), rgba(255, 255, 255, 255));
    EXPECT_EQ(countPixels(rgba(255, 255, 255, 255)), 64);
}

#ifdef HAVE_POINT_ARRAYS
TEST_F(DrawingPrimitivesTest, CardinalSplineStartsAtTheFirstPointWithoutWrapping)
{
    // Tension 0 through A, B and a last point C high above B. The first
    // segment's predecessor is A itself; taking C there instead would pull
    // the curve's start down to y = 4.25 instead of at most 6.8.
    CCPointArray* points = CCPointArray::create(3);
    points->addControlPoint(CCPoint(10.5f, 10.5f));
    points->addControlPoint(CCPoint(50.5f, 10.5f));
    points->addControlPoint(CCPoint(50.5f, 60.5f));
    g_uNumberOfDraws = 0;
    ccDrawCardinalSpline(points, 0.0f, 30);
    EXPECT_EQ(g_uNumberOfDraws, 1u);
    EXPECT_EQ(gl.pixel(10, 10), rgba(255, 255, 255, 255)) << "starts at the first point";

    std::vector<uint8_t> px = gl.readPixels();
    int litBelowRow6 = 0;
    // Rows 0 to 5 cover y below 6: the correct minimum of about 6.8 stays above them, while the
    // wrapped curve at 4.25 would light row 4. The index picks the red byte, which is zero on the
    // background.
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < kSize; x++) litBelowRow6 += px[(y * kSize + x) * 4] != 0;
    EXPECT_EQ(litBelowRow6, 0);
}
#endif

}  // namespace
