#ifndef KAZMATH_QUATERNION_H
#define KAZMATH_QUATERNION_H

#include "kazmath/utility.h"

struct kmMat3;
struct kmVec3;

// w is the scalar part.
typedef struct kmQuaternion {
    kmScalar x;
    kmScalar y;
    kmScalar z;
    kmScalar w;
} kmQuaternion;

#ifdef __cplusplus
extern "C" {
#endif

kmQuaternion* kmQuaternionConjugate(kmQuaternion* pOut, const kmQuaternion* pIn);
kmScalar kmQuaternionDot(const kmQuaternion* q1, const kmQuaternion* q2);
kmQuaternion* kmQuaternionIdentity(kmQuaternion* pOut);
// Exact test: x, y, z are 0 and w is 1.
kmBool kmQuaternionIsIdentity(const kmQuaternion* pIn);
// (0, 0, 0, 0) when the length is within kmEpsilon of 0.
kmQuaternion* kmQuaternionInverse(kmQuaternion* pOut, const kmQuaternion* pIn);
kmScalar kmQuaternionLength(const kmQuaternion* pIn);
kmScalar kmQuaternionLengthSq(const kmQuaternion* pIn);
// Precondition: the length exceeds kmEpsilon.
kmQuaternion* kmQuaternionNormalize(kmQuaternion* pOut, const kmQuaternion* pIn);
// Hamilton product q1 * q2.
kmQuaternion* kmQuaternionMultiply(kmQuaternion* pOut, const kmQuaternion* q1, const kmQuaternion* q2);
// The axis is used as given, not normalised.
kmQuaternion* kmQuaternionRotationAxis(kmQuaternion* pOut, const struct kmVec3* pV, kmScalar angle);
// Null for a null matrix, pOut untouched.
kmQuaternion* kmQuaternionRotationMatrix(kmQuaternion* pOut, const struct kmMat3* pIn);
// Angles in degrees.
kmQuaternion* kmQuaternionRotationYawPitchRoll(kmQuaternion* pOut, kmScalar yaw, kmScalar pitch, kmScalar roll);
// No shortest-path flip and no small-angle fallback.
kmQuaternion* kmQuaternionSlerp(kmQuaternion* pOut, const kmQuaternion* q1, const kmQuaternion* q2, kmScalar t);
void kmQuaternionToAxisAngle(const kmQuaternion* pIn, struct kmVec3* pVector, kmScalar* pAngle);
kmQuaternion* kmQuaternionScale(kmQuaternion* pOut, const kmQuaternion* pIn, kmScalar s);
kmQuaternion* kmQuaternionAssign(kmQuaternion* pOut, const kmQuaternion* pIn);
kmQuaternion* kmQuaternionAdd(kmQuaternion* pOut, const kmQuaternion* pQ1, const kmQuaternion* pQ2);
// The rotation taking vec1's direction to vec2's; opposite vectors turn by
// pi about the fallback axis, or about an axis perpendicular to vec1 when
// the fallback is (near) zero.
kmQuaternion* kmQuaternionRotationBetweenVec3(kmQuaternion* pOut, const struct kmVec3* vec1,
                                              const struct kmVec3* vec2, const struct kmVec3* fallback);
struct kmVec3* kmQuaternionMultiplyVec3(struct kmVec3* pOut, const kmQuaternion* q, const struct kmVec3* v);

#ifdef __cplusplus
}
#endif

#endif // KAZMATH_QUATERNION_H
