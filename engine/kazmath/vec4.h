#ifndef KAZMATH_VEC4_H
#define KAZMATH_VEC4_H

#include "kazmath/utility.h"

struct kmMat4;

typedef struct kmVec4 {
    kmScalar x;
    kmScalar y;
    kmScalar z;
    kmScalar w;
} kmVec4;

#ifdef __cplusplus
extern "C" {
#endif

kmVec4* kmVec4Fill(kmVec4* pOut, kmScalar x, kmScalar y, kmScalar z, kmScalar w);
kmVec4* kmVec4Add(kmVec4* pOut, const kmVec4* pV1, const kmVec4* pV2);
kmScalar kmVec4Dot(const kmVec4* pV1, const kmVec4* pV2);
kmScalar kmVec4Length(const kmVec4* pIn);
kmScalar kmVec4LengthSq(const kmVec4* pIn);
kmVec4* kmVec4Normalize(kmVec4* pOut, const kmVec4* pIn);
// A vector of length s in the direction of pIn.
kmVec4* kmVec4Scale(kmVec4* pOut, const kmVec4* pIn, kmScalar s);
kmVec4* kmVec4Subtract(kmVec4* pOut, const kmVec4* pV1, const kmVec4* pV2);
// pM * pV.
kmVec4* kmVec4Transform(kmVec4* pOut, const kmVec4* pV, const struct kmMat4* pM);
// Strides are counted in vectors.
kmVec4* kmVec4TransformArray(kmVec4* pOut, unsigned int outStride, const kmVec4* pV,
                             unsigned int vStride, const struct kmMat4* pM, unsigned int count);
kmBool kmVec4AreEqual(const kmVec4* p1, const kmVec4* p2);
// pOut and pIn must differ.
kmVec4* kmVec4Assign(kmVec4* pOut, const kmVec4* pIn);

#ifdef __cplusplus
}
#endif

#endif // KAZMATH_VEC4_H
