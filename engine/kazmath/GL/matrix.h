#ifndef KAZMATH_GL_MATRIX_H
#define KAZMATH_GL_MATRIX_H

#include "kazmath/GL/mat4stack.h"
#include "kazmath/mat4.h"
#include "kazmath/vec3.h"

// The engine's own model-view, projection and texture matrices, used in
// place of the fixed-function GL ones. Process-wide; main thread only.

typedef unsigned int kmGLEnum;

#define KM_GL_MODELVIEW 0x1700
#define KM_GL_PROJECTION 0x1701
#define KM_GL_TEXTURE 0x1702

#ifdef __cplusplus
extern "C" {
#endif

// The three stacks and the one the operations act on.
extern km_mat4_stack modelview_matrix_stack;
extern km_mat4_stack projection_matrix_stack;
extern km_mat4_stack texture_matrix_stack;
extern km_mat4_stack* current_stack;

// The first call of any operation but kmGLPopMatrix and kmGLFreeAll sets up
// the three stacks, each holding one identity, with the model-view current.
void kmGLFreeAll(void);
void kmGLPushMatrix(void);
void kmGLPopMatrix(void);
void kmGLMatrixMode(kmGLEnum mode);
void kmGLLoadIdentity(void);
void kmGLLoadMatrix(const kmMat4* pIn);
// top = top * pIn: pIn applies to vertices before the old top.
void kmGLMultMatrix(const kmMat4* pIn);
void kmGLTranslatef(float x, float y, float z);
// Angle in degrees.
void kmGLRotatef(float angle, float x, float y, float z);
void kmGLScalef(float x, float y, float z);
// Copies the top of the named stack; any other mode leaves pOut untouched.
void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut);

#ifdef __cplusplus
}
#endif

#endif // KAZMATH_GL_MATRIX_H
