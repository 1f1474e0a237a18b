/*
 * Implements an insertion-ordered map from string or integer keys to retained objects on a uthash
 * table whose head is m_pElements. The first accepted setObject fixes the key kind in m_eDictType,
 * and the keyed methods test that kind before they search the table. Writes pass through putObject
 * to setObjectUnSafe, which retains the object and links a new element. Removals end in
 * removeObjectForElememt, which unlinks and frees the element and then releases its object.
 * Lookups return borrowed pointers, so a caller that keeps one must retain it.
 */
#include "cocoa/CCDictionary.h"

#include <cstdlib>
#include <cstring>

#include "cocoa/CCInteger.h"
#include "platform/CCCommon.h"

#include "platform/CCFileUtils.h"

NS_CC_BEGIN

// ---------------------------------------------------------------------------
// CCDictElement

CCDictElement::CCDictElement(const std::string& key, CCObject* pObject)
    : m_sKey(key)
    , m_iKey(0)
    , m_pObject(pObject)
{
    // Starts the links as null; the HASH_ADD macros fill the handle in when setObjectUnSafe links
    // the element.
    memset(&hh, 0, sizeof(hh));
}

CCDictElement::CCDictElement(long iKey, CCObject* pObject)
    : m_iKey(iKey)
    , m_pObject(pObject)
{
    memset(&hh, 0, sizeof(hh));
}

// Leaves m_pObject unreleased on purpose: removeObjectForElememt saves the pointer first and
// releases it after the element is gone.
CCDictElement::~CCDictElement()
{
}

// ---------------------------------------------------------------------------
// CCDictionary

CCDictionary::CCDictionary()
    : m_pElements(nullptr)
    , m_eDictType(kCCDictUnknown)
{
}

CCDictionary::~CCDictionary()
{
    // uthash frees only its own bookkeeping, so the elements and the references they hold must be
    // given up here.
    removeAllObjects();
}

unsigned int CCDictionary::count()
{
    return HASH_COUNT(m_pElements);
}

CCDictElement* CCDictionary::findElement(const std::string& key)
{
    CCDictElement* pElement = nullptr;
    // The length is part of the key, so "ab" and "abc" differ and a NUL inside a key counts.
    HASH_FIND(hh, m_pElements, key.c_str(), static_cast<unsigned>(key.length()), pElement);
    return pElement;
}

CCDictElement* CCDictionary::findElement(long key)
{
    CCDictElement* pElement = nullptr;
    // Matches the raw bytes of a long, so the size here must equal the size of m_iKey used when
    // the element was added.
    HASH_FIND(hh, m_pElements, &key, sizeof(key), pElement);
    return pElement;
}

CCArray* CCDictionary::allKeys()
{
    unsigned int iKeyCount = count();
    if (iKeyCount <= 0)
    {
        return nullptr;
    }

    CCArray* pArray = CCArray::createWithCapacity(iKeyCount);

    CCDictElement *pElement, *tmp;
    if (m_eDictType == kCCDictStr)
    {
        HASH_ITER(hh, m_pElements, pElement, tmp)
        {
            CCString* pOneKey = new CCString(pElement->m_sKey);
            pArray->addObject(pOneKey);
            // Gives up the reference from new, leaving the key object to the array.
            CC_SAFE_RELEASE(pOneKey);
        }
    }
    else if (m_eDictType == kCCDictInt)
    {
        HASH_ITER(hh, m_pElements, pElement, tmp)
        {
            // Integer key objects hold an int: wider keys come back cut.
            CCInteger* pOneKey = new CCInteger(static_cast<int>(pElement->m_iKey));
            pArray->addObject(pOneKey);
            CC_SAFE_RELEASE(pOneKey);
        }
    }

    return pArray;
}

CCArray* CCDictionary::allKeysForObject(CCObject* object)
{
    unsigned int iKeyCount = count();
    if (iKeyCount <= 0)
    {
        return nullptr;
    }
    CCArray* pArray = CCArray::create();

    CCDictElement *pElement, *tmp;
    if (m_eDictType == kCCDictStr)
    {
        HASH_ITER(hh, m_pElements, pElement, tmp)
        {
            // Compares addresses, not contents: two CCString objects with the same text do not
            // match each other.
            if (object == pElement->m_pObject)
            {
                CCString* pOneKey = new CCString(pElement->m_sKey);
                pArray->addObject(pOneKey);
                CC_SAFE_RELEASE(pOneKey);
            }
        }
    }
    else if (m_eDictType == kCCDictInt)
    {
        HASH_ITER(hh, m_pElements, pElement, tmp)
        {
            if (object == pElement->m_pObject)
            {
                CCInteger* pOneKey = new CCInteger(static_cast<int>(pElement->m_iKey));
                pArray->addObject(pOneKey);
                CC_SAFE_RELEASE(pOneKey);
            }
        }
    }
    // Empty, not null, when the dictionary has entries but none of them holds this object.
    return pArray;
}

