/*
 * Checks the engine's array at two levels: CCArray and ccArray, which retain their elements, and
 * ccCArray, which stores bare pointers. The tests follow order, capacity and reference counts
 * through adding, removing, copying and replacing. The fixture owns five strings whose retain
 * counts must be back at 1 when a test ends, so a test has to balance each reference it takes.
 * Arrays made with new are released in the test, while autoreleased ones go when the pool is
 * purged.
 */
#include <gtest/gtest.h>

#include <climits>

#include "TrackedObject.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCString.h"

using namespace cocos2d;

namespace {

// The texts of an array of CCString objects, in order.
std::vector<std::string> texts(CCArray* array)
{
    std::vector<std::string> out;
    CCObject* obj = nullptr;
    // Each element is cast to CCString without a check, so the array must hold nothing else.
    CCARRAY_FOREACH(array, obj)
    {
        out.push_back(static_cast<CCString*>(obj)->getCString());
    }
    return out;
}

// Owns a few string objects for the duration of a test.
class ArrayTest : public EngineObjectTest
{
protected:
    void SetUp() override
    {
        EngineObjectTest::SetUp();
        for (const char* t : {"A", "B", "C", "D", "E"})
        {
            m_items.push_back(new CCString(t));
        }
    }
    void TearDown() override
    {
        CCPoolManager::purgePoolManager(); // autoreleased arrays let go first
        for (CCString* s : m_items)
        {
            // Only the fixture's own reference may be left here. A higher count means that an
            // array was not released or a handed-over reference was forgotten.
            EXPECT_EQ(1u, s->retainCount()) << s->getCString() << " leaked or over-released";
            s->release();
        }
        EngineObjectTest::TearDown();
    }

    // A new owned array of the first n items.
    CCArray* arrayOf(unsigned int n)
    {
        // The caller must release the array. Since there are five items, n may be at most 5, and
        // each item in the array has a retain count of 2.
        CCArray* array = new CCArray();
        for (unsigned int i = 0; i < n; i++)
        {
            array->addObject(m_items[i]);
        }
        return array;
    }

    CCString* A() { return m_items[0]; }
    CCString* B() { return m_items[1]; }
    CCString* C() { return m_items[2]; }

