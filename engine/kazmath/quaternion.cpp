/*
 * Quaternion arithmetic for 3D rotations: they are built from an axis, Euler angles, a matrix or a
 * pair of directions, then combined, interpolated and applied to vectors. Inputs are read before
 * the output is written, so pOut may also be an input. Rotating a vector, interpolating and
 * reading back an axis and angle rely on unit length, which kmQuaternionNormalize restores. Angles
 * are in radians except in kmQuaternionRotationYawPitchRoll.
 */
#include "kazmath/quaternion.h"

#include <cassert>
#include <cmath>

#include "kazmath/mat3.h"
#include "kazmath/vec3.h"

// The components arrive by value, so callers may compute them from the quaternion pOut points to;
// nothing is read after being overwritten.
static kmQuaternion* fill(kmQuaternion* pOut, kmScalar x, kmScalar y, kmScalar z, kmScalar w)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

// For a unit quaternion this is the opposite rotation, with no division needed.
kmQuaternion* kmQuaternionConjugate(kmQuaternion* pOut, const kmQuaternion* pIn)
{
    return fill(pOut, -pIn->x, -pIn->y, -pIn->z, pIn->w);
}

kmScalar kmQuaternionDot(const kmQuaternion* q1, const kmQuaternion* q2)
{
    return q1->w * q2->w + q1->x * q2->x + q1->y * q2->y + q1->z * q2->z;
}

kmQuaternion* kmQuaternionIdentity(kmQuaternion* pOut)
{
    return fill(pOut, 0.0f, 0.0f, 0.0f, 1.0f);
}

kmBool kmQuaternionIsIdentity(const kmQuaternion* pIn)
{
    return (pIn->x == 0.0f && pIn->y == 0.0f && pIn->z == 0.0f && pIn->w == 1.0f) ? KM_TRUE
                                                                                 : KM_FALSE;
}

kmQuaternion* kmQuaternionInverse(kmQuaternion* pOut, const kmQuaternion* pIn)
{
    const kmScalar l = kmQuaternionLength(pIn);
    if (std::fabs(l) > kmEpsilon) {
        kmQuaternion conj;
        kmQuaternionConjugate(&conj, pIn);
        return kmQuaternionScale(pOut, &conj, 1.0f / l);
    }
    return fill(pOut, 0.0f, 0.0f, 0.0f, 0.0f);
}

kmScalar kmQuaternionLength(const kmQuaternion* pIn)
{
    return sqrtf(kmQuaternionLengthSq(pIn));
}

kmScalar kmQuaternionLengthSq(const kmQuaternion* pIn)
{
    return pIn->x * pIn->x + pIn->y * pIn->y + pIn->z * pIn->z + pIn->w * pIn->w;
}

kmQuaternion* kmQuaternionNormalize(kmQuaternion* pOut, const kmQuaternion* pIn)
{
    const kmScalar length = kmQuaternionLength(pIn);
    assert(std::fabs(length) > kmEpsilon && "fabs(length) > kmEpsilon");
    // Without assertions a (near) zero quaternion is left as it is rather
    // than blown up to infinities.
    if (!(std::fabs(length) > kmEpsilon)) return kmQuaternionAssign(pOut, pIn);
    return kmQuaternionScale(pOut, pIn, 1.0f / length);
}

