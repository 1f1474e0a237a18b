#ifndef KAZMATH_UTILITY_H
#define KAZMATH_UTILITY_H

// Scalar types, constants and helpers shared by the vector, quaternion and
// matrix functions. Every function writes its result through its first
// argument and returns that pointer, so calls can be chained.

typedef float kmScalar;
typedef unsigned char kmBool;
typedef unsigned char kmUchar;
typedef int kmInt;
typedef unsigned int kmUint;
typedef unsigned int kmEnum;

#define KM_TRUE 1
#define KM_FALSE 0

// Tolerance of every "almost equal" test; comparisons are made in double.
#define kmEpsilon 0.015625

// The library's own rounded constants: results are pinned to them.
#define kmPI 3.141592f
#define kmPIOver180 0.017453f
#define kmPIUnder180 57.29578f

#ifdef __cplusplus
extern "C" {
#endif

kmScalar kmSQR(kmScalar s);
kmScalar kmDegreesToRadians(kmScalar degrees);
kmScalar kmRadiansToDegrees(kmScalar radians);
kmScalar kmMin(kmScalar lhs, kmScalar rhs);
kmScalar kmMax(kmScalar lhs, kmScalar rhs);
// True when lhs and rhs lie strictly within kmEpsilon of each other.
kmBool kmAlmostEqual(kmScalar lhs, kmScalar rhs);

#ifdef __cplusplus
}
#endif

#endif // KAZMATH_UTILITY_H
