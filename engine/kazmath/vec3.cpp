/*
 * Three-component vector arithmetic and the application of 4 x 4 matrices to points and
 * directions. Results are gathered in a local or passed by value to kmVec3Fill before pOut is
 * written, so pOut may be one of the input vectors. Points take part in the matrix's translation
 * while directions skip it, and the two inverse functions undo this with the transposed rotation
 * instead of inverting the matrix.
 */
#include "kazmath/vec3.h"

#include <cmath>

#include "kazmath/mat4.h"
#include "kazmath/vec4.h"

kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

kmScalar kmVec3Length(const kmVec3* pIn)
{
    return sqrtf(kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z));
}

kmScalar kmVec3LengthSq(const kmVec3* pIn)
{
    return kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z);
}

kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn)
{
    const kmScalar l = 1.0f / kmVec3Length(pIn);
    kmVec3 v;
    v.x = pIn->x * l;
    v.y = pIn->y * l;
    v.z = pIn->z * l;
    *pOut = v;
    return pOut;
}

// Follows the right-hand rule: x cross y gives z. Swapping the operands negates the result, and
// parallel vectors give zero.
kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    kmVec3 v;
    v.x = (pV1->y * pV2->z) - (pV1->z * pV2->y);
    v.y = (pV1->z * pV2->x) - (pV1->x * pV2->z);
    v.z = (pV1->x * pV2->y) - (pV1->y * pV2->x);
    *pOut = v;
    return pOut;
}

kmScalar kmVec3Dot(const kmVec3* pV1, const kmVec3* pV2)
{
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z;
}

kmVec3* kmVec3Add(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    return kmVec3Fill(pOut, pV1->x + pV2->x, pV1->y + pV2->y, pV1->z + pV2->z);
}

kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* pV1, const kmVec3* pV2)
{
    return kmVec3Fill(pOut, pV1->x - pV2->x, pV1->y - pV2->y, pV1->z - pV2->z);
}

kmVec3* kmVec3Scale(kmVec3* pOut, const kmVec3* pIn, kmScalar s)
{
    return kmVec3Fill(pOut, pIn->x * s, pIn->y * s, pIn->z * s);
}

kmVec3* kmVec3Transform(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM)
{
    const kmScalar* m = pM->mat;
    return kmVec3Fill(pOut,
                      pV->x * m[0] + pV->y * m[4] + pV->z * m[8] + m[12],
                      pV->x * m[1] + pV->y * m[5] + pV->z * m[9] + m[13],
                      pV->x * m[2] + pV->y * m[6] + pV->z * m[10] + m[14]);
}

// The division matters for projection matrices; when the bottom row is (0, 0, 0, 1), w stays 1 and
// the result matches kmVec3Transform.
kmVec3* kmVec3TransformCoord(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM)
{
    kmVec4 in;
    kmVec4 r;
    kmVec4Fill(&in, pV->x, pV->y, pV->z, 1.0f);
    kmVec4Transform(&r, &in, pM);
    return kmVec3Fill(pOut, r.x / r.w, r.y / r.w, r.z / r.w);
}

// Leaves out elements 12 to 14, so moving an object does not alter its directions. Any scale in
// the matrix changes the length of the result.
kmVec3* kmVec3TransformNormal(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM)
{
    const kmScalar* m = pM->mat;
    return kmVec3Fill(pOut,
                      pV->x * m[0] + pV->y * m[4] + pV->z * m[8],
                      pV->x * m[1] + pV->y * m[5] + pV->z * m[9],
                      pV->x * m[2] + pV->y * m[6] + pV->z * m[10]);
}

kmVec3* kmVec3InverseTransform(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM)
{
    const kmScalar* m = pM->mat;
    kmVec3 d;
    // The translation was added last, so it must come off before the rotation is undone.
    kmVec3Fill(&d, pV->x - m[12], pV->y - m[13], pV->z - m[14]);
    // Each component is a dot product with a matrix column, which multiplies by the transpose;
    // that is the inverse only for a pure rotation. With a uniform scale of 2 the offset would
    // come back 4 times too large.
    return kmVec3Fill(pOut,
                      d.x * m[0] + d.y * m[1] + d.z * m[2],
                      d.x * m[4] + d.y * m[5] + d.z * m[6],
                      d.x * m[8] + d.y * m[9] + d.z * m[10]);
}

kmVec3* kmVec3InverseTransformNormal(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM)
{
    const kmScalar* m = pM->mat;
    return kmVec3Fill(pOut,
                      pV->x * m[0] + pV->y * m[1] + pV->z * m[2],
                      pV->x * m[4] + pV->y * m[5] + pV->z * m[6],
                      pV->x * m[8] + pV->y * m[9] + pV->z * m[10]);
}

// The tolerance applies per axis: 1.0 and 1.01 match, 1.0 and 1.02 do not. Equality therefore does
// not carry over from one pair to the next.
kmBool kmVec3AreEqual(const kmVec3* p1, const kmVec3* p2)
{
    return (kmAlmostEqual(p1->x, p2->x) && kmAlmostEqual(p1->y, p2->y) &&
            kmAlmostEqual(p1->z, p2->z)) ? KM_TRUE : KM_FALSE;
}

kmVec3* kmVec3Assign(kmVec3* pOut, const kmVec3* pIn)
{
    if (pOut != pIn) *pOut = *pIn;
    return pOut;
}

kmVec3* kmVec3Zero(kmVec3* pOut)
{
    return kmVec3Fill(pOut, 0.0f, 0.0f, 0.0f);
}
