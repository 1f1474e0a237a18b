// The canvas's own affine transform functions.

#include <gtest/gtest.h>

#include <cmath>

#include "LKAffineTransform.h"

namespace {

// Compares field by field, so a failure names the coefficient that differs. A tolerance of 0 asks
// for exact equality.
void expectNear(const LKAffineTransform& t, const LKAffineTransform& e, float tolerance = 1e-6f)
{
    EXPECT_NEAR(t.a, e.a, tolerance);
    EXPECT_NEAR(t.b, e.b, tolerance);
    EXPECT_NEAR(t.c, e.c, tolerance);
    EXPECT_NEAR(t.d, e.d, tolerance);
    EXPECT_NEAR(t.tx, e.tx, tolerance);
    EXPECT_NEAR(t.ty, e.ty, tolerance);
}

const LKAffineTransform kIdentity = LKAffineTransformMakeIdentity();

TEST(CanvasAffineTest, ConcatWithIdentityAndInverse)
{
    // All three can be inverted: their determinants are 6, 1.375 and 1.
    const LKAffineTransform transforms[] = {
        LKAffineTransformMake(2, 0, 0, 3, 10, -20),
        LKAffineTransformMake(0.5f, 0.25f, -1.5f, 2, 7, 3),
        LKAffineTransformRotate(LKAffineTransformMake(1, 0, 0, 1, 100, 50), 0.7f),
    };
    for (const LKAffineTransform& t : transforms)
    {
        // Exact, because multiplying by 1 and adding 0 loses nothing in floating point. The
        // products with an inverse below do round, hence their wider tolerance.
        expectNear(LKAffineTransformConcat(kIdentity, t), t, 0);
        expectNear(LKAffineTransformConcat(t, kIdentity), t, 0);
        expectNear(LKAffineTransformConcat(t, LKAffineTransformInvert(t)), kIdentity, 1e-5f);
        expectNear(LKAffineTransformConcat(LKAffineTransformInvert(t), t), kIdentity, 1e-5f);
    }
}

TEST(CanvasAffineTest, ConcatAppliesTheFirstTransformFirst)
{
    const LKAffineTransform scale = LKAffineTransformMake(2, 0, 0, 2, 0, 0);
    const LKAffineTransform move = LKAffineTransformMake(1, 0, 0, 1, 10, 0);
    // (1, 1) is doubled to (2, 2) and then moved to (12, 2). The other order would give (22, 2).
    const lkpoint p = LKPointApplyAffineTransform({1, 1}, LKAffineTransformConcat(scale, move));
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 2);
}

TEST(CanvasAffineTest, BuildersComposeBeforeTheGivenTransform)
{
    const LKAffineTransform base = LKAffineTransformMake(2, 0, 0, 3, 5, 7);
    // Translate and scale act before base: (1, 1) -> (1+4, 1+6) -> base.
    const lkpoint moved = LKPointApplyAffineTransform({1, 1}, LKAffineTransformTranslate(base, 4, 6));
    // Moving after base instead would give (11, 16) rather than (15, 28).
    EXPECT_FLOAT_EQ(moved.x, 2 * 5 + 5);
    EXPECT_FLOAT_EQ(moved.y, 3 * 7 + 7);
    const lkpoint scaled = LKPointApplyAffineTransform({1, 1}, LKAffineTransformScale(base, 4, 6));
    // (1, 1) becomes (4, 6) and then (13, 25). Scaling after base would give (28, 60).
    EXPECT_FLOAT_EQ(scaled.x, 2 * 4 + 5);
    EXPECT_FLOAT_EQ(scaled.y, 3 * 6 + 7);

    const LKAffineTransform quarter = LKAffineTransformRotate(kIdentity, static_cast<float>(M_PI / 2));
    // A positive angle takes the x axis to the y axis. The float cosine of a quarter turn is not
    // exactly 0, so the checks allow a small error.
    expectNear(quarter, LKAffineTransformMake(0, 1, -1, 0, 0, 0));
    const lkpoint turned = LKPointApplyAffineTransform({1, 0}, quarter);
    EXPECT_NEAR(turned.x, 0, 1e-6f);
    EXPECT_NEAR(turned.y, 1, 1e-6f);
}

TEST(CanvasAffineTest, SingularTransformInvertsToNonFiniteValues)
{
    // The determinant is 1 * 4 - 2 * 2 = 0. The inversion reports no error, so a caller that may
    // hold a singular matrix has to test the result itself.
    const LKAffineTransform inverse = LKAffineTransformInvert(LKAffineTransformMake(1, 2, 2, 4, 0, 0));
    EXPECT_FALSE(std::isfinite(inverse.a));
}

}  // namespace