// Applied to a vector, the product turns it by q2 first and then by q1, so the operand order
// matters.
kmQuaternion* kmQuaternionMultiply(kmQuaternion* pOut, const kmQuaternion* q1, const kmQuaternion* q2)
{
    const kmQuaternion a = *q1;
    const kmQuaternion b = *q2;
    return fill(pOut,
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// The result has unit length only for a unit axis: (0, 0, 1) with an angle of 1.5708 gives about
// (0, 0, 0.707, 0.707).
kmQuaternion* kmQuaternionRotationAxis(kmQuaternion* pOut, const kmVec3* pV, kmScalar angle)
{
    const kmScalar rad = angle * 0.5f;
    const kmScalar scale = sinf(rad);
    return fill(pOut, pV->x * scale, pV->y * scale, pV->z * scale, cosf(rad));
}

kmQuaternion* kmQuaternionRotationMatrix(kmQuaternion* pOut, const kmMat3* pIn)
{
    if (!pIn) return nullptr;
    const kmScalar* q = pIn->mat;
    // The 3 x 3 values read as the rotation block of a 4 x 4 matrix.
    kmScalar m[16] = {0};
    // Rows and columns change places in this copy. The signs of the differences below depend on
    // it: without the swap the result would be the opposite rotation.
    m[0] = q[0]; m[1] = q[3]; m[2] = q[6];
    m[4] = q[1]; m[5] = q[4]; m[6] = q[7];
    m[8] = q[2]; m[9] = q[5]; m[10] = q[8];
    m[15] = 1.0f;

    kmScalar x, y, z, w;
    // For a rotation matrix this sum is 4w², so s is 4w and x, y, z follow from differences of
    // mirrored elements. The identity gives 4, hence s = 4 and w = 1.
    const kmScalar diagonal = m[0] + m[5] + m[10] + 1.0f;
    // Near a half turn w approaches 0 and dividing by s would magnify rounding errors, so the
    // largest diagonal element then decides which component comes from the square root. A half
    // turn about x, with diagonal (1, -1, -1), has the sum 0, takes the m[0] branch with s = 4 and
    // yields (1, 0, 0, 0).
    if (diagonal > kmEpsilon) {
        const kmScalar s = sqrtf(diagonal) * 2.0f;
        x = (m[9] - m[6]) / s;
        y = (m[2] - m[8]) / s;
        z = (m[4] - m[1]) / s;
        w = 0.25f * s;
    } else if (m[0] > m[5] && m[0] > m[10]) {
        const kmScalar s = sqrtf(1.0f + m[0] - m[5] - m[10]) * 2.0f;
        x = 0.25f * s;
        y = (m[4] + m[1]) / s;
        z = (m[2] + m[8]) / s;
        w = (m[9] - m[6]) / s;
    } else if (m[5] > m[10]) {
        const kmScalar s = sqrtf(1.0f + m[5] - m[0] - m[10]) * 2.0f;
        x = (m[4] + m[1]) / s;
        y = 0.25f * s;
        z = (m[9] + m[6]) / s;
        w = (m[2] - m[8]) / s;
    } else {
        const kmScalar s = sqrtf(1.0f + m[10] - m[0] - m[5]) * 2.0f;
        x = (m[2] + m[8]) / s;
        y = (m[9] + m[6]) / s;
        z = 0.25f * s;
        w = (m[4] - m[1]) / s;
    }
    return fill(pOut, x, y, z, w);
}

// Expands the product roll (z) * yaw (y) * pitch (x), so a vector is pitched first, then yawed,
// then rolled. A yaw of 90 alone gives about (0, 0.707, 0, 0.707).
kmQuaternion* kmQuaternionRotationYawPitchRoll(kmQuaternion* pOut, kmScalar yaw, kmScalar pitch, kmScalar roll)
{
    const kmScalar ex = kmDegreesToRadians(pitch) / 2.0f;
    const kmScalar ey = kmDegreesToRadians(yaw) / 2.0f;
    const kmScalar ez = kmDegreesToRadians(roll) / 2.0f;

    const kmScalar cp = cosf(ex), sp = sinf(ex);
    const kmScalar cy = cosf(ey), sy = sinf(ey);
    const kmScalar cr = cosf(ez), sr = sinf(ez);

    fill(pOut,
         sp * cy * cr - cp * sy * sr,
         cp * sy * cr + sp * cy * sr,
         cp * cy * sr - sp * sy * cr,
         cp * cy * cr + sp * sy * sr);
    // The length is already 1 apart from rounding, which this removes.
    return kmQuaternionNormalize(pOut, pOut);
}

kmQuaternion* kmQuaternionSlerp(kmQuaternion* pOut, const kmQuaternion* q1, const kmQuaternion* q2, kmScalar t)
{
    // Equal unit inputs would make st 0 and both weights 0 / 0.
    if (q1->x == q2->x && q1->y == q2->y && q1->z == q2->z && q1->w == q2->w)
        return fill(pOut, q1->x, q1->y, q1->z, q1->w);

    const kmScalar ct = kmQuaternionDot(q1, q2);
    const kmScalar theta = acosf(ct);
    const kmScalar st = sqrtf(1.0f - kmSQR(ct));
    // The weights are sines of the partial angles over the sine of the whole one. Perpendicular
    // inputs with t = 0.5 have ct = 0 and st = 1, so each weighs about 0.707 and the sum keeps
    // unit length.
    const kmScalar stt = sinf(t * theta) / st;
    const kmScalar somt = sinf((1.0f - t) * theta) / st;

    kmQuaternion a, b;
    kmQuaternionScale(&a, q1, somt);
    kmQuaternionScale(&b, q2, stt);
    return kmQuaternionAdd(pOut, &a, &b);
}

void kmQuaternionToAxisAngle(const kmQuaternion* pIn, kmVec3* pAxis, kmScalar* pAngle)
{
    // w is the cosine of half the angle, hence the doubling below; outside -1 to 1 acosf gives
    // NaN.
    const kmScalar tempAngle = acosf(pIn->w);
    // For a unit quaternion this is the sine of half the angle. Within kmEpsilon of 0 the axis is
    // too poorly defined, so a turn below about 0.031 radians is reported as angle 0 about z.
    const kmScalar scale = sqrtf(kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z));

    if ((scale > -kmEpsilon && scale < kmEpsilon) ||
        (scale < 2.0f * kmPI + kmEpsilon && scale > 2.0f * kmPI - kmEpsilon)) {
        *pAngle = 0.0f;
        kmVec3Fill(pAxis, 0.0f, 0.0f, 1.0f);
        return;
    }
    *pAngle = tempAngle * 2.0f;
    kmVec3Fill(pAxis, pIn->x / scale, pIn->y / scale, pIn->z / scale);
    kmVec3Normalize(pAxis, pAxis);
}

kmQuaternion* kmQuaternionScale(kmQuaternion* pOut, const kmQuaternion* pIn, kmScalar s)
{
    return fill(pOut, pIn->x * s, pIn->y * s, pIn->z * s, pIn->w * s);
}

kmQuaternion* kmQuaternionAssign(kmQuaternion* pOut, const kmQuaternion* pIn)
{
    if (pOut != pIn) *pOut = *pIn;
    return pOut;
}

kmQuaternion* kmQuaternionAdd(kmQuaternion* pOut, const kmQuaternion* pQ1, const kmQuaternion* pQ2)
{
    return fill(pOut, pQ1->x + pQ2->x, pQ1->y + pQ2->y, pQ1->z + pQ2->z, pQ1->w + pQ2->w);
}

// Only the directions count, but vec1 and vec2 must not be zero because both are normalised.
kmQuaternion* kmQuaternionRotationBetweenVec3(kmQuaternion* pOut, const kmVec3* vec1,
                                              const kmVec3* vec2, const kmVec3* fallback)
{
    kmVec3 v1, v2;
    kmVec3Normalize(&v1, vec1);
    kmVec3Normalize(&v2, vec2);
    const kmScalar a = kmVec3Dot(&v1, &v2);

    if (a >= 1.0f) return kmQuaternionIdentity(pOut);

    // Opposite directions leave the cross product without a usable axis and bring s below close to
    // 0, so a half turn is built explicitly. The fallback is not normalised and should have unit
    // length.
    if (a < -0.999999f) {
        if (std::fabs(kmVec3LengthSq(fallback)) >= kmEpsilon)
            return kmQuaternionRotationAxis(pOut, fallback, kmPI);

        kmVec3 axis;
        kmVec3 x;
        kmVec3Fill(&x, 1.0f, 0.0f, 0.0f);
        kmVec3Cross(&axis, &x, vec1);
        // A vec1 along x has no cross product with x, so y is tried: (2, 0, 0) gives (0, 0, -2),
        // normalised to (0, 0, -1).
        if (std::fabs(kmVec3LengthSq(&axis)) < kmEpsilon) {
            kmVec3 y;
            kmVec3Fill(&y, 0.0f, 1.0f, 0.0f);
            kmVec3Cross(&axis, &y, vec1);
        }
        kmVec3Normalize(&axis, &axis);
        return kmQuaternionRotationAxis(pOut, &axis, kmPI);
    }

    // Half-angle identities replace trigonometric calls: s is twice the cosine of half the angle,
    // and the cross product over s has the sine of that half as its length. At 90 degrees a = 0, s
    // is about 1.414 and w about 0.707.
    const kmScalar s = sqrtf((1.0f + a) * 2.0f);
    const kmScalar invs = 1.0f / s;
    kmVec3 c;
    kmVec3Cross(&c, &v1, &v2);
    fill(pOut, c.x * invs, c.y * invs, c.z * invs, s * 0.5f);
    return kmQuaternionNormalize(pOut, pOut);
}

// Computes v + 2w(q x v) + 2q x (q x v), which equals q * v * conjugate(q) for a unit q without
// two full products. A quarter turn about z takes (1, 0, 0) to (1, 0, 0) + (0, 1, 0) + (-1, 0, 0)
// = (0, 1, 0).
kmVec3* kmQuaternionMultiplyVec3(kmVec3* pOut, const kmQuaternion* q, const kmVec3* v)
{
    kmVec3 uv, uuv, qvec;
    kmVec3Fill(&qvec, q->x, q->y, q->z);
    kmVec3Cross(&uv, &qvec, v);
    kmVec3Cross(&uuv, &qvec, &uv);
    kmVec3Scale(&uv, &uv, 2.0f * q->w);
    kmVec3Scale(&uuv, &uuv, 2.0f);
    const kmVec3 in = *v;
    kmVec3Add(pOut, &in, &uv);
    return kmVec3Add(pOut, pOut, &uuv);
}
