// Keypad dispatch: delegates in registration order, one call per handler,
// changes during a dispatch applied afterwards (removals first).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InputRecorders.h"
#include "cocoa/CCAutoreleasePool.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"

using namespace cocos2d;
using velmora::test::KeyRecorder;
using velmora::test::Log;

namespace {

class KeypadDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override { CCPoolManager::purgePoolManager(); }
    // Releasing the dispatcher frees its handlers and their hold on the delegates. The purge
    // afterwards drops what the pool still keeps.
    void TearDown() override
    {
        dispatcher->release();
        CCPoolManager::purgePoolManager();
    }

    CCKeypadDispatcher* dispatcher = new CCKeypadDispatcher();
    Log log;
};

TEST_F(KeypadDispatcherTest, EveryHandlerIsCalledInRegistrationOrder)
{
    KeyRecorder* a = new KeyRecorder(&log, "a");
    KeyRecorder* b = new KeyRecorder(&log, "b");
    dispatcher->addDelegate(a);
    dispatcher->addDelegate(b);
    dispatcher->addDelegate(a); // a second handler
    dispatcher->addDelegate(nullptr);

    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClicked));
    EXPECT_EQ(log, (Log{"a back", "b back", "a back"}));

    log.clear();
    // Two handlers for "a" are registered. Removing the earlier one leaves the one added after
    // "b", so "b" now comes first.
    dispatcher->removeDelegate(a); // the first handler only
    dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
    // A message that is neither back nor menu reaches no callback and leaves the log as it is.
    dispatcher->dispatchKeypadMSG((ccKeypadMSGType)7);
    EXPECT_EQ(log, (Log{"b menu", "a menu"}));
}

TEST_F(KeypadDispatcherTest, ChangesDuringADispatchApplyAfterItRemovalsFirst)
{
    KeyRecorder* self = new KeyRecorder(&log, "self");
    KeyRecorder* after = new KeyRecorder(&log, "after");
    KeyRecorder* late = new KeyRecorder(&log, "late");
    dispatcher->addDelegate(self);
    dispatcher->addDelegate(after);

    // Runs inside the dispatch loop, where changing the handler list directly would disturb the
    // iteration. The changes are queued, so "after" is still called in this round and "late"
    // isn't.
    self->onBack = [&] {
        dispatcher->removeDelegate(self);
        // Added then removed in one dispatch: removals run first, so it
        // ends up registered.
        dispatcher->addDelegate(late);
        dispatcher->removeDelegate(late);
    };
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (Log{"self back", "after back"}));

    log.clear();
    dispatcher->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(log, (Log{"after back", "late back"}));
}

TEST_F(KeypadDispatcherTest, HandlerKeepsItsDelegateAlive)
{
    KeyRecorder* a = new KeyRecorder(&log, "a");
    // The test's own reference lets it read the count after the handler has let go. The count of 2
    // below is this one plus the handler's, the pool's share being gone after the purge.
    a->retain();
    CCPoolManager::purgePoolManager();
    dispatcher->addDelegate(a);
    CCPoolManager::purgePoolManager();
    EXPECT_EQ(a->retainCount(), 2u);
    dispatcher->removeDelegate(a);
    CCPoolManager::purgePoolManager();
    EXPECT_EQ(a->retainCount(), 1u);
    a->release();
}

} // namespace
