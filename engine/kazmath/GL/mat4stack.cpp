#include "kazmath/GL/mat4stack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

static const int kInitialCapacity = 30;
static const int kCapacityIncrement = 50;

static void* (*s_allocate)(size_t) = std::malloc;

void km_mat4_stack_set_allocator(void* (*allocate)(size_t))
{
    s_allocate = allocate ? allocate : std::malloc;
}

// Makes room for one more matrix; false when the buffer cannot grow.
static bool grow(km_mat4_stack* stack)
{
    const int capacity = stack->capacity + kCapacityIncrement;
    kmMat4* grown = static_cast<kmMat4*>(s_allocate(sizeof(kmMat4) * capacity));
    if (!grown) return false;
    if (stack->stack) std::memcpy(grown, stack->stack, sizeof(kmMat4) * stack->item_count);
    std::free(stack->stack);
    stack->stack = grown;
    stack->capacity = capacity;
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
    return true;
}

void km_mat4_stack_initialize(km_mat4_stack* stack)
{
    stack->stack = static_cast<kmMat4*>(s_allocate(sizeof(kmMat4) * kInitialCapacity));
    stack->capacity = stack->stack ? kInitialCapacity : 0;
    stack->top = nullptr;
    stack->item_count = 0;
    stack->refused_pushes = 0;
}

int km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item)
{
    // A full buffer (growing after the last push failed) gets another try.
    if (stack->item_count >= stack->capacity && !grow(stack)) {
        ++stack->refused_pushes;
        std::fprintf(stderr, "kazmath: out of memory for the matrix stack; a push was refused\n");
        return 0;
    }

    stack->top = &stack->stack[stack->item_count];
    *stack->top = *item;
    ++stack->item_count;

    // Grow as soon as the buffer is full, so a push normally finds a free
    // slot; a failure here is retried by the next push.
    if (stack->item_count >= stack->capacity) grow(stack);
    return 1;
}

void km_mat4_stack_pop(km_mat4_stack* stack, kmMat4* pOut)
{
    (void)pOut;
    if (stack->refused_pushes > 0) {
        --stack->refused_pushes;
        return;
    }
    if (stack->item_count <= 0) {
        stack->top = nullptr;
        return;
    }
    --stack->item_count;
    // Popping the bottom matrix leaves no top rather than one pointing
    // before the buffer.
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void km_mat4_stack_release(km_mat4_stack* stack)
{
    std::free(stack->stack);
    stack->top = nullptr;
    stack->stack = nullptr;
    stack->item_count = 0;
    stack->capacity = 0;
    stack->refused_pushes = 0;
}
