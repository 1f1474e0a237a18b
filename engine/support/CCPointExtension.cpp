/*
 * Builds 2D vector maths from small helpers that return new values and keep no state. Length,
 * distance and normalising all reduce to the dot product, and the two functions that measure the
 * angle between vectors normalise both inputs first. The line functions share one solver,
 * ccpLineIntersect, which gives positions S and T along the two lines; the segment test then
 * bounds them, and ccpIntersectPoint turns S into a point.
 */
#include "support/CCPointExtension.h"

#include <cfloat>
#include <cmath>

NS_CC_BEGIN

CCPoint ccpAdd(const CCPoint& v1, const CCPoint& v2) { return CCPoint(v1.x + v2.x, v1.y + v2.y); }

CCPoint ccpSub(const CCPoint& v1, const CCPoint& v2) { return CCPoint(v1.x - v2.x, v1.y - v2.y); }

CCPoint ccpNeg(const CCPoint& v) { return CCPoint(-v.x, -v.y); }

CCPoint ccpMult(const CCPoint& v, const float s) { return CCPoint(v.x * s, v.y * s); }

CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b) { return CCPoint(a.x * b.x, a.y * b.y); }

float ccpDot(const CCPoint& v1, const CCPoint& v2) { return v1.x * v2.x + v1.y * v2.y; }

float ccpLengthSQ(const CCPoint& v) { return ccpDot(v, v); }

float ccpLength(const CCPoint& v) { return sqrtf(ccpLengthSQ(v)); }

float ccpDistance(const CCPoint& v1, const CCPoint& v2) { return ccpLength(ccpSub(v1, v2)); }

CCPoint ccpNormalize(const CCPoint& v) { return ccpMult(v, 1.0f / ccpLength(v)); }

CCPoint ccpForAngle(const float a) { return CCPoint(cosf(a), sinf(a)); }

float ccpToAngle(const CCPoint& v) { return atan2f(v.y, v.x); }

CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha)
{
    return ccpAdd(ccpMult(a, 1.0f - alpha), ccpMult(b, alpha));
}

float clampf(float value, float min_inclusive, float max_inclusive)
{
    if (min_inclusive > max_inclusive) {
        const float t = min_inclusive;
        min_inclusive = max_inclusive;
        max_inclusive = t;
    }
    // A NaN value fails both comparisons and comes out as the upper bound.
    return value < min_inclusive ? min_inclusive : value < max_inclusive ? value : max_inclusive;
}

CCPoint ccpClamp(const CCPoint& p, const CCPoint& min_inclusive, const CCPoint& max_inclusive)
{
    return CCPoint(clampf(p.x, min_inclusive.x, max_inclusive.x),
                   clampf(p.y, min_inclusive.y, max_inclusive.y));
}

CCPoint ccpFromSize(const CCSize& s) { return CCPoint(s.width, s.height); }

CCPoint ccpCompOp(const CCPoint& p, float (*opFunc)(float))
{
    return CCPoint(opFunc(p.x), opFunc(p.y));
}

bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float var)
{
    // The tolerance applies to each axis, bounds included, not to the distance: with var 1, (0,0)
    // matches (1,1).
    return a.x - var <= b.x && b.x <= a.x + var && a.y - var <= b.y && b.y <= a.y + var;
}

float ccpAngle(const CCPoint& a, const CCPoint& b)
{
    const float angle = acosf(ccpDot(ccpNormalize(a), ccpNormalize(b)));
    if (std::fabs(angle) < FLT_EPSILON) return 0.0f;
    return angle;
}

float ccpAngleSigned(const CCPoint& a, const CCPoint& b)
{
    const CCPoint a2 = ccpNormalize(a);
    const CCPoint b2 = ccpNormalize(b);
    // The cross product carries the sine with its sign and the dot product the cosine, so atan2f
    // covers the full circle. From (1,0) to (0,1) they are 1 and 0, giving pi/2; swapping the
    // vectors gives -pi/2.
    const float angle = atan2f(a2.x * b2.y - a2.y * b2.x, ccpDot(a2, b2));
    if (std::fabs(angle) < FLT_EPSILON) return 0.0f;
    return angle;
}

CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle)
{
    const CCPoint r = ccpSub(v, pivot);
    const float cosa = cosf(angle), sina = sinf(angle);
    return CCPoint(r.x * cosa - r.y * sina + pivot.x, r.x * sina + r.y * cosa + pivot.y);
}

bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D,
                      float* S, float* T)
{
    // This exit writes neither S nor T, so callers must test the result before reading them.
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;

    const float BAx = B.x - A.x;
    const float BAy = B.y - A.y;
    const float DCx = D.x - C.x;
    const float DCy = D.y - C.y;
    const float ACx = A.x - C.x;
    const float ACy = A.y - C.y;

    // Cross product of the two directions, zero when they are parallel. For A(0,0), B(2,2),
    // C(0,2), D(2,0) it is -8 and both numerators are -4, so S = T = 0.5 and the hit is (1,1).
    const float denom = DCy * BAx - DCx * BAy;
    *S = DCx * ACy - DCy * ACx;
    *T = BAx * ACy - BAy * ACx;

    if (denom == 0.0f) {
        // Parallel: they meet only when they are the same line.
        return *S == 0.0f || *T == 0.0f;
    }
    *S = *S / denom;
    *T = *T / denom;
    return true;
}

bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D)
{
    float S, T;
    return ccpLineIntersect(A, B, C, D, &S, &T) && S >= 0.0f && S <= 1.0f && T >= 0.0f &&
           T <= 1.0f;
}

CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D)
{
    float S, T;
    if (ccpLineIntersect(A, B, C, D, &S, &T))
        return CCPoint(A.x + S * (B.x - A.x), A.y + S * (B.y - A.y));
    return CCPointZero;
}

NS_CC_END
