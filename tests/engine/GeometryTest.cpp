/*
 * Checks the geometry helpers by feeding them small literal inputs whose results can be worked out
 * by hand. The tests share no state, so their order does not matter. They run from comparison and
 * overlap, through string parsing and line intersection, to point arithmetic and affine matrices.
 * Malformed or degenerate input is part of the contract here: bad strings give zero values, while
 * some divisions by zero give non-finite numbers that callers have to expect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCGeometry.h"
#include "support/CCPointExtension.h"
#include "support/TransformUtils.h"
#include "support/ccNextPOT.h"

using namespace cocos2d;

namespace {

// Compares field by field, so a failure names the wrong component. EXPECT_FLOAT_EQ allows 4 units
// in the last place, enough for rounding in parsed decimals.
void expectRect(const CCRect& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

}  // namespace

TEST(Geometry, EqualityUsesFloatEpsilonStrictly)
{
    // The limit is FLT_EPSILON, about 1.19e-7, taken as an absolute difference per component: 1e-8
    // falls below it and 1.2e-7 just above.
    EXPECT_TRUE(CCPoint(0, 0).equals(CCPoint(1e-8f, 0)));
    EXPECT_FALSE(CCPoint(0, 0).equals(CCPoint(1.2e-7f, 0)));
    EXPECT_FALSE(CCPoint(0, 0).equals(CCPoint(0, 1.2e-7f)));
    EXPECT_TRUE(CCSize(3, 4).equals(CCSize(3, 4)));
    EXPECT_FALSE(CCSize(3, 4).equals(CCSize(3, 4.001f)));
    EXPECT_TRUE(CCRect(1, 2, 3, 4).equals(CCRect(1, 2, 3, 4)));
    EXPECT_FALSE(CCRect(1, 2, 3, 4).equals(CCRect(1, 2, 3, 5)));
}

TEST(Geometry, ContainmentAndOverlapIncludeEdges)
{
    // Touching counts as overlap: a rectangle starting at x = 10 meets this one, one starting at
    // 10.5 does not. The last case spans y from -6 to -1 and ends short of 0.
    const CCRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint(CCPoint(10, 10)));
    EXPECT_TRUE(r.containsPoint(CCPoint(0, 0)));
    EXPECT_FALSE(r.containsPoint(CCPoint(10.001f, 5)));
    EXPECT_TRUE(r.intersectsRect(CCRect(10, 0, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(CCRect(10.5f, 0, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(CCRect(0, -6, 5, 5)));
    EXPECT_FLOAT_EQ(CCRect(1, 2, 3, 5).getMidX(), 2.5f);
    EXPECT_FLOAT_EQ(CCRect(1, 2, 3, 5).getMidY(), 4.5f);
    // A negative width is used as it stands, not normalised: 1 + (-3) = -2, so the maximum lies
    // left of the origin.
    EXPECT_FLOAT_EQ(CCRect(1, 2, -3, 5).getMaxX(), -2.0f);
}

TEST(Geometry, ParsesPropertyListStrings)
{
    expectRect(CCRectFromString("{{1,2},{3,4}}"), 1, 2, 3, 4);
    expectRect(CCRectFromString("{{-1.5, 2}, {3e1,4}}"), -1.5f, 2, 30, 4);

    // Any structural error rejects the whole string, so no half-filled rectangle comes back. A
    // null pointer is valid input and gives the zero rectangle too.
    const char* badRects[] = {"{{1,2},{3}}", "{{1,2},{3,4}", "{1,2,3,4}", "", "{{1,2}{3,4}}",
                              "{{,2},{3,4}}", nullptr};
    for (const char* text : badRects) {
        SCOPED_TRACE(text ? text : "(null)");
        EXPECT_TRUE(CCRectFromString(text).equals(CCRectZero));
    }

    // A field that is present but not numeric reads as 0 and the other is kept. An empty field, as
    // in "{1,}" below, rejects the pair instead.
    const CCPoint p = CCPointFromString("{ 1.5 , x}");
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_TRUE(CCPointFromString("{3,-4}").equals(CCPoint(3, -4)));
    const char* badPairs[] = {"{1,2,3}", "1,2", "{1,}", "{}", "}1,2{", "{1,{2}", nullptr};
    for (const char* text : badPairs) {
        SCOPED_TRACE(text ? text : "(null)");
        EXPECT_TRUE(CCPointFromString(text).equals(CCPointZero));
        EXPECT_TRUE(CCSizeFromString(text).equals(CCSizeZero));
    }
    EXPECT_TRUE(CCSizeFromString("{480, 320}").equals(CCSize(480, 320)));
}

TEST(Geometry, LineAndSegmentIntersection)
{
    float s = -7, t = -7;
    EXPECT_TRUE(ccpLineIntersect(CCPoint(0, 0), CCPoint(2, 2), CCPoint(0, 2), CCPoint(2, 0), &s, &t));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // Identical lines meet; distinct parallels and undefined lines do not.
    EXPECT_TRUE(ccpLineIntersect(CCPoint(0, 0), CCPoint(1, 1), CCPoint(2, 2), CCPoint(3, 3), &s, &t));
    EXPECT_FALSE(ccpLineIntersect(CCPoint(0, 0), CCPoint(1, 1), CCPoint(0, 1), CCPoint(1, 2), &s, &t));
    // The earlier calls may have written s and t, so they are set again. A line given by two equal
    // points has no direction, and the call must leave both outputs untouched.
    s = t = -7;
    EXPECT_FALSE(ccpLineIntersect(CCPoint(1, 1), CCPoint(1, 1), CCPoint(0, 2), CCPoint(2, 0), &s, &t));
    EXPECT_EQ(s, -7);
    EXPECT_EQ(t, -7);

    EXPECT_TRUE(ccpSegmentIntersect(CCPoint(0, 0), CCPoint(2, 2), CCPoint(0, 2), CCPoint(2, 0)));
    // The endless lines do cross, at (1,1), but that is t = -1 on the second one, outside the 0 to
    // 1 range of a segment.
    EXPECT_FALSE(ccpSegmentIntersect(CCPoint(0, 0), CCPoint(1, 1), CCPoint(2, 0), CCPoint(3, -1)));
    EXPECT_TRUE(ccpIntersectPoint(CCPoint(0, 0), CCPoint(2, 2), CCPoint(0, 2), CCPoint(2, 0))
                    .equals(CCPoint(1, 1)));
    // Parallel lines yield the zero point, which a caller cannot tell from a real crossing at the
    // origin.
    EXPECT_TRUE(ccpIntersectPoint(CCPoint(0, 0), CCPoint(1, 1), CCPoint(0, 1), CCPoint(1, 2))
                    .equals(CCPointZero));
}

TEST(Geometry, PointFunctions)
{
    // The offset from the pivot is (1,0); a quarter turn makes it (0,1), giving (1,2). The
    // tolerance is needed because a float cannot hold pi / 2 exactly.
    const CCPoint r = ccpRotateByAngle(CCPoint(2, 1), CCPoint(1, 1), (float)M_PI / 2);
    EXPECT_NEAR(r.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.y, 2.0f, 1e-6f);

    EXPECT_GT(ccpAngleSigned(CCPoint(1, 0), CCPoint(0, 1)), 0.0f);
    EXPECT_LT(ccpAngleSigned(CCPoint(1, 0), CCPoint(0, -1)), 0.0f);
    EXPECT_EQ(ccpAngle(CCPoint(1, 0), CCPoint(3, 0)), 0.0f);
    EXPECT_NEAR(ccpAngle(CCPoint(1, 0), CCPoint(0, 5)), M_PI / 2, 1e-6);

    // Normalising a zero vector divides by its length of 0, so callers must rule that case out
    // themselves.
    const CCPoint n = ccpNormalize(CCPoint(0, 0));
    EXPECT_FALSE(std::isfinite(n.x));

    EXPECT_TRUE(ccpLerp(CCPoint(0, 0), CCPoint(10, -10), 0.25f).equals(CCPoint(2.5f, -2.5f)));
    EXPECT_FLOAT_EQ(ccpDistance(CCPoint(1, 1), CCPoint(4, 5)), 5.0f);
    // The allowed variance is inclusive: a difference of exactly 0.5 still matches.
    EXPECT_TRUE(ccpFuzzyEqual(CCPoint(1, 1), CCPoint(1.5f, 0.5f), 0.5f));
    EXPECT_FALSE(ccpFuzzyEqual(CCPoint(1, 1), CCPoint(1.6f, 1), 0.5f));

    // The first two rows pass the bounds in reverse, and clampf must swap them: -1 with bounds 10
    // and 0 gives 0.
    struct { float v, lo, hi, want; } clamps[] = {{5, 10, 0, 5}, {-1, 10, 0, 0}, {11, 0, 10, 10}, {3, 0, 10, 3}};
    for (const auto& c : clamps) EXPECT_EQ(clampf(c.v, c.lo, c.hi), c.want) << c.v;
    EXPECT_TRUE(ccpClamp(CCPoint(-5, 50), CCPoint(0, 0), CCPoint(10, 10)).equals(CCPoint(0, 10)));
}

TEST(Geometry, NextPowerOfTwo)
{
    // Powers of two map to themselves and 0 stays 0. The last row is 2^32, which needs an unsigned
    // long wider than 32 bits.
    struct { unsigned long x, want; } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {64, 64},
                                                 {65, 128}, {1025, 2048}, {4294967296ul, 4294967296ul}};
    for (const auto& c : cases) EXPECT_EQ(ccNextPOT(c.x), c.want) << c.x;
}

TEST(Geometry, AffineTransforms)
{
    const CCAffineTransform id = CCAffineTransformMakeIdentity();
    EXPECT_TRUE(CCAffineTransformEqualToTransform(CCAffineTransformInvert(id), id));
    EXPECT_TRUE(CCAffineTransformEqualToTransform(id, CCAffineTransformIdentity));

    // Translate and scale apply before the transform they extend.
    const CCAffineTransform scaled = CCAffineTransformScale(id, 2, 3);
    // The point is moved first, to (2,1), and then scaled to (4,3). The opposite order would give
    // (3,3).
    const CCPoint p = CCPointApplyAffineTransform(CCPoint(1, 1), CCAffineTransformTranslate(scaled, 1, 0));
    EXPECT_TRUE(p.equals(CCPoint(4, 3)));

    // Concat applies t1 first: scale, then move.
    const CCAffineTransform move = CCAffineTransformMake(1, 0, 0, 1, 10, 20);
    EXPECT_TRUE(CCPointApplyAffineTransform(CCPoint(1, 1), CCAffineTransformConcat(scaled, move))
                    .equals(CCPoint(12, 23)));

    // A transform followed by its inverse must come back to the identity. The offsets get a looser
    // tolerance than the other four terms.
    const CCAffineTransform t = CCAffineTransformRotate(CCAffineTransformMake(2, 0, 0, 2, 5, -3), 0.7f);
    const CCAffineTransform back = CCAffineTransformConcat(t, CCAffineTransformInvert(t));
    EXPECT_NEAR(back.a, 1, 1e-6);
    EXPECT_NEAR(back.b, 0, 1e-6);
    EXPECT_NEAR(back.c, 0, 1e-6);
    EXPECT_NEAR(back.d, 1, 1e-6);
    EXPECT_NEAR(back.tx, 0, 1e-5);
    EXPECT_NEAR(back.ty, 0, 1e-5);

    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse, and the result is non-finite
    // rather than an error.
    EXPECT_FALSE(std::isfinite(CCAffineTransformInvert(CCAffineTransformMake(1, 2, 2, 4, 0, 0)).a));

    // A quarter turn maps the rectangle to the bounds of its turned corners.
    const CCRect bounds = CCRectApplyAffineTransform(CCRect(1, 0, 4, 2), CCAffineTransformRotate(id, (float)M_PI / 2));
    // The turn sends (x, y) to (-y, x). With x from 1 to 5 and y from 0 to 2, the result covers -2
    // to 0 across and 1 to 5 up.
    EXPECT_NEAR(bounds.origin.x, -2, 1e-5);
    EXPECT_NEAR(bounds.origin.y, 1, 1e-5);
    EXPECT_NEAR(bounds.size.width, 2, 1e-5);
    EXPECT_NEAR(bounds.size.height, 4, 1e-5);

    const CCSize s = CCSizeApplyAffineTransform(CCSize(2, 1), scaled);
    EXPECT_TRUE(s.equals(CCSize(4, 3)));
}

TEST(Geometry, AffineToGLRoundTrip)
{
    const CCAffineTransform t = CCAffineTransformMake(1.5f, -2, 0.25f, 4, 7, -8);
    float m[16];
    // Filled with a value that is not expected anywhere, so an element the conversion fails to
    // write shows up, even where 0 is wanted.
    for (float& v : m) v = 99;
    CGAffineToGL(&t, m);
    // Column by column: a and b open the first column, c and d the second, and the offsets sit at
    // 12 and 13.
    const float want[16] = {1.5f, -2, 0, 0, 0.25f, 4, 0, 0, 0, 0, 1, 0, 7, -8, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], want[i]) << i;

    // The identity differs from t in all six fields, so each one must really be written back.
    CCAffineTransform back = CCAffineTransformIdentity;
    GLToCGAffine(m, &back);
    EXPECT_TRUE(CCAffineTransformEqualToTransform(back, t));
}
