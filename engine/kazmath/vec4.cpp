/*
 * Arithmetic on four-component vectors, where results go into a caller-supplied pOut that is also
 * returned, so calls can nest. The component-wise functions compute their results as by-value
 * arguments to kmVec4Fill, so they are complete before its first write and pOut may also be an
 * input. Nothing is allocated or kept between calls.
 */
#include "kazmath/vec4.h"

#include <cassert>
#include <cmath>

#include "kazmath/mat4.h"

kmVec4* kmVec4Fill(kmVec4* pOut, kmScalar x, kmScalar y, kmScalar z, kmScalar w)
{
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

kmVec4* kmVec4Add(kmVec4* pOut, const kmVec4* pV1, const kmVec4* pV2)
{
    return kmVec4Fill(pOut, pV1->x + pV2->x, pV1->y + pV2->y, pV1->z + pV2->z, pV1->w + pV2->w);
}

kmScalar kmVec4Dot(const kmVec4* pV1, const kmVec4* pV2)
{
    return pV1->x * pV2->x + pV1->y * pV2->y + pV1->z * pV2->z + pV1->w * pV2->w;
}

kmScalar kmVec4Length(const kmVec4* pIn)
{
    return sqrtf(kmVec4LengthSq(pIn));
}

kmScalar kmVec4LengthSq(const kmVec4* pIn)
{
    return kmSQR(pIn->x) + kmSQR(pIn->y) + kmSQR(pIn->z) + kmSQR(pIn->w);
}

// pIn needs a non-zero length: zero makes l infinite and the products NaN.
kmVec4* kmVec4Normalize(kmVec4* pOut, const kmVec4* pIn)
{
    // Read everything from the input: the output may hold anything.
    const kmScalar l = 1.0f / kmVec4Length(pIn);
    return kmVec4Fill(pOut, pIn->x * l, pIn->y * l, pIn->z * l, pIn->w * l);
}

kmVec4* kmVec4Scale(kmVec4* pOut, const kmVec4* pIn, kmScalar s)
{
    // Normalizing first discards the input's length: (3, 0, 4, 0) with s = 10 becomes (0.6, 0,
    // 0.8, 0), then (6, 0, 8, 0).
    kmVec4Normalize(pOut, pIn);
    return kmVec4Fill(pOut, pOut->x * s, pOut->y * s, pOut->z * s, pOut->w * s);
}

kmVec4* kmVec4Subtract(kmVec4* pOut, const kmVec4* pV1, const kmVec4* pV2)
{
    return kmVec4Fill(pOut, pV1->x - pV2->x, pV1->y - pV2->y, pV1->z - pV2->z, pV1->w - pV2->w);
}

kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const kmMat4* pM)
{
    const kmScalar* m = pM->mat;
    const kmVec4 v = *pV;
    // Columns are contiguous in m, so m[12] to m[14] are added in full when w is 1 and drop out
    // when w is 0.
    return kmVec4Fill(pOut,
                      v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12],
                      v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
                      v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
                      v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]);
}

kmVec4* kmVec4TransformArray(kmVec4* pOut, unsigned int outStride, const kmVec4* pV,
                             unsigned int vStride, const kmMat4* pM, unsigned int count)
{
    // Transforming in place works with equal strides; on a shared buffer, outStride 2 with vStride
    // 1 would overwrite element 2 before it is read.
    for (unsigned int i = 0; i < count; ++i)
        kmVec4Transform(pOut + i * outStride, pV + i * vStride, pM);
    return pOut;
}

kmBool kmVec4AreEqual(const kmVec4* p1, const kmVec4* p2)
{
    return (kmAlmostEqual(p1->x, p2->x) && kmAlmostEqual(p1->y, p2->y) &&
            kmAlmostEqual(p1->z, p2->z) && kmAlmostEqual(p1->w, p2->w)) ? KM_TRUE : KM_FALSE;
}

kmVec4* kmVec4Assign(kmVec4* pOut, const kmVec4* pIn)
{
    assert(pOut != pIn && "pOut != pIn");
    // With NDEBUG the assert vanishes, and this test turns self-assignment into a no-op.
    if (pOut != pIn) *pOut = *pIn;
    return pOut;
}