CCObject* CCDictionary::objectForKey(const std::string& key)
{
    // Also covers a dictionary keyed by integers: nothing is stored under a
    // string there.
    if (m_eDictType != kCCDictStr)
    {
        return nullptr;
    }

    CCDictElement* pElement = findElement(key);
    return pElement ? pElement->m_pObject : nullptr;
}

CCObject* CCDictionary::objectForKey(long key)
{
    if (m_eDictType != kCCDictInt)
    {
        return nullptr;
    }

    CCDictElement* pElement = findElement(key);
    return pElement ? pElement->m_pObject : nullptr;
}

const CCString* CCDictionary::valueForKey(const std::string& key)
{
    // A missing key and an object of another class both end as null here, so the caller cannot
    // tell them apart from the result.
    CCString* pStr = dynamic_cast<CCString*>(objectForKey(key));
    if (pStr == nullptr)
    {
        pStr = CCString::create("");
    }
    return pStr;
}

const CCString* CCDictionary::valueForKey(long key)
{
    CCString* pStr = dynamic_cast<CCString*>(objectForKey(key));
    if (pStr == nullptr)
    {
        pStr = CCString::create("");
    }
    return pStr;
}

// Key is std::string or long and selects the matching findElement and setObjectUnSafe overloads.
// With keys a, b in order, giving a a different object yields b, a; giving it the object it
// already holds changes nothing, not even the order.
template <class Key>
void CCDictionary::putObject(CCObject* pObject, const Key& key)
{
    CCDictElement* pElement = findElement(key);
    if (pElement == nullptr)
    {
        setObjectUnSafe(pObject, key);
    }
    else if (pElement->m_pObject != pObject)
    {
        // The old object may be the last thing keeping the new one alive.
        CCObject* pTmpObj = pElement->m_pObject;
        pTmpObj->retain();
        removeObjectForElememt(pElement);
        setObjectUnSafe(pObject, key);
        pTmpObj->release();
    }
}

void CCDictionary::setObject(CCObject* pObject, const std::string& key)
{
    CCAssert(pObject != 0, "Invalid Argument!");
    // Stops null here because setObjectUnSafe calls retain on the object without a check.
    if (pObject == nullptr)
    {
        return;
    }
    // The kind outlives the entries: after an integer key has been stored and removed again,
    // string keys are still refused.
    if (m_eDictType == kCCDictUnknown)
    {
        m_eDictType = kCCDictStr;
    }
    if (m_eDictType != kCCDictStr)
    {
        CCLog("CCDictionary: string key \"%s\" refused by a dictionary keyed by integers", key.c_str());
        return;
    }

    putObject(pObject, key);
}

void CCDictionary::setObject(CCObject* pObject, long key)
{
    CCAssert(pObject != 0, "Invalid Argument!");
    if (pObject == nullptr)
    {
        return;
    }
    if (m_eDictType == kCCDictUnknown)
    {
        m_eDictType = kCCDictInt;
    }
    if (m_eDictType != kCCDictInt)
    {
        // A refused object is not retained, so the caller's reference is unaffected.
        CCLog("CCDictionary: integer key %ld refused by a dictionary keyed by strings", key);
        return;
    }

    putObject(pObject, key);
}

void CCDictionary::removeObjectForKey(const std::string& key)
{
    // Integer keys are stored as raw bytes, so a string must never be searched for among them:
    // with a 64-bit long, an eight-character string has the same key length and could match by
    // content.
    if (m_eDictType != kCCDictStr)
    {
        return;
    }
    // An absent key gives a null element, which removeObjectForElememt ignores.
    removeObjectForElememt(findElement(key));
}

void CCDictionary::removeObjectForKey(long key)
{
    if (m_eDictType != kCCDictInt)
    {
        return;
    }
    removeObjectForElememt(findElement(key));
}

// Requires a non-null object and a key that is not in the table yet, since HASH_ADD_KEYPTR does
// not look for duplicates. putObject ensures the latter.
void CCDictionary::setObjectUnSafe(CCObject* pObject, const std::string& key)
{
    pObject->retain();
    CCDictElement* pElement = new CCDictElement(key, pObject);
    // The table keeps this pointer, so it must point into the element's own string and not the
    // argument, which may die after the call. For the same reason m_sKey must not change while the
    // element is linked.
    const char* pKey = pElement->m_sKey.c_str();
    HASH_ADD_KEYPTR(hh, m_pElements, pKey, static_cast<unsigned>(pElement->m_sKey.length()), pElement);
}

void CCDictionary::setObjectUnSafe(CCObject* pObject, long key)
{
    pObject->retain();
    CCDictElement* pElement = new CCDictElement(key, pObject);
    HASH_ADD(hh, m_pElements, m_iKey, sizeof(pElement->m_iKey), pElement);
}

