#ifndef KAZMATH_GL_MAT4STACK_H
#define KAZMATH_GL_MAT4STACK_H

#include <stddef.h>

#include "kazmath/mat4.h"

// A growable stack of matrices. The buffer keeps a free slot after a push
// unless growing failed; `top` is null while the stack is empty.
typedef struct km_mat4_stack {
    int capacity;
    int item_count;
    kmMat4* top;
    kmMat4* stack;
    // Pushes that found no room and were refused. Pops take them back
    // first, so that pushes and pops stay paired and no pop takes a
    // matrix its push did not put there.
    int refused_pushes;
} km_mat4_stack;

#ifdef __cplusplus
extern "C" {
#endif

// Room for 30 matrices; grows by 50 when full.
void km_mat4_stack_initialize(km_mat4_stack* stack);
// 1 when the matrix was pushed; 0, with a message on standard error, when
// the stack could not grow (the push is refused and counted).
int km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item);
// `pOut` is ignored. Popping an empty stack does nothing.
void km_mat4_stack_pop(km_mat4_stack* stack, kmMat4* pOut);
void km_mat4_stack_release(km_mat4_stack* stack);

// Tests only: the allocator the stacks grow with (null: malloc).
void km_mat4_stack_set_allocator(void* (*allocate)(size_t));

#ifdef __cplusplus
}
#endif

#endif // KAZMATH_GL_MAT4STACK_H
