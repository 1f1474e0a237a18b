/*
 * Builds, combines and inverts 2D affine transforms as plain values: every function takes copies
 * and returns a new result, so no state is shared. Points act as row vectors, so Translate, Scale
 * and Rotate put their own step before t, and Concat chains two finished transforms.
 */
#include "LKAffineTransform.h"

#include <cmath>

LKAffineTransform LKAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return LKAffineTransform{a, b, c, d, tx, ty};
}

LKAffineTransform LKAffineTransformMakeIdentity()
{
    return LKAffineTransform{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
}

lkpoint LKPointApplyAffineTransform(lkpoint p, LKAffineTransform t)
{
    // Worked out in double and rounded to float once, on return.
    const double x = static_cast<double>(t.a) * p.x + static_cast<double>(t.c) * p.y + t.tx;
    const double y = static_cast<double>(t.b) * p.x + static_cast<double>(t.d) * p.y + t.ty;
    return lkpoint{static_cast<float>(x), static_cast<float>(y)};
}

LKAffineTransform LKAffineTransformTranslate(LKAffineTransform t, float dx, float dy)
{
    // The step is measured in t's input units: with a = 2, c = 0 and tx = 10, a dx of 3 gives tx =
    // 2 * 3 + 10 = 16.
    return LKAffineTransform{t.a, t.b, t.c, t.d, t.a * dx + t.c * dy + t.tx, t.b * dx + t.d * dy + t.ty};
}

LKAffineTransform LKAffineTransformScale(LKAffineTransform t, float sx, float sy)
{
    // tx and ty stay as they are because the scaling is about the origin of t's input space.
    return LKAffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

LKAffineTransform LKAffineTransformRotate(LKAffineTransform t, float angle)
{
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float k = static_cast<float>(std::cos(static_cast<double>(angle)));
    // A quarter turn of the identity gives about {0, 1, -1, 0, 0, 0}, which takes (1, 0) to (0,
    // 1).
    return LKAffineTransform{t.a * k + t.c * s, t.b * k + t.d * s, t.c * k - t.a * s, t.d * k - t.b * s,
                             t.tx, t.ty};
}

LKAffineTransform LKAffineTransformConcat(LKAffineTransform t1, LKAffineTransform t2)
{
    return LKAffineTransform{t1.a * t2.a + t1.b * t2.c,
                             t1.a * t2.b + t1.b * t2.d,
                             t1.c * t2.a + t1.d * t2.c,
                             t1.c * t2.b + t1.d * t2.d,
                             t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                             t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

LKAffineTransform LKAffineTransformInvert(LKAffineTransform t)
{
    const float g = 1.0f / (t.a * t.d - t.b * t.c);
    // The last two entries undo the translation through the inverted matrix: a = d = 2, tx = 10
    // gives a = 0.5, tx = -5, so 16 goes back to 3.
    return LKAffineTransform{t.d * g,
                             -t.b * g,
                             -t.c * g,
                             t.a * g,
                             (t.c * t.ty - t.d * t.tx) * g,
                             (t.b * t.tx - t.a * t.ty) * g};
}
