#ifndef CC_POINT_EXTENSION_H
#define CC_POINT_EXTENSION_H

#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

// Point and vector helpers. Angles are in radians; all arithmetic is single
// precision.

CCPoint CC_DLL ccpAdd(const CCPoint& v1, const CCPoint& v2);
CCPoint CC_DLL ccpSub(const CCPoint& v1, const CCPoint& v2);
CCPoint CC_DLL ccpNeg(const CCPoint& v);
CCPoint CC_DLL ccpMult(const CCPoint& v, const float s);
CCPoint CC_DLL ccpCompMult(const CCPoint& a, const CCPoint& b);
float CC_DLL ccpDot(const CCPoint& v1, const CCPoint& v2);
float CC_DLL ccpLengthSQ(const CCPoint& v);
float CC_DLL ccpLength(const CCPoint& v);
float CC_DLL ccpDistance(const CCPoint& v1, const CCPoint& v2);
// The zero vector gives non-finite components.
CCPoint CC_DLL ccpNormalize(const CCPoint& v);
CCPoint CC_DLL ccpForAngle(const float a);
float CC_DLL ccpToAngle(const CCPoint& v);
// a * (1 - alpha) + b * alpha.
CCPoint CC_DLL ccpLerp(const CCPoint& a, const CCPoint& b, float alpha);
// Bounds given the wrong way round are swapped first.
float CC_DLL clampf(float value, float min_inclusive, float max_inclusive);
CCPoint CC_DLL ccpClamp(const CCPoint& p, const CCPoint& min_inclusive, const CCPoint& max_inclusive);
CCPoint CC_DLL ccpFromSize(const CCSize& s);
CCPoint CC_DLL ccpCompOp(const CCPoint& p, float (*opFunc)(float));
bool CC_DLL ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance);
// Unsigned angle between two vectors; tiny results are 0.
float CC_DLL ccpAngle(const CCPoint& a, const CCPoint& b);
// Positive when b is counter-clockwise from a.
float CC_DLL ccpAngleSigned(const CCPoint& a, const CCPoint& b);
// Counter-clockwise for positive angles.
CCPoint CC_DLL ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle);

// Intersection of the infinite lines AB and CD: the hit is A + S (B - A) =
// C + T (D - C). False when a line is undefined (A == B or C == D) or the
// lines are parallel and distinct; coinciding lines give true with S and T
// left as the raw numerators.
bool CC_DLL ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C,
                             const CCPoint& D, float* S, float* T);
bool CC_DLL ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C,
                                const CCPoint& D);
// The intersection point of the lines, or CCPointZero when there is none.
CCPoint CC_DLL ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C,
                                 const CCPoint& D);

NS_CC_END

#endif // CC_POINT_EXTENSION_H
