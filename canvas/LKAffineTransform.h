#pragma once

#include "LKPoint.h"

// 2D affine transform: (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct LKAffineTransform {
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
};

LKAffineTransform LKAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
LKAffineTransform LKAffineTransformMakeIdentity();
lkpoint LKPointApplyAffineTransform(lkpoint point, LKAffineTransform t);
// The translation is applied before t.
LKAffineTransform LKAffineTransformTranslate(LKAffineTransform t, float dx, float dy);
LKAffineTransform LKAffineTransformScale(LKAffineTransform t, float sx, float sy);
// angle in radians.
LKAffineTransform LKAffineTransformRotate(LKAffineTransform t, float angle);
// t1 followed by t2.
LKAffineTransform LKAffineTransformConcat(LKAffineTransform t1, LKAffineTransform t2);
// A singular transform gives infinities or NaNs.
LKAffineTransform LKAffineTransformInvert(LKAffineTransform t);
