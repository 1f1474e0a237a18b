#ifndef KAZMATH_MAT3_H
#define KAZMATH_MAT3_H

#include "kazmath/utility.h"

// 3 x 3 matrix in column-major order: element (r, c) at r + 3c. Only the
// rotation extraction and conversion functions use it.
typedef struct kmMat3 {
    kmScalar mat[9];
} kmMat3;

#endif // KAZMATH_MAT3_H
