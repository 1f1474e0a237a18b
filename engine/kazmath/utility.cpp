/*
 * Stateless scalar arithmetic, angle conversion and tolerant comparison.
 */
#include "kazmath/utility.h"

kmScalar kmSQR(kmScalar s) { return s * s; }

kmScalar kmDegreesToRadians(kmScalar degrees) { return degrees * kmPIOver180; }

kmScalar kmRadiansToDegrees(kmScalar radians) { return radians * kmPIUnder180; }

// With a NaN on either side, rhs is returned.
kmScalar kmMin(kmScalar lhs, kmScalar rhs) { return (lhs < rhs) ? lhs : rhs; }

kmScalar kmMax(kmScalar lhs, kmScalar rhs) { return (lhs > rhs) ? lhs : rhs; }

kmBool kmAlmostEqual(kmScalar lhs, kmScalar rhs)
{
    // 1 and 1.015625 compare unequal, as does any NaN.
    return (lhs + kmEpsilon > rhs && lhs - kmEpsilon < rhs) ? KM_TRUE : KM_FALSE;
}
