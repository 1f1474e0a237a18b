#ifndef CC_ARRAY_H
#define CC_ARRAY_H

#include <string>

#include "support/data_support/ccCArray.h"

// Walks the elements of a CCArray in index order, stopping at the first null
// slot. The array must not grow or shrink during the walk.
#define CCARRAY_FOREACH(__array__, __object__) \
    if ((__array__) && (__array__)->data->num > 0) \
        for (cocos2d::CCObject **__arr__ = (__array__)->data->arr, \
                               **__end__ = (__array__)->data->arr + (__array__)->data->num - 1; \
             __arr__ <= __end__ && (((__object__) = *__arr__) != 0); \
             __arr__++)

#define CCARRAY_FOREACH_REVERSE(__array__, __object__) \
    if ((__array__) && (__array__)->data->num > 0) \
        for (cocos2d::CCObject **__arr__ = (__array__)->data->arr + (__array__)->data->num - 1, \
                               **__end__ = (__array__)->data->arr; \
             __arr__ >= __end__ && (((__object__) = *__arr__) != 0); \
             __arr__--)

#if defined(__GNUC__)
#define CC_REQUIRES_NULL_TERMINATION __attribute__((sentinel))
#else
#define CC_REQUIRES_NULL_TERMINATION
#endif

NS_CC_BEGIN

// Ordered array of retained engine objects.
class CC_DLL CCArray : public CCObject
{
public:
    CCArray();
    explicit CCArray(unsigned int capacity);
    ~CCArray();

    static CCArray* create();
    // The listed objects up to a null argument; null when the first is null.
    static CCArray* create(CCObject* pObject, ...) CC_REQUIRES_NULL_TERMINATION;
    static CCArray* createWithObject(CCObject* pObject);
    static CCArray* createWithCapacity(unsigned int capacity);
    // A deep copy of otherArray (every element copied), autoreleased.
    static CCArray* createWithArray(CCArray* otherArray);
    // Array read from a property-list file; null when it cannot be read.
    static CCArray* createWithContentsOfFile(const char* pFileName);
    // As above but not autoreleased: the caller owns the result.
    static CCArray* createWithContentsOfFileThreadSafe(const char* pFileName);

    bool init();
    bool initWithObject(CCObject* pObject);
    bool initWithObjects(CCObject* pObject, ...) CC_REQUIRES_NULL_TERMINATION;
    bool initWithCapacity(unsigned int capacity);
    // Shares otherArray's elements (each retained once more).
    bool initWithArray(CCArray* otherArray);

    unsigned int count() const;
    unsigned int capacity() const;
    unsigned int indexOfObject(CCObject* object) const;
    CCObject* objectAtIndex(unsigned int index);
    CCObject* lastObject();
    CCObject* randomObject();
    bool containsObject(CCObject* object) const;
    // Compares this array's elements with otherArray's at the same indexes
    // using isEqual; false when otherArray is shorter.
    bool isEqualToArray(CCArray* pOtherArray);

    void addObject(CCObject* object);
    void addObjectsFromArray(CCArray* otherArray);
    void insertObject(CCObject* object, unsigned int index);

    // With bReleaseObj false the removed element's reference passes to the
    // caller.
    void removeLastObject(bool bReleaseObj = true);
    void removeObject(CCObject* object, bool bReleaseObj = true);
    void removeObjectAtIndex(unsigned int index, bool bReleaseObj = true);
    void removeObjectsInArray(CCArray* otherArray);
    void removeAllObjects();
    // Unordered removals: the last element fills the gap.
    void fastRemoveObject(CCObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);

    void exchangeObject(CCObject* object1, CCObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    void replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint();

    virtual CCObject* copyWithZone(CCZone* pZone);

public:
    ccArray* data;
};

NS_CC_END

#endif // CC_ARRAY_H
