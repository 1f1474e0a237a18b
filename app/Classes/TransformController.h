#pragma once
#include "LKAffineTransform.h"
#include "LKPoint.h"

// Geometry of the canvas view's transform controller: the four corners of
// the active layer's box, (x, y), (x, y + h), (x + w, y + h), (x + w, y),
// and its centre, in canvas coordinates. Control point 2k is corner k,
// 2k + 1 the midpoint of the edge from corner k to corner k + 1.
namespace TransformController {

const int kPointCount = 5;
// A point is hit when it lies less than this many view points away on
// both axes.
const float kHitDistance = 8;

void fromRect(float x, float y, float w, float h, lkpoint points[kPointCount]);

// The control point under (px, py), the corners given in view coordinates;
// -1 when none. Corners are tried before the midpoint that follows them.
int hitTest(const lkpoint corners[4], float px, float py);

// The points after control point `selected` moved by (dx, dy) canvas units:
// the box stays a parallelogram whose edges keep their directions, the
// corner opposite a dragged corner (and the far edge of a dragged edge)
// staying put. The centre becomes the midpoint of corners 0 and 2.
void drag(const lkpoint from[kPointCount], int selected, float dx, float dy, lkpoint to[kPointCount]);

// The corners turned by degrees about the centre, which stays.
void rotate(const lkpoint from[kPointCount], float degrees, lkpoint to[kPointCount]);

// The affine map taking the starting corners 0, 1 and 2 onto the current
// ones; false (and the identity) when the starting corners are collinear.
bool transformBetween(const lkpoint start[kPointCount], const lkpoint now[kPointCount], LKAffineTransform* out);

}  // namespace TransformController
