/*
 * Checks the references and the order a CCSet keeps: a member is held once however often it is
 * added, iteration runs by rising address, and a copy holds its own references to the same
 * objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "TrackedObject.h"
#include "cocoa/CCSet.h"

using namespace cocos2d;

namespace {

using SetTest = EngineObjectTest;

TEST_F(SetTest, EachMemberHoldsOneReference)
{
    CCObject* a = new CCObject();
    CCSet* set = CCSet::create();
    set->addObject(a);
    set->addObject(a);
    EXPECT_EQ(1, set->count());
    // One reference is the creator's, the other the set's; the second add took none.
    EXPECT_EQ(2u, a->retainCount());

    set->removeObject(a);
    EXPECT_EQ(0, set->count());
    EXPECT_EQ(1u, a->retainCount());

    // Removing a non-member releases nothing.
    set->removeObject(a);
    set->removeObject(nullptr);
    EXPECT_EQ(1u, a->retainCount());
    a->release();
}

TEST_F(SetTest, AnyObjectIsLowestAddress)
{
    CCSet* set = CCSet::create();
    EXPECT_EQ(nullptr, set->anyObject());

    CCObject* objects[3] = {new CCObject(), new CCObject(), new CCObject()};
    for (CCObject* o : objects)
    {
        set->addObject(o);
        o->release();
    }
    EXPECT_EQ(*std::min_element(objects, objects + 3), set->anyObject());
    EXPECT_TRUE(set->containsObject(objects[1]));

    CCObject* previous = nullptr;
    for (CCSetIterator it = set->begin(); it != set->end(); ++it)
    {
        // std::less orders unrelated pointers reliably, which a plain < does not promise.
        EXPECT_TRUE(std::less<CCObject*>()(previous, *it));
        previous = *it;
    }
}

TEST_F(SetTest, CopiesShareMembers)
{
    TrackedObject* a = new TrackedObject(&log, "a");
    TrackedObject* b = new TrackedObject(&log, "b");
    CCSet* set = new CCSet();
    set->addObject(a);
    set->addObject(b);
    a->release();
    b->release();

    CCSet* copy = set->mutableCopy();
    EXPECT_EQ(2, copy->count());
    // The creators' references are gone, so the two counted here are the set's and the copy's.
    EXPECT_EQ(2u, a->retainCount());
    copy->release();
    EXPECT_EQ(1u, a->retainCount());

    set->release();
    // With the last set gone, both objects are destroyed and each has logged once.
    EXPECT_EQ(2u, log.size());
}

} // namespace
