/*
 * Pins down how a dictionary stores, orders, replaces, removes and copies entries under string or
 * integer keys. The first stored entry fixes the kind of key, and entries of the other kind are
 * then refused. Several tests also read reference counts: an object made with new starts with one
 * reference owned by the test, and storing it adds one owned by the dictionary. Two helpers
 * flatten key lists and iteration into string vectors, so that a whole order is compared in one
 * assertion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackedObject.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

using namespace cocos2d;

namespace {

using DictionaryTest = EngineObjectTest;

// The cast is unchecked, so pass only key lists from string-keyed dictionaries; integer-keyed ones
// list CCInteger objects.
std::vector<std::string> stringKeys(CCArray* keys)
{
    std::vector<std::string> out;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(keys, obj)
    {
        out.push_back(static_cast<CCString*>(obj)->getCString());
    }
    return out;
}

// Walks the dictionary itself instead of asking for allKeys(), so the two orders can be checked
// against each other. It reads string keys, so it is meant for string-keyed dictionaries.
std::vector<std::string> iterationOrder(CCDictionary* dict)
{
    std::vector<std::string> out;
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el)
    {
        out.push_back(el->getStrKey());
    }
    return out;
}

TEST_F(DictionaryTest, LookupOnNewDictionaryLeavesKindUndecided)
{
    CCDictionary* dict = CCDictionary::create();
    EXPECT_EQ(nullptr, dict->objectForKey("k"));
    EXPECT_EQ(nullptr, dict->objectForKey(3));
    // Neither lookup above may settle the kind; only storing does.
    EXPECT_EQ(CCDictionary::kCCDictUnknown, dict->m_eDictType);
    EXPECT_EQ(0u, dict->count());
    EXPECT_EQ(nullptr, dict->randomObject());
    dict->removeObjectForKey("k"); // nothing to do
}

TEST_F(DictionaryTest, ReplacingMovesKeyToEndAndSwapsReferences)
{
    CCDictionary* dict = CCDictionary::create();
    CCString* x = new CCString("X");
    CCString* y = new CCString("Y");
    CCString* z = new CCString("Z");
    dict->setObject(x, "k1");
    dict->setObject(y, "k2");
    dict->setObject(z, "k1");

    // The order was k1, k2. Storing z under k1 drops the old entry and appends a new one, which
    // leaves k2, k1.
    EXPECT_EQ((std::vector<std::string>{"k2", "k1"}), stringKeys(dict->allKeys()));
    EXPECT_EQ((std::vector<std::string>{"k2", "k1"}), iterationOrder(dict));
    // x is back to the test's own reference, while z has that one plus the dictionary's.
    EXPECT_EQ(1u, x->retainCount());
    EXPECT_EQ(2u, z->retainCount());
    EXPECT_EQ(z, dict->objectForKey("k1"));

    // Storing the same object again changes neither counts nor order.
    dict->setObject(y, "k2");
    EXPECT_EQ(2u, y->retainCount());
    EXPECT_EQ((std::vector<std::string>{"k2", "k1"}), iterationOrder(dict));

    x->release();
    y->release();
    z->release();
}

TEST_F(DictionaryTest, ReplacingWithObjectOnlyTheOldOneKeepsAlive)
{
    // The new object is owned only through the old one: replacing must not
    // free it before it is stored.
    CCDictionary* dict = CCDictionary::create();
    CCDictionary* holder = new CCDictionary();
    CCString* inner = new CCString("inner");
    holder->setObject(inner, "inner");
    // From here holder has the only reference to inner, and once holder is released below, dict
    // has the only reference to holder.
    inner->release();
    dict->setObject(holder, "k");
    holder->release();

    dict->setObject(inner, "k");
    ASSERT_EQ(inner, dict->objectForKey("k"));
    EXPECT_STREQ("inner", static_cast<CCString*>(dict->objectForKey("k"))->getCString());
}

TEST_F(DictionaryTest, ValueForKeyGivesStringsOnly)
{
    CCDictionary* dict = CCDictionary::create();
    dict->setObject(CCString::create("text"), "s");
    dict->setObject(CCInteger::create(4), "i");
    // valueForKey() returns a string object even when the entry is no string or is absent, so its
    // result can be used without the null check that objectForKey() needs.
    EXPECT_STREQ("text", dict->valueForKey("s")->getCString());
    EXPECT_STREQ("", dict->valueForKey("i")->getCString());
    EXPECT_STREQ("", dict->valueForKey("absent")->getCString());
}

TEST_F(DictionaryTest, KeyListsOfEmptyDictionaryAreNull)
{
    CCDictionary* dict = CCDictionary::create();
    EXPECT_EQ(nullptr, dict->allKeys());
    EXPECT_EQ(nullptr, dict->allKeysForObject(dict));
}

TEST_F(DictionaryTest, AllKeysForObjectMatchesPointerInInsertionOrder)
{
    CCDictionary* dict = CCDictionary::create();
    CCString* x = CCString::create("X");
    dict->setObject(x, "k1");
    dict->setObject(CCString::create("X"), "k2"); // equal text, other object
    dict->setObject(x, "k3");
    EXPECT_EQ((std::vector<std::string>{"k1", "k3"}), stringKeys(dict->allKeysForObject(x)));

    // A dictionary with entries but no match gives an empty array, whereas an empty dictionary
    // gives null.
    CCArray* none = dict->allKeysForObject(dict);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, none->count());
}

TEST_F(DictionaryTest, LongKeysAreStoredWhole)
{
    CCDictionary* dict = CCDictionary::create();
    // Both keys are 300 characters long and differ only in the first, so a key cut at the front
    // would make them collide.
    const std::string tail(299, 't');
    const std::string k1 = "a" + tail;
    const std::string k2 = "b" + tail;
    dict->setObject(CCString::create("one"), k1);
    dict->setObject(CCString::create("two"), k2);

    EXPECT_EQ(2u, dict->count());
    EXPECT_STREQ("one", dict->valueForKey(k1)->getCString());
    EXPECT_STREQ("two", dict->valueForKey(k2)->getCString());
    // This is the last 256 characters of either key; finding an entry here would mean that only
    // the end of a key had been kept.
    EXPECT_EQ(nullptr, dict->objectForKey(tail.substr(tail.size() - 256)));
    EXPECT_EQ((std::vector<std::string>{k1, k2}), iterationOrder(dict));

    dict->removeObjectForKey(k1);
    EXPECT_EQ(nullptr, dict->objectForKey(k1));
    EXPECT_STREQ("two", dict->valueForKey(k2)->getCString());
}

TEST_F(DictionaryTest, RemoveAllKeepsKeyKind)
{
    CCDictionary* dict = CCDictionary::create();
    for (const char* key : {"a", "b", "c"})
    {
        TrackedObject* obj = new TrackedObject(&log, key);
        dict->setObject(obj, key);
        // Leaves the dictionary as sole owner, so removeAllObjects() destroys the objects and the
        // log shows the order in which they went.
        obj->release();
    }
    dict->removeAllObjects();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), log);
    EXPECT_EQ(0u, dict->count());
    EXPECT_EQ(CCDictionary::kCCDictStr, dict->m_eDictType);
    EXPECT_EQ(nullptr, dict->randomObject());

    // An integer key is still refused: the kind stays string.
    dict->setObject(CCString::create("v"), 1);
    EXPECT_EQ(0u, dict->count());
}

TEST_F(DictionaryTest, IntegerKeys)
{
    CCDictionary* dict = CCDictionary::create();
    // With a 64-bit long this is 8589934597, whose low 32 bits are 5. A key narrowed to 32 bits
    // would replace the entry stored under 5.
    const long wide = (1L << 33) + 5;
    dict->setObject(CCString::create("five"), 5);
    dict->setObject(CCString::create("wide"), wide);
    dict->setObject(CCString::create("minus"), -1);

    EXPECT_STREQ("five", dict->valueForKey(5)->getCString());
    EXPECT_STREQ("wide", dict->valueForKey(wide)->getCString());
    // Keys are not converted between kinds, so the text "5" does not find the integer 5.
    EXPECT_EQ(nullptr, dict->objectForKey("5"));

    CCArray* keys = dict->allKeys();
    ASSERT_EQ(3u, keys->count());
    EXPECT_EQ(5, static_cast<CCInteger*>(keys->objectAtIndex(0))->getValue());
    EXPECT_EQ(-1, static_cast<CCInteger*>(keys->objectAtIndex(2))->getValue());

    dict->removeObjectForKey(5);
    EXPECT_EQ(nullptr, dict->objectForKey(5));
    EXPECT_EQ(2u, dict->count());

    // A string key is refused by an integer-keyed dictionary.
    CCString* refused = new CCString("refused");
    dict->setObject(refused, "k");
    EXPECT_EQ(2u, dict->count());
    // A refused object is not retained; the test's reference is still the only one.
    EXPECT_EQ(1u, refused->retainCount());
    refused->release();
}

TEST_F(DictionaryTest, RemoveDuringIterationAndByKeyList)
{
    CCDictionary* dict = CCDictionary::create();
    for (const char* key : {"a", "b", "c", "d"})
    {
        dict->setObject(CCString::create(key), key);
    }

    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el)
    {
        if (std::string(el->getStrKey()) == "b")
        {
            // Removes the very element the loop stands on, which the iteration macro has to
            // survive.
            dict->removeObjectForElememt(el);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"a", "c", "d"}), iterationOrder(dict));

    // The trailing nullptr ends the argument list. Only "a" matches an entry: the integer is of
    // the wrong kind and "x" is absent, and both are passed over.
    CCArray* keys = CCArray::create(CCString::create("a"), CCInteger::create(1), CCString::create("x"), nullptr);
    dict->removeObjectsForKeys(keys);
    dict->removeObjectsForKeys(nullptr);
    EXPECT_EQ((std::vector<std::string>{"c", "d"}), iterationOrder(dict));
}

TEST_F(DictionaryTest, CopyIsDeepAndKeepsOrder)
{
    CCDictionary* dict = CCDictionary::create();
    CCString* s = CCString::create("text");
    dict->setObject(s, "z");
    dict->setObject(CCInteger::create(3), "a");

    CCDictionary* copy = CCDictionary::createWithDictionary(dict);
    // Keys z and a are stored in reverse alphabetical order, so a copy that sorted them would show
    // up here.
    EXPECT_EQ((std::vector<std::string>{"z", "a"}), iterationOrder(copy));
    EXPECT_NE(s, copy->objectForKey("z"));
    EXPECT_STREQ("text", copy->valueForKey("z")->getCString());
    // The copied string belongs to the new dictionary alone.
    EXPECT_EQ(1u, copy->objectForKey("z")->retainCount());
    EXPECT_EQ(3, static_cast<CCInteger*>(copy->objectForKey("a"))->getValue());

    CCDictionary* ints = CCDictionary::create();
    ints->setObject(CCString::create("v"), 9);
    // copy() hands its caller a reference, hence the release below; the result of
    // createWithDictionary() needs none.
    CCDictionary* intCopy = static_cast<CCDictionary*>(ints->copy());
    EXPECT_STREQ("v", intCopy->valueForKey(9)->getCString());
    intCopy->release();

    // Copying must also work while the source has no key kind yet.
    CCDictionary* undecided = static_cast<CCDictionary*>(CCDictionary::create()->copy());
    EXPECT_EQ(0u, undecided->count());
    undecided->release();
}

TEST_F(DictionaryTest, ManyKeysKeepInsertionOrderThroughTableGrowth)
{
    CCDictionary* dict = CCDictionary::create();
    std::vector<std::string> expected;
    for (int i = 0; i < 2000; i++)
    {
        // 7919 and 2000 share no factor, so the 2000 values of i give 2000 different keys in
        // scattered order: key0, key1919, key1838 and so on.
        std::string key = "key" + std::to_string(i * 7919 % 2000);
        dict->setObject(CCString::create(key), key);
        expected.push_back(key);
    }
    EXPECT_EQ(2000u, dict->count());
    EXPECT_EQ(expected, iterationOrder(dict));
    for (const std::string& key : expected)
    {
        ASSERT_STREQ(key.c_str(), dict->valueForKey(key)->getCString());
    }

    // A fixed seed makes the picks repeatable.
    std::srand(3);
    for (int i = 0; i < 50; i++)
    {
        CCString* picked = dynamic_cast<CCString*>(dict->randomObject());
        ASSERT_NE(nullptr, picked);
        // Each value's text equals its key, so a picked object can be looked up again and must be
        // the very same one.
        EXPECT_EQ(picked, dict->objectForKey(picked->getCString()));
    }
}

} // namespace
