/*
 * Implements two parallel families of growable pointer arrays. Object arrays retain what they take
 * in and release what they remove, unless the caller asks to keep the reference; raw arrays only
 * move pointer values. Plain appends to an object array need a free slot beforehand, which the
 * WithResize variants reserve, while raw appends grow by themselves. Ordered removal shifts later
 * elements down, whereas fast removal fills the gap with the last element. Allocation failure ends
 * the process in the checked helpers, so no other function tests for it.
 */
#include "support/data_support/ccCArray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

NS_CC_BEGIN

namespace {

// The arrays have no way to report a failed allocation and every caller
// assumes success: stop with a message instead of writing through null.
void* checkedRealloc(void* ptr, size_t size)
{
    void* result = std::realloc(ptr, size);
    if (!result)
    {
        std::fprintf(stderr, "Cocos2d: out of memory growing an array to %zu bytes\n", size);
        std::abort();
    }
    return result;
}

void* checkedCalloc(size_t count, size_t size)
{
    void* result = std::calloc(count, size);
    if (!result)
    {
        std::fprintf(stderr, "Cocos2d: out of memory allocating an array\n");
        std::abort();
    }
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Object arrays

ccArray* ccArrayNew(unsigned int capacity)
{
    // Capacity must start at 1 or more: doubling 0 gives 0, and ccArrayEnsureExtraCapacity would
    // loop forever.
    if (capacity == 0)
    {
        capacity = 1;
    }

    ccArray* arr = static_cast<ccArray*>(checkedCalloc(1, sizeof(ccArray)));
    arr->num = 0;
    arr->arr = static_cast<CCObject**>(checkedCalloc(capacity, sizeof(CCObject*)));
    arr->max = capacity;
    return arr;
}

void ccArrayFree(ccArray*& arr)
{
    if (arr == 0)
    {
        return;
    }
    // The objects are released while the slot block still exists, because that call reads it. The
    // caller's pointer is cleared last, through the reference, so freeing it again returns at the
    // null check.
    ccArrayRemoveAllObjects(arr);
    std::free(arr->arr);
    std::free(arr);
    arr = 0;
}

void ccArrayDoubleCapacity(ccArray* arr)
{
    // max is raised first because the new byte size is computed from it. The block may move, so
    // slot addresses taken earlier are no longer valid.
    arr->max *= 2;
    arr->arr = static_cast<CCObject**>(checkedRealloc(arr->arr, arr->max * sizeof(CCObject*)));
}

void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra)
{
    // Doubles as often as needed: with max 4, num 4 and extra 5, it goes to 8 and then 16.
    while (arr->max < arr->num + extra)
    {
        ccArrayDoubleCapacity(arr);
    }
}

void ccArrayShrink(ccArray* arr)
{
    // An empty array keeps one slot so that later doubling still works. The second test skips a
    // pointless realloc when it is already at that size.
    if (arr->max > arr->num && !(arr->num == 0 && arr->max == 1))
    {
        unsigned int newSize = arr->num != 0 ? arr->num : 1;
        arr->max = newSize;
        arr->arr = static_cast<CCObject**>(checkedRealloc(arr->arr, newSize * sizeof(CCObject*)));
    }
}

unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object)
{
    for (unsigned int i = 0; i < arr->num; i++)
    {
        // Compares addresses, not contents, and the first match wins when an object is stored more
        // than once.
        if (arr->arr[i] == object)
        {
            return i;
        }
    }
    return CC_INVALID_INDEX;
}

bool ccArrayContainsObject(ccArray* arr, CCObject* object)
{
    return ccArrayGetIndexOfObject(arr, object) != CC_INVALID_INDEX;
}

void ccArrayAppendObject(ccArray* arr, CCObject* object)
{
    CCAssert(object != 0, "Invalid parameter!");
    CCAssert(arr->num < arr->max, "no free slot");
    // The array takes its own reference here; the caller keeps, and must still release, the one it
    // holds.
    object->retain();
    arr->arr[arr->num] = object;
    arr->num++;
}

void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object)
{
    ccArrayEnsureExtraCapacity(arr, 1);
    ccArrayAppendObject(arr, object);
}

void ccArrayAppendArray(ccArray* arr, ccArray* plusArr)
{
    // The count is taken first so appending an array to itself terminates.
    const unsigned int count = plusArr->num;
    for (unsigned int i = 0; i < count; i++)
    {
        ccArrayAppendObject(arr, plusArr->arr[i]);
    }
}

void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr)
{
    // Room for the whole batch is reserved first, since ccArrayAppendArray itself does not grow
    // the array.
    ccArrayEnsureExtraCapacity(arr, plusArr->num);
    ccArrayAppendArray(arr, plusArr);
}

