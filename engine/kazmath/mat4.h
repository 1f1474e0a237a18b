#ifndef KAZMATH_MAT4_H
#define KAZMATH_MAT4_H

#include "kazmath/utility.h"

struct kmVec3;
struct kmMat3;
struct kmQuaternion;
struct kmPlane;

// 16 floats in column-major order: the element of row r and column c is at
// r + 4c; the translation is at 12, 13 and 14.
typedef struct kmMat4 {
    kmScalar mat[16];
} kmMat4;

#ifdef __cplusplus
extern "C" {
#endif

kmMat4* kmMat4Fill(kmMat4* pOut, const kmScalar* pMat);
kmMat4* kmMat4Identity(kmMat4* pOut);
// Null when the matrix is singular; pOut is then untouched.
kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM);
// Bitwise comparison with the identity: a -0 entry makes it false.
kmBool kmMat4IsIdentity(const kmMat4* pIn);
kmMat4* kmMat4Transpose(kmMat4* pOut, const kmMat4* pIn);
// pM1 * pM2 (pM2 is applied to a vector first); pOut may be either input.
kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2);
// pOut and pIn must differ.
kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn);
// pM1 and pM2 must differ.
kmBool kmMat4AreEqual(const kmMat4* pM1, const kmMat4* pM2);

kmMat4* kmMat4RotationX(kmMat4* pOut, kmScalar radians);
kmMat4* kmMat4RotationY(kmMat4* pOut, kmScalar radians);
kmMat4* kmMat4RotationZ(kmMat4* pOut, kmScalar radians);
// Leaves the translation elements as they were.
kmMat4* kmMat4RotationPitchYawRoll(kmMat4* pOut, kmScalar pitch, kmScalar yaw, kmScalar roll);
kmMat4* kmMat4RotationQuaternion(kmMat4* pOut, const struct kmQuaternion* pQ);
kmMat4* kmMat4RotationTranslation(kmMat4* pOut, const struct kmMat3* rotation, const struct kmVec3* translation);
kmMat4* kmMat4Scaling(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z);
kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z);

struct kmVec3* kmMat4GetUpVec3(struct kmVec3* pOut, const kmMat4* pIn);
struct kmVec3* kmMat4GetRightVec3(struct kmVec3* pOut, const kmMat4* pIn);
struct kmVec3* kmMat4GetForwardVec3(struct kmVec3* pOut, const kmMat4* pIn);

// Null for a zero depth range, a zero field of view or a zero or
// non-finite aspect; pOut is then untouched.
kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect,
                                    kmScalar zNear, kmScalar zFar);
// An empty range on an axis leaves that axis as in the identity, so a zero
// window size still gives a finite matrix.
kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right,
                                     kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal);
kmMat4* kmMat4LookAt(kmMat4* pOut, const struct kmVec3* pEye, const struct kmVec3* pCenter,
                     const struct kmVec3* pUp);
kmMat4* kmMat4RotationAxisAngle(kmMat4* pOut, const struct kmVec3* axis, kmScalar radians);
struct kmMat3* kmMat4ExtractRotation(struct kmMat3* pOut, const kmMat4* pIn);
// Plane index KM_PLANE_LEFT .. KM_PLANE_FAR.
struct kmPlane* kmMat4ExtractPlane(struct kmPlane* pOut, const kmMat4* pIn, const kmEnum plane);
struct kmVec3* kmMat4RotationToAxisAngle(struct kmVec3* pAxis, kmScalar* radians, const kmMat4* pIn);

#ifdef __cplusplus
}
#endif

#endif // KAZMATH_MAT4_H