// Works on string keys: array entries that are not CCString are skipped, and keys not present are
// ignored.
void CCDictionary::removeObjectsForKeys(CCArray* pKeyArray)
{
    if (pKeyArray == nullptr)
    {
        return;
    }
    // Copied first: the key array may hold the very strings being dropped.
    for (unsigned int i = 0; i < pKeyArray->count(); i++)
    {
        CCString* pStr = dynamic_cast<CCString*>(pKeyArray->objectAtIndex(i));
        if (pStr)
        {
            std::string key = pStr->m_sString;
            removeObjectForKey(key);
        }
    }
}

// The element must be linked in this dictionary; it is freed here, so the caller's pointer is dead
// afterwards.
void CCDictionary::removeObjectForElememt(CCDictElement* pElement)
{
    if (pElement == nullptr)
    {
        return;
    }
    // Unlinked and freed before the release: the object's destructor may
    // look at this dictionary.
    HASH_DEL(m_pElements, pElement);
    // Saved before the delete, because the release below needs the object after its element is
    // gone.
    CCObject* pObject = pElement->m_pObject;
    CC_SAFE_DELETE(pElement);
    pObject->release();
}

// Ends because HASH_DEL advances the head and sets it to null after the last element. m_eDictType
// keeps its value.
void CCDictionary::removeAllObjects()
{
    // Always take the current head, so releases that change the dictionary
    // cannot leave the walk on a freed element.
    while (m_pElements)
    {
        removeObjectForElememt(m_pElements);
    }
}

// Copies each object through its own copy(), so nested dictionaries are copied in turn. Walking in
// insertion order and appending keeps the order. The caller owns the result.
CCObject* CCDictionary::copyWithZone(CCZone* pZone)
{
    CCAssert(pZone == 0, "CCDictionary should not be inherited.");
    CC_UNUSED_PARAM(pZone);

    // Starts with an unknown kind and takes one from the first setObject, so the copy of an
    // emptied dictionary accepts either kind again.
    CCDictionary* pNewDict = new CCDictionary();

    CCDictElement* pElement = nullptr;
    CCDictElement* pNext = nullptr;
    CCObject* pTmpObj = nullptr;

    if (m_eDictType == kCCDictInt)
    {
        HASH_ITER(hh, m_pElements, pElement, pNext)
        {
            pTmpObj = pElement->getObject()->copy();
            if (pTmpObj == nullptr)
            {
                // An object that cannot be copied is shared rather than lost.
                pNewDict->setObject(pElement->getObject(), pElement->getIntKey());
                continue;
            }
            pNewDict->setObject(pTmpObj, pElement->getIntKey());
            // The copy arrives with one reference and setObject adds another; dropping the first
            // leaves the new dictionary as its holder.
            pTmpObj->release();
        }
    }
    else if (m_eDictType == kCCDictStr)
    {
        HASH_ITER(hh, m_pElements, pElement, pNext)
        {
            pTmpObj = pElement->getObject()->copy();
            if (pTmpObj == nullptr)
            {
                pNewDict->setObject(pElement->getObject(), pElement->m_sKey);
                continue;
            }
            pNewDict->setObject(pTmpObj, pElement->m_sKey);
            pTmpObj->release();
        }
    }

    return pNewDict;
}

CCObject* CCDictionary::randomObject()
{
    if (m_eDictType == kCCDictUnknown || m_pElements == nullptr)
    {
        return nullptr;
    }

    // The same draw as CCArray::randomObject over the keys, taken straight
    // from the insertion order (no key objects, no truncated integer keys).
    unsigned int n = count();
    float r = static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
    // A draw of exactly 1 would give index n, one past the last element, so it is folded to the
    // first. With n = 4, r = 0.6 gives 2.4, cut to index 2, the third element.
    if (r == 1.0f)
    {
        r = 0.0f;
    }
    unsigned int index = static_cast<unsigned int>(n * r);

    CCDictElement* pElement = m_pElements;
    // The table has no access by position, so the cost grows with the index.
    for (unsigned int i = 0; i < index && pElement; i++)
    {
        pElement = static_cast<CCDictElement*>(pElement->hh.next);
    }
    return pElement ? pElement->m_pObject : nullptr;
}

CCDictionary* CCDictionary::create()
{
    CCDictionary* pRet = new CCDictionary();
    pRet->autorelease();
    return pRet;
}

CCDictionary* CCDictionary::createWithDictionary(CCDictionary* srcDict)
{
    // srcDict must not be null. The cast holds because copyWithZone builds a CCDictionary.
    CCDictionary* pNewDict = static_cast<CCDictionary*>(srcDict->copy());
    pNewDict->autorelease();
    return pNewDict;
}

CCDictionary* CCDictionary::createWithContentsOfFileThreadSafe(const char* pFileName)
{
    // Skips autorelease because the pool stack belongs to the main thread.
    return CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(pFileName);
}

CCDictionary* CCDictionary::createWithContentsOfFile(const char* pFileName)
{
    CCDictionary* pRet = createWithContentsOfFileThreadSafe(pFileName);
    // A null from the loader is passed on, so callers must check the result.
    if (pRet)
    {
        pRet->autorelease();
    }
    return pRet;
}

NS_CC_END