void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index)
{
    CCAssert(index <= arr->num, "Invalid index. Out of bounds");
    CCAssert(object != 0, "Invalid parameter!");

    ccArrayEnsureExtraCapacity(arr, 1);

    // With num 4 and index 1, three pointers move from slots 1-3 to 2-4; the ranges overlap, hence
    // memmove. An index equal to num moves nothing and appends.
    unsigned int remaining = arr->num - index;
    if (remaining > 0)
    {
        std::memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(CCObject*) * remaining);
    }

    object->retain();
    arr->arr[index] = object;
    arr->num++;
}

void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2)
{
    CCAssert(index1 < arr->num && index2 < arr->num, "(1) Invalid index. Out of bounds");

    // Both objects stay in the array, so their reference counts need no change.
    CCObject* object1 = arr->arr[index1];
    arr->arr[index1] = arr->arr[index2];
    arr->arr[index2] = object1;
}

void ccArrayRemoveAllObjects(ccArray* arr)
{
    // Last to first; the count drops before each release so a destructor that
    // looks at the array sees only live elements.
    while (arr->num > 0)
    {
        CCObject* object = arr->arr[--arr->num];
        arr->arr[arr->num] = 0;
        object->release();
    }
}

void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool bReleaseObj)
{
    CCAssert(arr && arr->num > 0 && index < arr->num, "Invalid index. Out of bounds");

    CCObject* object = arr->arr[index];
    arr->num--;

    // num has already dropped: removing index 1 of 5 leaves 3 pointers to move from slots 2-4 to
    // 1-3, and slot 4 is cleared.
    unsigned int remaining = arr->num - index;
    if (remaining > 0)
    {
        std::memmove(&arr->arr[index], &arr->arr[index + 1], remaining * sizeof(CCObject*));
    }
    arr->arr[arr->num] = 0;

    // Release comes last because it may run a destructor, which then finds the array already
    // consistent. When bReleaseObj is false, the array's reference passes to the caller.
    if (bReleaseObj)
    {
        object->release();
    }
}

void ccArrayFastRemoveObjectAtIndex(ccArray* arr, unsigned int index)
{
    CCAssert(index < arr->num, "Invalid index. Out of bounds");

    CCObject* object = arr->arr[index];
    unsigned int last = --arr->num;
    // Removing index 1 of a, b, c, d leaves a, d, c, so the order is lost but nothing shifts. When
    // index is the last slot, this copies it onto itself and the next line clears it.
    arr->arr[index] = arr->arr[last];
    arr->arr[last] = 0;
    object->release();
}

void ccArrayFastRemoveObject(ccArray* arr, CCObject* object)
{
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX)
    {
        ccArrayFastRemoveObjectAtIndex(arr, index);
    }
}

void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool bReleaseObj)
{
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX)
    {
        ccArrayRemoveObjectAtIndex(arr, index, bReleaseObj);
    }
}

void ccArrayRemoveArray(ccArray* arr, ccArray* minusArr)
{
    // Each entry of minusArr removes one match only: a, a, b minus a leaves a, b.
    // ccArrayFullRemoveArray would leave just b.
    const unsigned int count = minusArr->num;
    for (unsigned int i = 0; i < count; i++)
    {
        ccArrayRemoveObject(arr, minusArr->arr[i]);
    }
}

void ccArrayFullRemoveArray(ccArray* arr, ccArray* minusArr)
{
    // One pass: kept elements slide down over the removed ones.
    unsigned int back = 0;
    // back counts the elements dropped so far. For a, b, c, d minus b, c, it is 2 when d at index
    // 3 is reached, so d lands in slot 1 and num becomes 2.
    for (unsigned int i = 0; i < arr->num; i++)
    {
        CCObject* object = arr->arr[i];
        if (ccArrayContainsObject(minusArr, object))
        {
            object->release();
            back++;
        }
        else
        {
            arr->arr[i - back] = object;
        }
    }
    arr->num -= back;
}

// ---------------------------------------------------------------------------
// Raw pointer arrays

ccCArray* ccCArrayNew(unsigned int capacity)
{
    if (capacity == 0)
    {
        capacity = 1;
    }

    ccCArray* arr = static_cast<ccCArray*>(checkedCalloc(1, sizeof(ccCArray)));
    arr->num = 0;
    // Reallocating null acts as malloc, so the slots start uninitialised and only those below num
    // may be read.
    arr->arr = static_cast<void**>(checkedRealloc(0, capacity * sizeof(void*)));
    arr->max = capacity;
    return arr;
}

void ccCArrayFree(ccCArray* arr)
{
    if (arr == 0)
    {
        return;
    }
    // The pointer is passed by value, so the caller's copy still holds the old address and must
    // not be used again.
    std::free(arr->arr);
    std::free(arr);
}

