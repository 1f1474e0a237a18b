#ifndef KAZMATH_PLANE_H
#define KAZMATH_PLANE_H

#include "kazmath/utility.h"

// The plane a*x + b*y + c*z + d = 0.
typedef struct kmPlane {
    kmScalar a;
    kmScalar b;
    kmScalar c;
    kmScalar d;
} kmPlane;

// Frustum planes that kmMat4ExtractPlane can take from a matrix.
#define KM_PLANE_LEFT 0
#define KM_PLANE_RIGHT 1
#define KM_PLANE_BOTTOM 2
#define KM_PLANE_TOP 3
#define KM_PLANE_NEAR 4
#define KM_PLANE_FAR 5

#endif // KAZMATH_PLANE_H
