#ifndef CC_DICTIONARY_H
#define CC_DICTIONARY_H

#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCObject.h"
#include "cocoa/CCString.h"
#include "support/data_support/uthash.h"

NS_CC_BEGIN

class CCDictionary;

// One entry of a CCDictionary: a string or an integer key and the retained
// object.
class CC_DLL CCDictElement
{
private:
    CCDictElement(const std::string& key, CCObject* pObject);
    CCDictElement(long iKey, CCObject* pObject);

public:
    ~CCDictElement();

    // The string key; empty for an integer-keyed entry.
    const char* getStrKey() const
    {
        return m_sKey.c_str();
    }

    long getIntKey() const
    {
        return m_iKey;
    }

    CCObject* getObject() const
    {
        return m_pObject;
    }

private:
    // Stored whole: keys that differ anywhere stay distinct. The table hashes
    // the string's own buffer, which stays put while the element lives.
    std::string m_sKey;
    long m_iKey;
    CCObject* m_pObject;

public:
    UT_hash_handle hh;

    friend class CCDictionary;
};

// Walks a dictionary's elements in insertion order. Only the element at hand
// may be removed during the walk.
#define CCDICT_FOREACH(__dict__, __el__) \
    cocos2d::CCDictElement* pTmp##__dict__##__el__ = nullptr; \
    if (__dict__) \
        HASH_ITER(hh, (__dict__)->m_pElements, __el__, pTmp##__dict__##__el__)

// Map from string or integer keys (never both: the first insertion decides)
// to retained engine objects, iterated in insertion order.
class CC_DLL CCDictionary : public CCObject
{
public:
    CCDictionary();
    ~CCDictionary();

    unsigned int count();

    // Keys in insertion order as CCString or CCInteger objects; null when the
    // dictionary is empty.
    CCArray* allKeys();
    // Keys whose object is that very pointer; null when the dictionary is
    // empty.
    CCArray* allKeysForObject(CCObject* object);

    CCObject* objectForKey(const std::string& key);
    CCObject* objectForKey(long key);

    // The stored object when it is a CCString, else an empty string object.
    const CCString* valueForKey(const std::string& key);
    const CCString* valueForKey(long key);

    // Replacing an entry's object moves the key to the end of the order.
    void setObject(CCObject* pObject, const std::string& key);
    void setObject(CCObject* pObject, long key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(long key);
    void removeObjectsForKeys(CCArray* pKeyArray);
    void removeObjectForElememt(CCDictElement* pElement);
    void removeAllObjects();

    virtual CCObject* copyWithZone(CCZone* pZone);

    CCObject* randomObject();

    static CCDictionary* create();
    static CCDictionary* createWithDictionary(CCDictionary* srcDict);
    static CCDictionary* createWithContentsOfFile(const char* pFileName);
    // Not autoreleased: the caller owns the result.
    static CCDictionary* createWithContentsOfFileThreadSafe(const char* pFileName);

private:
    void setObjectUnSafe(CCObject* pObject, const std::string& key);
    void setObjectUnSafe(CCObject* pObject, long key);
    CCDictElement* findElement(const std::string& key);
    CCDictElement* findElement(long key);
    // Stores the object under a key of the dictionary's kind, in place of
    // what the key held.
    template <class Key>
    void putObject(CCObject* pObject, const Key& key);

public:
    CCDictElement* m_pElements;

    enum CCDictType
    {
        kCCDictUnknown = 0,
        kCCDictStr,
        kCCDictInt
    };
    CCDictType m_eDictType;
};

NS_CC_END

#endif // CC_DICTIONARY_H
