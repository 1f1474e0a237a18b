/*
 * Wraps the C-style ccArray behind data in a reference-counted object, leaving storage and element
 * ownership to the ccArray functions. The constructors already allocate data, because the
 * accessors dereference it without a check. An init method replaces that storage, so calling one
 * on a filled array drops the old contents. The create methods construct, fill and autorelease,
 * while copyWithZone and the thread-safe file loader return a reference the caller must release.
 */
#include "cocoa/CCArray.h"

#include <cstdarg>
#include <cstdlib>

#include "platform/CCFileUtils.h"

NS_CC_BEGIN

CCArray::CCArray()
    : data(0)
{
    // data must be null before this call, since initWithCapacity frees whatever it points to
    // before allocating.
    init();
}

CCArray::CCArray(unsigned int capacity)
    : data(0)
{
    initWithCapacity(capacity);
}

CCArray::~CCArray()
{
    ccArrayFree(data);
}

CCArray* CCArray::create()
{
    CCArray* pArray = new CCArray();
    if (pArray && pArray->init())
    {
        pArray->autorelease();
    }
    else
    {
        CC_SAFE_DELETE(pArray);
    }
    return pArray;
}

CCArray* CCArray::create(CCObject* pObject, ...)
{
    if (pObject == 0)
    {
        return 0;
    }

    CCArray* pArray = create();
    if (pArray)
    {
        pArray->addObject(pObject);

        // The arguments carry no count, so the closing null is the only thing that ends the loop;
        // without it va_arg would read past the last argument.
        va_list args;
        va_start(args, pObject);
        for (CCObject* i = va_arg(args, CCObject*); i != 0; i = va_arg(args, CCObject*))
        {
            pArray->addObject(i);
        }
        va_end(args);
    }
    return pArray;
}

CCArray* CCArray::createWithObject(CCObject* pObject)
{
    CCArray* pArray = new CCArray();
    if (pArray && pArray->initWithObject(pObject))
    {
        pArray->autorelease();
    }
    else
    {
        CC_SAFE_DELETE(pArray);
    }
    return pArray;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity)
{
    CCArray* pArray = new CCArray();
    if (pArray && pArray->initWithCapacity(capacity))
    {
        pArray->autorelease();
    }
    else
    {
        CC_SAFE_DELETE(pArray);
    }
    return pArray;
}

CCArray* CCArray::createWithArray(CCArray* otherArray)
{
    // copy() returns a reference owned by this method, which autorelease then hands to the current
    // pool. otherArray must not be null.
    CCArray* pRet = static_cast<CCArray*>(otherArray->copy());
    pRet->autorelease();
    return pRet;
}

CCArray* CCArray::createWithContentsOfFile(const char* pFileName)
{
    CCArray* pRet = createWithContentsOfFileThreadSafe(pFileName);
    if (pRet != 0)
    {
        pRet->autorelease();
    }
    return pRet;
}

CCArray* CCArray::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    return CCFileUtils::sharedFileUtils()->createCCArrayWithContentsOfFile(pFileName);
}

bool CCArray::init()
{
    return initWithCapacity(1);
}

bool CCArray::initWithObject(CCObject* pObject)
{
    ccArrayFree(data);
    bool bRet = initWithCapacity(1);
    if (bRet)
    {
        addObject(pObject);
    }
    return bRet;
}

bool CCArray::initWithObjects(CCObject* pObject, ...)
{
    ccArrayFree(data);
    // Storage is allocated before the null test, so a false return still leaves a valid, empty
    // array.
    initWithCapacity(1);
    if (pObject == 0)
    {
        return false;
    }

    addObject(pObject);

    va_list args;
    va_start(args, pObject);
    for (CCObject* i = va_arg(args, CCObject*); i != 0; i = va_arg(args, CCObject*))
    {
        addObject(i);
    }
    va_end(args);
    return true;
}

bool CCArray::initWithCapacity(unsigned int capacity)
{
    ccArrayFree(data);
    data = ccArrayNew(capacity);
    return true;
}

bool CCArray::initWithArray(CCArray* otherArray)
{
    // Hold the other's elements before freeing ours: they may be the same.
    ccArray* old = data;
    // The new storage is sized to the other's count up front because ccArrayAppendArray, unlike
    // the WithResize variant, does not grow it. The shared elements gain their new reference
    // before the old storage gives up its own, so they survive even when both arrays are the same.
    data = ccArrayNew(otherArray->count());
    ccArrayAppendArray(data, otherArray == this ? old : otherArray->data);
    ccArrayFree(old);
    return true;
}

unsigned int CCArray::count() const
{
    return data->num;
}

unsigned int CCArray::capacity() const
{
    return data->max;
}

unsigned int CCArray::indexOfObject(CCObject* object) const
{
    return ccArrayGetIndexOfObject(data, object);
}

CCObject* CCArray::objectAtIndex(unsigned int index)
{
    // This assertion is the only range check; the read below uses the index as given.
    CCAssert(index < data->num, "index out of range in objectAtIndex()");
    return data->arr[index];
}

CCObject* CCArray::lastObject()
{
    if (data->num > 0)
    {
        return data->arr[data->num - 1];
    }
    return 0;
}

