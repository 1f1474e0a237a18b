/*
 * Tests how engine objects, timers, asserts and the notification center reach an installed script
 * engine. A recording fake appends a string for the calls under test to a log vector that belongs
 * to the fixture, and tests compare the whole log, in order, with what they expect. The manager is
 * a singleton that owns the installed engine, so the fixture purges it after each test to keep an
 * engine from reaching the next one. Script entries come autoreleased, and a test pops the pool
 * where it needs them destroyed at a known point.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CCScheduler.h"
#include "TrackedObject.h"
#include "script_support/CCScriptSupport.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

// A script engine that records the calls the engine makes.
class FakeScriptEngine : public CCScriptEngineProtocol
{
public:
    FakeScriptEngine(std::vector<std::string>* log, ccScriptType type = kScriptTypeLua)
        : m_log(log)
        , m_type(type)
    {
    }
    // Writes through m_log, so the vector must still exist when the manager deletes the engine.
    // The ownership test counts these entries.
    ~FakeScriptEngine() override { m_log->push_back("deleted"); }

    ccScriptType getScriptType() override { return m_type; }
    // The object is not recorded, so a test can tell only how many removals arrived.
    void removeScriptObjectByCCObject(CCObject*) override { m_log->push_back("removeObject"); }
    void removeScriptHandler(int nHandler) override { m_log->push_back("removeHandler " + std::to_string(nHandler)); }
    int executeNodeEvent(CCNode*, int) override { return 0; }
    int executeNotificationEvent(CCNotificationCenter*, const char* name) override
    {
        m_log->push_back(std::string("notification ") + name);
        return 0;
    }
    int executeCallFuncActionEvent(CCCallFunc*, CCObject*) override { return 0; }
    int executeSchedule(int nHandler, float dt, CCNode*) override
    {
        // std::to_string prints a float with six decimals, so a dt of 1.0f is logged as
        // "1.000000".
        m_log->push_back("schedule " + std::to_string(nHandler) + " " + std::to_string(dt));
        return 0;
    }
    int executeLayerTouchesEvent(CCLayer*, int, CCSet*) override { return 0; }
    int executeLayerTouchEvent(CCLayer*, int, CCTouch*) override { return 0; }
    int executeLayerKeypadEvent(CCLayer*, int) override { return 0; }
    int executeAccelerometerEvent(CCLayer*, CCAcceleration*) override { return 0; }
    // Records the message but not the condition, so each assert in a test needs its own text.
    bool handleAssert(bool, const char* msg) override
    {
        m_log->push_back(std::string("assert ") + msg);
        return true;
    }

private:
    std::vector<std::string>* m_log;
    ccScriptType m_type;
};

// The logs outlive every engine a test installs.
class ScriptSupportTest : public EngineObjectTest
{
protected:
    // The pool goes first, while an engine may still be installed to hear that entries are
    // destroyed. Purging the manager then deletes the engine, which logs once more; log2 is a
    // member and is destroyed only after this method.
    void TearDown() override
    {
        CCPoolManager::purgePoolManager();
        CCScriptEngineManager::purgeSharedManager();
        EngineObjectTest::TearDown();
    }

    // Second log, for tests that install two engines and must tell their calls apart.
    std::vector<std::string> log2;
};

TEST_F(ScriptSupportTest, ManagerOwnsTheInstalledEngine)
{
    std::vector<std::string>& log1 = log;
    CCScriptEngineManager* manager = CCScriptEngineManager::sharedManager();
    EXPECT_EQ(nullptr, manager->getScriptEngine());

    FakeScriptEngine* e1 = new FakeScriptEngine(&log1);
    FakeScriptEngine* e2 = new FakeScriptEngine(&log2);
    manager->setScriptEngine(e1);
    manager->setScriptEngine(e1); // installing it again keeps it
    EXPECT_TRUE(log1.empty());
    // Replacing e1 deletes it at once. The single "deleted" in log1 also shows that installing e1
    // twice did not delete it twice.
    manager->setScriptEngine(e2);
    EXPECT_EQ(std::vector<std::string>{"deleted"}, log1);
    EXPECT_EQ(e2, manager->getScriptEngine());

    // Purging the manager deletes e2 with it; the next sharedManager call makes a new manager that
    // has no engine.
    CCScriptEngineManager::purgeSharedManager();
    EXPECT_EQ(std::vector<std::string>{"deleted"}, log2);
    EXPECT_EQ(nullptr, CCScriptEngineManager::sharedManager()->getScriptEngine());
}

TEST_F(ScriptSupportTest, ManagerIsMadeOnceWhicheverThreadAsksFirst)
{
    // The texture loader's thread releases objects, which ask the manager
    // whether an engine is installed, while the main thread may ask too.
    for (int round = 0; round < 20; ++round) {
        // Without this purge only the first round would race to create the manager; later rounds
        // would just read it.
        CCScriptEngineManager::purgeSharedManager();
        std::atomic<bool> go{false};
        std::vector<CCScriptEngineManager*> seen(4, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i) {
            threads.emplace_back([&, i] {
                // The threads spin until all are started, so their first calls overlap. Otherwise
                // an early thread could finish before the next one exists.
                while (!go.load()) {
                }
                // Each thread writes its own element of a vector that is never resized, so no lock
                // is needed. The index is captured by value because the loop variable moves on.
                seen[i] = CCScriptEngineManager::sharedManager();
            });
        }
        go = true;
        // The joins must come before seen is read; they make the threads' writes visible here.
        for (std::thread& t : threads) t.join();
        for (CCScriptEngineManager* m : seen) EXPECT_EQ(seen[0], m);
        EXPECT_EQ(seen[0], CCScriptEngineManager::sharedManager());
    }
}

TEST_F(ScriptSupportTest, EntryIdsCountAcrossKinds)
{
    CCScriptHandlerEntry* a = CCScriptHandlerEntry::create(11);
    CCSchedulerScriptHandlerEntry* b = CCSchedulerScriptHandlerEntry::create(12, 0.5f, true);
    CCTouchScriptHandlerEntry* c = CCTouchScriptHandlerEntry::create(13, true, -4, true);
    // Ids are compared with one another, not with fixed numbers, so the test holds whatever ids
    // were handed out before.
    EXPECT_EQ(a->getEntryId() + 1, b->getEntryId());
    EXPECT_EQ(b->getEntryId() + 1, c->getEntryId());
    EXPECT_EQ(11, a->getHandler());

    EXPECT_TRUE(b->isPaused());
    EXPECT_FALSE(b->isMarkedForDeletion());
    ASSERT_NE(nullptr, b->getTimer());
    EXPECT_EQ(0.5f, b->getTimer()->getInterval());
    EXPECT_EQ(12, b->getTimer()->getScriptHandler());

    EXPECT_TRUE(c->isMultiTouches());
    EXPECT_EQ(-4, c->getPriority());
    EXPECT_TRUE(c->getSwallowsTouches());
}

TEST_F(ScriptSupportTest, DestroyingEntriesTellsTheEngineOnce)
{
    CCScriptHandlerEntry::create(1); // freed with no engine installed
    CCPoolManager::sharedPoolManager()->pop();

    CCScriptEngineManager::sharedManager()->setScriptEngine(new FakeScriptEngine(&log));
    // The entry and its timer both carry handler 7, yet popping the pool must log its removal
    // once, not twice.
    CCSchedulerScriptHandlerEntry::create(7, 1.0f, false);
    CCPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(std::vector<std::string>{"removeHandler 7"}, log);
}

TEST_F(ScriptSupportTest, ScriptTimerCallsHandlerEveryInterval)
{
    CCScriptEngineManager::sharedManager()->setScriptEngine(new FakeScriptEngine(&log));
    CCTimer* timer = CCTimer::timerWithScriptHandler(9, 1.0f);
    // Six ticks of 0.5: the first counts nothing, the other five add up to 2.5 seconds. The
    // handler fires on the third and fifth tick, each time with a dt of 1, and half a second is
    // left over.
    for (int i = 0; i < 6; i++)
    {
        timer->update(0.5f); // the first tick only starts the clock
    }
    EXPECT_EQ((std::vector<std::string>{"schedule 9 1.000000", "schedule 9 1.000000"}), log);
}

TEST_F(ScriptSupportTest, AssertsReachEngineOnlyWhenFalse)
{
    cc_assert_script_compatible(false, "no engine");
    CCScriptEngineManager::sharedManager()->setScriptEngine(new FakeScriptEngine(&log));
    cc_assert_script_compatible(true, "holds");
    cc_assert_script_compatible(false, "broken");
    EXPECT_EQ(std::vector<std::string>{"assert broken"}, log);
}

TEST_F(ScriptSupportTest, ObjectDestructionReachesJavascriptEnginesOrTwins)
{
    std::vector<std::string>& luaLog = log;
    std::vector<std::string>& jsLog = log2;
    CCScriptEngineManager* manager = CCScriptEngineManager::sharedManager();
    manager->setScriptEngine(new FakeScriptEngine(&luaLog, kScriptTypeLua));
    (new CCObject())->release();
    // A non-zero m_nLuaID marks an object with a Lua twin. The plain object above leaves no entry,
    // so the one "removeObject" comes from this object.
    CCObject* twin = new CCObject();
    twin->m_nLuaID = 3;
    twin->release();
    EXPECT_EQ(std::vector<std::string>{"removeObject"}, luaLog);

    // Installing the second engine deletes the first, which adds "deleted" to luaLog; that is why
    // luaLog is checked before this line.
    manager->setScriptEngine(new FakeScriptEngine(&jsLog, kScriptTypeJavascript));
    (new CCObject())->release();
    EXPECT_EQ(std::vector<std::string>{"removeObject"}, jsLog);
}

TEST_F(ScriptSupportTest, NotificationCenterScriptObserver)
{
    CCScriptEngineManager::sharedManager()->setScriptEngine(new FakeScriptEngine(&log));
    CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
    center->postNotification("before");
    center->registerScriptObserver(4);
    center->postNotification("after");
    center->registerScriptObserver(5); // replaces and unregisters 4
    // Purging the center unregisters handler 5, and the log shows it only because the engine is
    // still installed. "before" is missing from the log because no observer was registered yet.
    CCNotificationCenter::purgeNotificationCenter();
    EXPECT_EQ((std::vector<std::string>{"notification after", "removeHandler 4", "removeHandler 5"}), log);
}

} // namespace