    std::vector<CCString*> m_items;
};

TEST_F(ArrayTest, ZeroCapacityBecomesOne)
{
    ccArray* objects = ccArrayNew(0);
    ccCArray* values = ccCArrayNew(0);
    // Growth doubles the capacity, so an array with capacity zero could never grow.
    EXPECT_EQ(1u, objects->max);
    EXPECT_EQ(1u, values->max);
    ccArrayFree(objects);
    // Freeing also sets the caller's pointer to null.
    EXPECT_EQ(nullptr, objects);
    ccCArrayFree(values);
}

TEST_F(ArrayTest, CapacityDoublesAsElementsAreAdded)
{
    CCArray* array = new CCArray();
    std::vector<unsigned int> capacities;
    for (int i = 0; i < 9; i++)
    {
        // The same object goes in nine times, as duplicates are allowed. Each entry retains it,
        // which with the fixture's reference makes 10. The capacity doubles when an element finds
        // the array full, as when the third meets a capacity of 2.
        array->addObject(A());
        capacities.push_back(array->capacity());
    }
    EXPECT_EQ((std::vector<unsigned int>{1, 2, 4, 4, 8, 8, 8, 8, 16}), capacities);
    EXPECT_EQ(10u, A()->retainCount());
    array->release();
}

TEST_F(ArrayTest, RawArrayKeepsOneFreeSlotAfterEachAppend)
{
    ccCArray* values = ccCArrayNew(4);
    // Only the addresses of these integers serve as values; the numbers themselves are never read.
    int v[5] = {};
    for (int i = 0; i < 3; i++)
    {
        ccCArrayAppendValue(values, &v[i]);
    }
    EXPECT_EQ(4u, values->max);
    // The fourth value fills the last slot, and the array grows right after storing it. Append
    // relies on this, as it stores without checking for room first.
    ccCArrayAppendValue(values, &v[3]);
    EXPECT_EQ(8u, values->max);

    // Insertion grows first when only one slot is left.
    ccCArray* inserted = ccCArrayNew(2);
    ccCArrayInsertValueAtIndex(inserted, &v[0], 0);
    EXPECT_EQ(2u, inserted->max);
    ccCArrayInsertValueAtIndex(inserted, &v[1], 0);
    EXPECT_EQ(4u, inserted->max);
    EXPECT_EQ(&v[1], inserted->arr[0]);
    EXPECT_EQ(&v[0], inserted->arr[1]);

    ccCArrayFree(values);
    ccCArrayFree(inserted);
}

TEST_F(ArrayTest, RawArrayRemovals)
{
    int v[4] = {};
    ccCArray* values = ccCArrayNew(2);
    for (int* p : {&v[0], &v[1], &v[2], &v[1], &v[3]})
    {
        // The capacity is 2 and five values follow, so this needs the variant that makes room.
        ccCArrayAppendValueWithResize(values, p);
    }

    // The values go from 0, 1, 2, 1, 3 to 0, 2, 1, 3. The fast removal below then puts 3 into the
    // first slot, giving 3, 2, 1, and taking away 1 and 3 leaves 2.
    ccCArrayRemoveValue(values, &v[1]); // first occurrence, order kept
    ASSERT_EQ(4u, values->num);
    EXPECT_EQ(&v[2], values->arr[1]);
    EXPECT_EQ(&v[1], values->arr[2]);

    ccCArrayFastRemoveValueAtIndex(values, 0); // last moves in
    EXPECT_EQ(&v[3], values->arr[0]);

    ccCArray* minus = ccCArrayNew(1);
    ccCArrayAppendValue(minus, &v[1]);
    ccCArrayAppendValue(minus, &v[3]);
    ccCArrayFullRemoveArray(values, minus);
    ASSERT_EQ(1u, values->num);
    EXPECT_EQ(&v[2], values->arr[0]);
    EXPECT_EQ(CC_INVALID_INDEX, ccCArrayGetIndexOfValue(values, &v[3]));

    ccCArrayFree(values);
    ccCArrayFree(minus);
}

TEST_F(ArrayTest, LookupsOfAbsentObjects)
{
    CCArray* array = new CCArray();
    EXPECT_EQ(nullptr, array->lastObject());
    EXPECT_EQ(nullptr, array->randomObject());
    array->addObject(A());
    // Indices are unsigned, so "not found" is the largest value. Callers must compare against it
    // before using the result as an index.
    EXPECT_EQ(4294967295u, array->indexOfObject(B()));
    EXPECT_EQ(UINT_MAX, array->indexOfObject(B()));
    EXPECT_FALSE(array->containsObject(B()));
    EXPECT_EQ(A(), array->lastObject());
    array->release();
}

TEST_F(ArrayTest, RandomObjectIsAlwaysAnElement)
{
    CCArray* array = arrayOf(3);
    // A fixed seed makes std::rand repeat its sequence, so a failure that depends on it can be
    // reproduced.
    std::srand(7);
    for (int i = 0; i < 200; i++)
    {
        EXPECT_TRUE(array->containsObject(array->randomObject()));
    }
    array->release();
}

TEST_F(ArrayTest, RemovingDuplicates)
{
    CCArray* array = arrayOf(2);
    array->addObject(A()); // [A, B, A]
    // Removes just the first A. The count of 2 below is the fixture's reference plus that of the
    // remaining entry.
    array->removeObject(A());
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), texts(array));
    EXPECT_EQ(2u, A()->retainCount());

    array->addObject(A()); // [B, A, A]
    CCArray* minus = CCArray::create(A(), nullptr);
    // The full removal takes out each occurrence, so both A entries go.
    ccArrayFullRemoveArray(array->data, minus->data);
    EXPECT_EQ(std::vector<std::string>{"B"}, texts(array));

    array->addObject(C());
    array->addObject(A());
    array->addObject(C()); // [B, C, A, C]
    // In contrast, this removes one occurrence per listed object: B, C, A, C loses its first C,
    // then A, and one C stays.
    array->removeObjectsInArray(CCArray::create(C(), A(), nullptr));
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), texts(array));
    array->release();
}

