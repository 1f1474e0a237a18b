/*
 * Checks when reference-counted objects die, both by direct release and through the stack of
 * autorelease pools. Tracked objects get a name and a pointer to the fixture's log, and the tests
 * compare that log with the names expected once objects are destroyed, so it shows order as well
 * as number. Most tests autorelease into the current pool, pop it and then read the log.
 */
#include <gtest/gtest.h>

#include "TrackedObject.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"

using namespace cocos2d;

namespace {

using ObjectTest = EngineObjectTest;

TEST_F(ObjectTest, NewObjectsStartWithOneReferenceAndConsecutiveIds)
{
    CCObject* a = new CCObject();
    CCObject* b = new CCObject();
    // The two constructions must stay adjacent, since another object created between them would
    // take the next id.
    EXPECT_EQ(b->m_uID, a->m_uID + 1);
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_TRUE(a->isSingleReference());
    a->retain();
    EXPECT_FALSE(a->isSingleReference());
    a->release();
    a->release();
    b->release();
}

TEST_F(ObjectTest, PoolOwnsAutoreleasedObjectUntilPop)
{
    CCPoolManager::sharedPoolManager()->push();
    TrackedObject* obj = new TrackedObject(&log, "obj");
    EXPECT_EQ(obj, obj->autorelease());
    // The pool takes over the creator's reference instead of adding one, so the count stays 1.
    EXPECT_EQ(1u, obj->retainCount());
    EXPECT_EQ(1u, obj->pendingAutoreleases());

    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(std::vector<std::string>{"obj"}, log);
}

TEST_F(ObjectTest, DrainReleasesNewestFirst)
{
    CCPoolManager::sharedPoolManager()->push();
    for (const char* name : {"A", "B", "C"})
    {
        (new TrackedObject(&log, name))->autorelease();
    }
    CCPoolManager::sharedPoolManager()->pop();
    // A pool releases from its end: added as A, B, C, destroyed as C, B, A.
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), log);
}

TEST_F(ObjectTest, EachAutoreleaseGivesAwayOneReference)
{
    TrackedObject* obj = new TrackedObject(&log, "obj");
    obj->retain();
    obj->autorelease();
    obj->autorelease();
    // Handing over both references lowers nothing yet; the count falls 2, 1, 0 during the drain,
    // and the name is logged once.
    EXPECT_EQ(2u, obj->retainCount());
    EXPECT_EQ(2u, obj->pendingAutoreleases());

    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(std::vector<std::string>{"obj"}, log);
}

TEST_F(ObjectTest, RetainedObjectSurvivesDrain)
{
    TrackedObject* obj = new TrackedObject(&log, "obj");
    obj->autorelease();
    CCArray* keeper = new CCArray();
    // The array's own retain makes the count 2, so the drain leaves 1 for the array to give up.
    keeper->addObject(obj);

    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1u, obj->retainCount());
    EXPECT_EQ(0u, obj->pendingAutoreleases());

    keeper->release();
    EXPECT_EQ(std::vector<std::string>{"obj"}, log);
}

TEST_F(ObjectTest, PopDiscardsUpperPoolButKeepsBottomPool)
{
    CCPoolManager* manager = CCPoolManager::sharedPoolManager();
    manager->push();
    CCAutoreleasePool* bottom = manager->getCurReleasePool();
    manager->push();
    EXPECT_NE(bottom, manager->getCurReleasePool());

    (new TrackedObject(&log, "upper"))->autorelease();
    manager->pop();
    EXPECT_EQ(std::vector<std::string>{"upper"}, log);
    EXPECT_EQ(bottom, manager->getCurReleasePool());

    (new TrackedObject(&log, "bottom"))->autorelease();
    manager->pop();
    EXPECT_EQ((std::vector<std::string>{"upper", "bottom"}), log);
    // Popping the last pool empties it but leaves it current, unlike the upper pool, which is gone
    // after its pop.
    EXPECT_EQ(bottom, manager->getCurReleasePool());
}

TEST_F(ObjectTest, AutoreleaseWithoutPoolPushesBottomPool)
{
    (new TrackedObject(&log, "obj"))->autorelease();
    EXPECT_NE(nullptr, CCPoolManager::sharedPoolManager()->getCurReleasePool());
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(std::vector<std::string>{"obj"}, log);
}

TEST_F(ObjectTest, DeletingPendingObjectLeavesNoPoolEntries)
{
    CCPoolManager* manager = CCPoolManager::sharedPoolManager();
    TrackedObject* twice = new TrackedObject(&log, "twice");
    twice->retain();
    twice->autorelease();
    twice->autorelease();
    TrackedObject* other = new TrackedObject(&log, "other");
    other->autorelease();

    // Both references are owed to the pool at this point, so two entries must vanish with the
    // object.
    delete twice;
    // The drain must not touch the deleted object (AddressSanitizer would
    // report it) and must still release the other entry.
    manager->pop();
    EXPECT_EQ((std::vector<std::string>{"twice", "other"}), log);
}

TEST_F(ObjectTest, DeletingObjectPendingInLowerPoolCleansThatPool)
{
    CCPoolManager* manager = CCPoolManager::sharedPoolManager();
    TrackedObject* lower = new TrackedObject(&log, "lower");
    lower->autorelease();
    // The new empty pool hides the one holding the entry, so looking only in the current pool
    // would miss it.
    manager->push();

    delete lower;
    EXPECT_EQ(std::vector<std::string>{"lower"}, log);
    manager->pop();
    manager->pop();
    EXPECT_EQ(std::vector<std::string>{"lower"}, log);
}

TEST_F(ObjectTest, PurgeDrainsEveryPool)
{
    CCPoolManager* manager = CCPoolManager::sharedPoolManager();
    (new TrackedObject(&log, "bottom"))->autorelease();
    manager->push();
    (new TrackedObject(&log, "upper"))->autorelease();

    CCPoolManager::purgePoolManager();
    // Pools drain from the bottom up, although entries within one pool go newest first.
    EXPECT_EQ((std::vector<std::string>{"bottom", "upper"}), log);
}

TEST_F(ObjectTest, CopyOfClassWithoutCopyProtocolIsNull)
{
    CCObject* obj = new CCObject();
    EXPECT_EQ(nullptr, obj->copy());
    EXPECT_TRUE(obj->isEqual(obj));
    CCObject* other = new CCObject();
    EXPECT_FALSE(obj->isEqual(other));
    other->release();
    obj->release();
}

} // namespace
