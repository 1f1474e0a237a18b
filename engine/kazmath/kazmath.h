#ifndef KAZMATH_H
#define KAZMATH_H

#include "kazmath/utility.h"
#include "kazmath/vec3.h"
#include "kazmath/vec4.h"
#include "kazmath/mat3.h"
#include "kazmath/mat4.h"
#include "kazmath/quaternion.h"
#include "kazmath/plane.h"

#endif // KAZMATH_H
