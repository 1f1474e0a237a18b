#ifndef CC_AFFINE_TRANSFORM_H
#define CC_AFFINE_TRANSFORM_H

#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

// The 2D affine transform whose matrix has the rows (a, c, tx) and
// (b, d, ty): a point (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct CCAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

inline constexpr CCAffineTransform CCAffineTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

CCAffineTransform CC_DLL __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
#define CCAffineTransformMake __CCAffineTransformMake

// Mapped in double precision, stored as floats.
CCPoint CC_DLL __CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
#define CCPointApplyAffineTransform __CCPointApplyAffineTransform

CCSize CC_DLL __CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t);
#define CCSizeApplyAffineTransform __CCSizeApplyAffineTransform

CCAffineTransform CC_DLL CCAffineTransformMakeIdentity();
// The axis-aligned bounds of the four transformed corners.
CCRect CC_DLL CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& anAffineTransform);

// Translation, scale and rotation applied before t.
CCAffineTransform CC_DLL CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty);
CCAffineTransform CC_DLL CCAffineTransformRotate(const CCAffineTransform& aTransform, float anAngle);
CCAffineTransform CC_DLL CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
// t1 first, then t2.
CCAffineTransform CC_DLL CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
// Exact equality of all six values.
bool CC_DLL CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
// A singular transform gives non-finite values.
CCAffineTransform CC_DLL CCAffineTransformInvert(const CCAffineTransform& t);

NS_CC_END

#endif // CC_AFFINE_TRANSFORM_H