TEST_F(ArrayTest, FastRemovalMovesLastElementIntoGap)
{
    CCArray* array = arrayOf(3);
    // C, the last element, fills the gap, which saves moving the others but gives up the order.
    array->fastRemoveObjectAtIndex(0);
    EXPECT_EQ((std::vector<std::string>{"C", "B"}), texts(array));
    array->fastRemoveObject(C());
    EXPECT_EQ(std::vector<std::string>{"B"}, texts(array));
    array->fastRemoveObject(A()); // absent: nothing
    EXPECT_EQ(1u, array->count());
    array->release();
}

TEST_F(ArrayTest, ReverseObjects)
{
    // Covers even lengths, odd lengths, whose middle element stays in place, and an empty array,
    // which has no last element to start from.
    const std::vector<std::pair<unsigned int, std::vector<std::string>>> cases = {
        {0, {}},
        {1, {"A"}},
        {2, {"B", "A"}},
        {4, {"D", "C", "B", "A"}},
        {5, {"E", "D", "C", "B", "A"}},
    };
    for (const auto& c : cases)
    {
        CCArray* array = arrayOf(c.first);
        array->reverseObjects();
        EXPECT_EQ(c.second, texts(array)) << c.first << " elements";
        array->release();
    }
}

TEST_F(ArrayTest, ReplaceObjectAtIndexReleasesOrHandsOverOldElement)
{
    CCString* x = new CCString("X");
    CCArray* array = arrayOf(3);
    array->replaceObjectAtIndex(1, x, true);
    EXPECT_EQ((std::vector<std::string>{"A", "X", "C"}), texts(array));
    EXPECT_EQ(1u, B()->retainCount());
    EXPECT_EQ(2u, x->retainCount());

    // Passing false leaves the old element's reference alive, so x keeps a count of 2 although it
    // is no longer in the array. One release below is for that reference, the other for the one
    // from new.
    array->replaceObjectAtIndex(1, B(), false);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), texts(array));
    EXPECT_EQ(2u, x->retainCount()); // the caller now holds the array's reference
    x->release();
    x->release();
    array->release();
}

TEST_F(ArrayTest, ExchangeNeedsBothObjects)
{
    CCArray* array = arrayOf(3);
    array->exchangeObject(A(), C());
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), texts(array));
    // The fifth item is not in the array, so nothing may move.
    array->exchangeObject(A(), m_items[4]);
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), texts(array));
    array->exchangeObjectAtIndex(0, 1);
    EXPECT_EQ((std::vector<std::string>{"B", "C", "A"}), texts(array));
    array->release();
}

TEST_F(ArrayTest, NullTerminatedCreation)
{
    EXPECT_EQ(nullptr, CCArray::create(static_cast<CCObject*>(nullptr), nullptr));
    CCArray* array = CCArray::create(A(), B(), nullptr);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), texts(array));

    // Initialising again drops the old elements even when it fails, leaving an empty array that
    // can be used again.
    EXPECT_FALSE(array->initWithObjects(static_cast<CCObject*>(nullptr), nullptr));
    EXPECT_EQ(0u, array->count());
    EXPECT_TRUE(array->initWithObjects(C(), A(), nullptr));
    EXPECT_EQ((std::vector<std::string>{"C", "A"}), texts(array));
    EXPECT_TRUE(array->initWithObject(B()));
    EXPECT_EQ(std::vector<std::string>{"B"}, texts(array));
}