CCObject* CCArray::randomObject()
{
    if (data->num == 0)
    {
        return 0;
    }

    float r = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    // RAND_MAX rounds up to 2^31 in single precision, but a value that still
    // reaches 1 would index one past the end.
    if (r == 1.0f)
    {
        r = 0.0f;
    }
    // Truncation turns the fraction into an index: with 4 elements, 0.6 gives 2.4 and so index 2.
    return data->arr[static_cast<unsigned int>(data->num * r)];
}

bool CCArray::containsObject(CCObject* object) const
{
    return ccArrayContainsObject(data, object);
}

bool CCArray::isEqualToArray(CCArray* pOtherArray)
{
    // Extra elements in the other array are not looked at: [a, b] matches [a, b, c], but the
    // reverse comparison is false.
    if (pOtherArray == 0 || pOtherArray->count() < count())
    {
        return false;
    }
    for (unsigned int i = 0; i < count(); i++)
    {
        if (!objectAtIndex(i)->isEqual(pOtherArray->objectAtIndex(i)))
        {
            return false;
        }
    }
    return true;
}

void CCArray::addObject(CCObject* object)
{
    ccArrayAppendObjectWithResize(data, object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray)
{
    ccArrayAppendArrayWithResize(data, otherArray->data);
}

void CCArray::insertObject(CCObject* object, unsigned int index)
{
    ccArrayInsertObjectAtIndex(data, object, index);
}

void CCArray::removeLastObject(bool bReleaseObj)
{
    // On an empty array num - 1 would wrap round to the largest unsigned value.
    CCAssert(data->num > 0, "no objects added");
    ccArrayRemoveObjectAtIndex(data, data->num - 1, bReleaseObj);
}

void CCArray::removeObject(CCObject* object, bool bReleaseObj)
{
    ccArrayRemoveObject(data, object, bReleaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj)
{
    ccArrayRemoveObjectAtIndex(data, index, bReleaseObj);
}

void CCArray::removeObjectsInArray(CCArray* otherArray)
{
    ccArrayRemoveArray(data, otherArray->data);
}

void CCArray::removeAllObjects()
{
    ccArrayRemoveAllObjects(data);
}

void CCArray::fastRemoveObjectAtIndex(unsigned int index)
{
    ccArrayFastRemoveObjectAtIndex(data, index);
}

void CCArray::fastRemoveObject(CCObject* object)
{
    ccArrayFastRemoveObject(data, object);
}

void CCArray::exchangeObject(CCObject* object1, CCObject* object2)
{
    // Both objects are looked up before anything moves, so a missing one leaves the array
    // untouched.
    unsigned int index1 = ccArrayGetIndexOfObject(data, object1);
    if (index1 == CC_INVALID_INDEX)
    {
        return;
    }

    unsigned int index2 = ccArrayGetIndexOfObject(data, object2);
    if (index2 == CC_INVALID_INDEX)
    {
        return;
    }

    ccArraySwapObjectsAtIndexes(data, index1, index2);
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2)
{
    ccArraySwapObjectsAtIndexes(data, index1, index2);
}

void CCArray::replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject, bool bReleaseObject)
{
    // Inserting first shifts the old element up by one, which is why uIndex + 1 is removed:
    // replacing index 1 of [a, b, c] with x gives [a, x, b, c], then [a, x, c]. This order also
    // keeps an object alive when it replaces itself, as it is retained again before the old
    // reference goes.
    ccArrayInsertObjectAtIndex(data, pObject, uIndex);
    ccArrayRemoveObjectAtIndex(data, uIndex + 1, bReleaseObject);
}

void CCArray::reverseObjects()
{
    // The guard keeps num - 1 from wrapping when the array is empty.
    if (data->num > 1)
    {
        // Half the count is enough, since each swap settles two places. Five elements take two
        // swaps, 0 with 4 and 1 with 3, and the middle one stays.
        unsigned int count = data->num / 2;
        unsigned int maxIndex = data->num - 1;
        for (unsigned int i = 0; i < count; i++)
        {
            ccArraySwapObjectsAtIndexes(data, i, maxIndex - i);
        }
    }
}

void CCArray::reduceMemoryFootprint()
{
    ccArrayShrink(data);
}

CCObject* CCArray::copyWithZone(CCZone* pZone)
{
    CCAssert(pZone == 0, "CCArray should not be inherited.");
    CC_UNUSED_PARAM(pZone);

    CCArray* pArray = new CCArray();
    // An empty source still gets room for one element.
    pArray->initWithCapacity(data->num > 0 ? data->num : 1);

    // A null slot ends the copy early, so the result can be shorter than the source.
    for (unsigned int i = 0; i < data->num && data->arr[i] != 0; i++)
    {
        CCObject* pObj = data->arr[i];
        CCObject* pTmpObj = pObj->copy();
        if (pTmpObj == 0)
        {
            // An element that cannot be copied is shared rather than lost.
            pArray->addObject(pObj);
            continue;
        }
        // addObject retains the copy, so the reference that copy() returned is dropped afterwards;
        // releasing it first could destroy the copy before it is stored. The shared branch above
        // creates no new reference and therefore releases nothing.
        pArray->addObject(pTmpObj);
        pTmpObj->release();
    }
    return pArray;
}

NS_CC_END
