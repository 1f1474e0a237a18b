#ifndef KAZMATH_GL_MAT4STACK_H
#define KAZMATH_GL_MAT4STACK_H

#include "kazmath/mat4.h"

// A growable stack of matrices. The buffer always keeps a free slot after a
// push; `top` is null while the stack is empty.
typedef struct km_mat4_stack {
    int capacity;
    int item_count;
    kmMat4* top;
    kmMat4* stack;
} km_mat4_stack;

#ifdef __cplusplus
extern "C" {
#endif

// Room for 30 matrices; grows by 50 when full.
void km_mat4_stack_initialize(km_mat4_stack* stack);
void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item);
// `pOut` is ignored. Popping an empty stack does nothing.
void km_mat4_stack_pop(km_mat4_stack* stack, kmMat4* pOut);
void km_mat4_stack_release(km_mat4_stack* stack);

#ifdef __cplusplus
}
#endif

#endif // KAZMATH_GL_MAT4STACK_H
