/*
 * Declares two array kinds whose operations largely mirror each other. A record comes from its New
 * function, is filled by appends or inserts, and ends with its Free function; the record keeps its
 * address as it grows, while its slot block may move. The object kind also offers shrinking,
 * swapping and removal without release.
 */
#ifndef CC_CARRAY_H
#define CC_CARRAY_H

// Growable pointer arrays. _ccArray holds engine objects and keeps one
// reference per occupied slot; _ccCArray holds raw pointers it does not own.
// Both double their capacity when they grow. An index that is not found is
// reported as UINT_MAX. Slots and records come from malloc.

#include <climits>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

#define CC_INVALID_INDEX 0xffffffff

typedef struct _ccArray
{
    // Slots 0 to num - 1 are in use without gaps, and max is the number allocated. num must not
    // exceed max, and max must stay at least 1 for doubling to work.
    unsigned int num, max;
    // Read this again after a call that can grow or shrink the array, since realloc may move the
    // block.
    CCObject** arr;
} ccArray;

ccArray* ccArrayNew(unsigned int capacity);
// Takes the pointer by reference and sets it to null; other copies of it are left dangling.
void ccArrayFree(ccArray*& arr);
void ccArrayDoubleCapacity(ccArray* arr);
void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra);
void ccArrayShrink(ccArray* arr);
unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object);
bool ccArrayContainsObject(ccArray* arr, CCObject* object);
void ccArrayAppendObject(ccArray* arr, CCObject* object);
void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object);
void ccArrayAppendArray(ccArray* arr, ccArray* plusArr);
void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr);
void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index);
void ccArraySwapObjectsAtIndexes(ccArray* arr, unsigned int index1, unsigned int index2);
void ccArrayRemoveAllObjects(ccArray* arr);
// Pass false for bReleaseObj to take over the array's reference, and release it later.
void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool bReleaseObj = true);
void ccArrayFastRemoveObjectAtIndex(ccArray* arr, unsigned int index);
void ccArrayFastRemoveObject(ccArray* arr, CCObject* object);
void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool bReleaseObj = true);
void ccArrayRemoveArray(ccArray* arr, ccArray* minusArr);
void ccArrayFullRemoveArray(ccArray* arr, ccArray* minusArr);

typedef struct _ccCArray
{
    unsigned int num, max;
    // Values are stored without any reference, so whoever adds a pointer must keep its target
    // alive while it is used through the array.
    void** arr;
} ccCArray;

ccCArray* ccCArrayNew(unsigned int capacity);
void ccCArrayFree(ccCArray* arr);
void ccCArrayDoubleCapacity(ccCArray* arr);
void ccCArrayEnsureExtraCapacity(ccCArray* arr, unsigned int extra);
unsigned int ccCArrayGetIndexOfValue(ccCArray* arr, void* value);
bool ccCArrayContainsValue(ccCArray* arr, void* value);
void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index);
void ccCArrayAppendValue(ccCArray* arr, void* value);
void ccCArrayAppendValueWithResize(ccCArray* arr, void* value);
void ccCArrayAppendArray(ccCArray* arr, ccCArray* plusArr);
void ccCArrayAppendArrayWithResize(ccCArray* arr, ccCArray* plusArr);
void ccCArrayRemoveAllValues(ccCArray* arr);
void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index);
void ccCArrayFastRemoveValueAtIndex(ccCArray* arr, unsigned int index);
void ccCArrayRemoveValue(ccCArray* arr, void* value);
void ccCArrayRemoveArray(ccCArray* arr, ccCArray* minusArr);
void ccCArrayFullRemoveArray(ccCArray* arr, ccCArray* minusArr);

NS_CC_END

#endif // CC_CARRAY_H
