#ifndef CC_TRANSFORM_UTILS_H
#define CC_TRANSFORM_UTILS_H

#include "cocoa/CCAffineTransform.h"

NS_CC_BEGIN

// Between a 2D affine transform and the 16 column-major floats of a 4 x 4
// GL matrix (kmMat4's storage).
void CC_DLL CGAffineToGL(const CCAffineTransform* t, float* m);
// Reads only the six entries CGAffineToGL writes.
void CC_DLL GLToCGAffine(const float* m, CCAffineTransform* t);

NS_CC_END

#endif // CC_TRANSFORM_UTILS_H