TEST_F(ArrayTest, CreateWithArrayCopiesElementsInitWithArrayShares)
{
    CCArray* source = arrayOf(2);
    CCArray* deep = CCArray::createWithArray(source);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), texts(deep));
    EXPECT_NE(A(), deep->objectAtIndex(0));
    // The array holds the sole reference to the copied string. Equality with the source therefore
    // rests on contents, not on pointers.
    EXPECT_EQ(1u, deep->objectAtIndex(0)->retainCount());
    EXPECT_TRUE(source->isEqualToArray(deep));

    CCArray* shallow = new CCArray();
    shallow->initWithArray(source);
    EXPECT_EQ(A(), shallow->objectAtIndex(0));
    // The three references belong to the fixture, the source and the shallow array.
    EXPECT_EQ(3u, A()->retainCount());
    // Here the source is also the destination, so clearing it before its elements are taken over
    // would leave nothing to copy.
    shallow->initWithArray(shallow); // re-initialising from itself keeps the elements
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), texts(shallow));
    shallow->release();
    source->release();
}

TEST_F(ArrayTest, DeepCopySharesElementsThatCannotBeCopied)
{
    TrackedObject* plain = new TrackedObject(&log, "plain");
    CCArray* source = CCArray::create(plain, A(), nullptr);
    CCArray* copy = static_cast<CCArray*>(source->copy());
    ASSERT_EQ(2u, copy->count());
    EXPECT_EQ(plain, copy->objectAtIndex(0));
    // The test, the source and the copy hold one reference each. After the releases below, the
    // autoreleased source keeps the object until the pool is purged.
    EXPECT_EQ(3u, plain->retainCount());
    copy->release();
    plain->release();
}

TEST_F(ArrayTest, IsEqualToArrayComparesThisArraysLength)
{
    CCArray* one = arrayOf(1);
    CCArray* two = arrayOf(2);
    // Only as many elements as this array has are compared, so [A] equals the start of [A, B]. The
    // result depends on which side is asked.
    EXPECT_TRUE(one->isEqualToArray(two));
    EXPECT_FALSE(two->isEqualToArray(one)); // shorter other array: not equal
    EXPECT_FALSE(one->isEqualToArray(nullptr));
    one->release();
    two->release();
}

TEST_F(ArrayTest, CapacityAfterRemovalAndShrink)
{
    CCArray* array = arrayOf(5);
    EXPECT_EQ(8u, array->capacity());
    array->removeAllObjects();
    EXPECT_EQ(8u, array->capacity());
    array->reduceMemoryFootprint();
    // Shrinking trims the capacity to the element count but not below one, so the emptied array
    // can still grow.
    EXPECT_EQ(1u, array->capacity());

    CCArray* three = arrayOf(3);
    three->reduceMemoryFootprint();
    EXPECT_EQ(3u, three->capacity());
    three->release();
    array->release();
}

TEST_F(ArrayTest, OrderedRemovalAndInsertion)
{
    CCArray* array = arrayOf(3);
    array->insertObject(m_items[3], 0);
    // Index 4 equals the count at this point, which is allowed and appends.
    array->insertObject(m_items[4], 4);
    EXPECT_EQ((std::vector<std::string>{"D", "A", "B", "C", "E"}), texts(array));
    array->removeObjectAtIndex(1);
    array->removeLastObject();
    EXPECT_EQ((std::vector<std::string>{"D", "B", "C"}), texts(array));

    array->removeLastObject(false); // reference handed to the caller
    EXPECT_EQ(2u, C()->retainCount());
    // Gives back the reference that the array left behind. Without it TearDown would find a count
    // of 2.
    C()->release();
    array->release();
}

TEST_F(ArrayTest, AppendingAnArrayToItselfDoublesIt)
{
    CCArray* array = arrayOf(2);
    // The array is both read and extended, so the number of elements to add has to be fixed
    // beforehand. Otherwise the loop would chase its own growing end.
    array->addObjectsFromArray(array);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A", "B"}), texts(array));
    array->release();
}

TEST_F(ArrayTest, DestructionReleasesLastToFirst)
{
    CCArray* array = new CCArray();
    for (const char* name : {"1", "2", "3"})
    {
        TrackedObject* obj = new TrackedObject(&log, name);
        array->addObject(obj);
        // Leaves the array as the sole owner, so releasing the array destroys the objects and the
        // log shows the order.
        obj->release();
    }
    array->release();
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), log);
}

} // namespace
