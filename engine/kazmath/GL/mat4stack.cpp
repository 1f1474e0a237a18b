#include "kazmath/GL/mat4stack.h"

#include <cstdlib>
#include <cstring>

static const int kInitialCapacity = 30;
static const int kCapacityIncrement = 50;

void km_mat4_stack_initialize(km_mat4_stack* stack)
{
    stack->stack = static_cast<kmMat4*>(std::malloc(sizeof(kmMat4) * kInitialCapacity));
    stack->capacity = stack->stack ? kInitialCapacity : 0;
    stack->top = nullptr;
    stack->item_count = 0;
}

void km_mat4_stack_push(km_mat4_stack* stack, const kmMat4* item)
{
    if (!stack->stack || stack->item_count >= stack->capacity) return;

    stack->top = &stack->stack[stack->item_count];
    *stack->top = *item;
    ++stack->item_count;

    // Grow as soon as the buffer is full, so a push always finds a free slot.
    if (stack->item_count >= stack->capacity) {
        const int capacity = stack->capacity + kCapacityIncrement;
        kmMat4* grown = static_cast<kmMat4*>(std::malloc(sizeof(kmMat4) * capacity));
        if (!grown) return;
        std::memcpy(grown, stack->stack, sizeof(kmMat4) * stack->item_count);
        std::free(stack->stack);
        stack->stack = grown;
        stack->capacity = capacity;
        stack->top = &stack->stack[stack->item_count - 1];
    }
}

void km_mat4_stack_pop(km_mat4_stack* stack, kmMat4* pOut)
{
    (void)pOut;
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
}