void ccCArrayDoubleCapacity(ccCArray* arr)
{
    arr->max *= 2;
    arr->arr = static_cast<void**>(checkedRealloc(arr->arr, arr->max * sizeof(void*)));
}

void ccCArrayEnsureExtraCapacity(ccCArray* arr, unsigned int extra)
{
    while (arr->max < arr->num + extra)
    {
        ccCArrayDoubleCapacity(arr);
    }
}

unsigned int ccCArrayGetIndexOfValue(ccCArray* arr, void* value)
{
    for (unsigned int i = 0; i < arr->num; i++)
    {
        if (arr->arr[i] == value)
        {
            return i;
        }
    }
    return CC_INVALID_INDEX;
}

bool ccCArrayContainsValue(ccCArray* arr, void* value)
{
    return ccCArrayGetIndexOfValue(arr, value) != CC_INVALID_INDEX;
}

void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index)
{
    CCAssert(index <= arr->num, "Invalid index. Out of bounds");

    // Grow while one slot is still free, so the array never runs full.
    if (arr->num + 1 >= arr->max)
    {
        ccCArrayDoubleCapacity(arr);
    }

    // An index equal to num leaves nothing to move, and the value is appended.
    unsigned int remaining = arr->num - index;
    if (remaining > 0)
    {
        std::memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(void*) * remaining);
    }

    arr->num++;
    arr->arr[index] = value;
}

void ccCArrayAppendValue(ccCArray* arr, void* value)
{
    // Only reachable after ccCArrayAppendArray filled the last slot.
    if (arr->num >= arr->max)
    {
        ccCArrayDoubleCapacity(arr);
    }

    arr->arr[arr->num] = value;
    arr->num++;
    // Keep one free slot after every append.
    if (arr->num >= arr->max)
    {
        ccCArrayDoubleCapacity(arr);
    }
}

void ccCArrayAppendValueWithResize(ccCArray* arr, void* value)
{
    // The append can grow the array once more: with max 4 and num 3 there is room, but filling
    // slot 3 doubles max to 8.
    ccCArrayEnsureExtraCapacity(arr, 1);
    ccCArrayAppendValue(arr, value);
}

void ccCArrayAppendArray(ccCArray* arr, ccCArray* plusArr)
{
    // The count is fixed before the loop, so appending an array to itself ends. The slot pointer
    // is read anew on each pass because an append may move the block.
    const unsigned int count = plusArr->num;
    for (unsigned int i = 0; i < count; i++)
    {
        ccCArrayAppendValue(arr, plusArr->arr[i]);
    }
}

void ccCArrayAppendArrayWithResize(ccCArray* arr, ccCArray* plusArr)
{
    ccCArrayEnsureExtraCapacity(arr, plusArr->num);
    ccCArrayAppendArray(arr, plusArr);
}

void ccCArrayRemoveAllValues(ccCArray* arr)
{
    // Capacity and the old slot contents stay as they are; only the count marks the values as
    // gone.
    arr->num = 0;
}

void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index)
{
    CCAssert(index < arr->num, "Invalid index. Out of bounds");

    // last is the reduced count, and so the index of the final old element. With num 4 and index
    // 1, slots 2 and 3 move to 1 and 2; removing the final element copies nothing.
    for (unsigned int last = --arr->num; index < last; index++)
    {
        arr->arr[index] = arr->arr[index + 1];
    }
}

void ccCArrayFastRemoveValueAtIndex(ccCArray* arr, unsigned int index)
{
    CCAssert(index < arr->num, "Invalid index. Out of bounds");

    unsigned int last = --arr->num;
    // The last value fills the gap, so the order of the remaining values changes.
    arr->arr[index] = arr->arr[last];
}

void ccCArrayRemoveValue(ccCArray* arr, void* value)
{
    unsigned int index = ccCArrayGetIndexOfValue(arr, value);
    if (index != CC_INVALID_INDEX)
    {
        ccCArrayRemoveValueAtIndex(arr, index);
    }
}

void ccCArrayRemoveArray(ccCArray* arr, ccCArray* minusArr)
{
    const unsigned int count = minusArr->num;
    for (unsigned int i = 0; i < count; i++)
    {
        // Removes just the first match for each entry, so further duplicates stay in arr.
        ccCArrayRemoveValue(arr, minusArr->arr[i]);
    }
}

void ccCArrayFullRemoveArray(ccCArray* arr, ccCArray* minusArr)
{
    unsigned int back = 0;
    for (unsigned int i = 0; i < arr->num; i++)
    {
        if (ccCArrayContainsValue(minusArr, arr->arr[i]))
        {
            back++;
        }
        else
        {
            // The write position i - back never passes the read position i, so compacting in place
            // loses no unread value.
            arr->arr[i - back] = arr->arr[i];
        }
    }
    arr->num -= back;
}

NS_CC_END
