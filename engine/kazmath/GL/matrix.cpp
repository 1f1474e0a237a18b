/*
 * Keeps three matrix stacks and a pointer to the one that loads, multiplications, pushes and pops
 * act on. Translate, rotate and scale build a matrix and pass it to kmGLMultMatrix, which folds it
 * into the top that currentTop finds. lazyInitialize sets the flag and the pointer together and
 * kmGLFreeAll clears both, so freed stacks are built afresh by the next operation that calls
 * lazyInitialize.
 */
#include "kazmath/GL/matrix.h"

#include <cassert>

#include "kazmath/GL/mat4stack.h"

km_mat4_stack modelview_matrix_stack;
km_mat4_stack projection_matrix_stack;
km_mat4_stack texture_matrix_stack;

km_mat4_stack* current_stack = nullptr;

static unsigned char initialized = 0;

static void lazyInitialize()
{
    // Initialising twice would overwrite the buffer pointers without freeing them and lose the
    // matrices pushed so far.
    if (initialized) return;

    kmMat4 identity;
    kmMat4Identity(&identity);

    km_mat4_stack_initialize(&modelview_matrix_stack);
    km_mat4_stack_initialize(&projection_matrix_stack);
    km_mat4_stack_initialize(&texture_matrix_stack);

    current_stack = &modelview_matrix_stack;
    initialized = 1;

    km_mat4_stack_push(&modelview_matrix_stack, &identity);
    km_mat4_stack_push(&projection_matrix_stack, &identity);
    km_mat4_stack_push(&texture_matrix_stack, &identity);
}

// The top of the current stack. Unbalanced pops can empty a stack; the next
// load, multiply or push then starts again from an identity instead of
// writing through a null top.
static kmMat4* currentTop()
{
    lazyInitialize();
    if (!current_stack->top) {
        kmMat4 identity;
        kmMat4Identity(&identity);
        km_mat4_stack_push(current_stack, &identity);
    }
    return current_stack->top;
}

void kmGLMatrixMode(kmGLEnum mode)
{
    lazyInitialize();
    switch (mode) {
    case KM_GL_MODELVIEW: current_stack = &modelview_matrix_stack; break;
    case KM_GL_PROJECTION: current_stack = &projection_matrix_stack; break;
    case KM_GL_TEXTURE: current_stack = &texture_matrix_stack; break;
    // With asserts compiled out, an unknown mode keeps the stack that was current.
    default: assert(0 && "Invalid matrix mode specified"); break;
    }
}

void kmGLPushMatrix(void)
{
    lazyInitialize();
    // Copied out first: the push may move the buffer the top lives in.
    kmMat4 top;
    if (current_stack->top)
        top = *current_stack->top;
    else
        kmMat4Identity(&top);
    // On an empty stack the identity pushed here becomes the only entry, and the matching pop
    // empties the stack again.
    km_mat4_stack_push(current_stack, &top);
}

void kmGLPopMatrix(void)
{
    assert(initialized && "Cannot Pop empty matrix stack");
    // Matters once asserts are compiled out: before set-up and after kmGLFreeAll, `current_stack`
    // is null.
    if (!initialized || !current_stack) return;
    assert(current_stack->item_count > 0 && "Cannot pop an empty stack");
    km_mat4_stack_pop(current_stack, nullptr);
}

void kmGLLoadIdentity(void)
{
    kmMat4Identity(currentTop());
}

void kmGLFreeAll(void)
{
    km_mat4_stack_release(&modelview_matrix_stack);
    km_mat4_stack_release(&projection_matrix_stack);
    km_mat4_stack_release(&texture_matrix_stack);
    initialized = 0;
    current_stack = nullptr;
}

void kmGLLoadMatrix(const kmMat4* pIn)
{
    kmMat4* top = currentTop();
    if (top != pIn) *top = *pIn;
}

void kmGLMultMatrix(const kmMat4* pIn)
{
    kmMat4* top = currentTop();
    kmMat4Multiply(top, top, pIn);
}

// Later calls act on vertices first: after kmGLTranslatef(10, 0, 0) and kmGLScalef(2, 2, 2) on an
// identity, x = 1 becomes 2, then 12.
void kmGLTranslatef(float x, float y, float z)
{
    kmMat4 translation;
    kmMat4Translation(&translation, x, y, z);
    kmGLMultMatrix(&translation);
}

void kmGLRotatef(float angle, float x, float y, float z)
{
    kmVec3 axis;
    kmMat4 rotation;
    kmVec3Fill(&axis, x, y, z);
    kmMat4RotationAxisAngle(&rotation, &axis, kmDegreesToRadians(angle));
    kmGLMultMatrix(&rotation);
}

void kmGLScalef(float x, float y, float z)
{
    kmMat4 scaling;
    kmMat4Scaling(&scaling, x, y, z);
    kmGLMultMatrix(&scaling);
}

void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut)
{
    lazyInitialize();
    const km_mat4_stack* stack = nullptr;
    switch (mode) {
    case KM_GL_MODELVIEW: stack = &modelview_matrix_stack; break;
    case KM_GL_PROJECTION: stack = &projection_matrix_stack; break;
    case KM_GL_TEXTURE: stack = &texture_matrix_stack; break;
    default: return;
    }
    // An emptied stack also leaves pOut as it was; unlike currentTop, nothing is pushed here.
    if (stack->top) *pOut = *stack->top;
}
