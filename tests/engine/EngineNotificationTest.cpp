/*
 * Exercises the shared notification centre by registering listeners, posting by name and sender,
 * and comparing what arrived. A post reaches a listener through the selector given at
 * registration; the callback stores the object it was handed and can then add or remove other
 * observers while the post is still running. The listeners live on the stack, so the tests remove
 * their registrations before returning. The fixture purges the centre after each test, so the next
 * one starts with no observers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackedObject.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

// Records what it receives; optionally removes another observer from inside
// its callback.
class Listener : public CCObject
{
public:
    // Several listeners can share one log, which then shows the order of delivery across them. The
    // log is not owned and must outlive the listener; with null only the received vector is
    // filled.
    explicit Listener(std::string name, std::vector<std::string>* log = nullptr)
        : m_name(std::move(name))
        , m_log(log)
    {
    }

    void onNote(CCObject* obj)
    {
        // The delivery is recorded before any registration is changed, so the entry does not
        // depend on what the removal or addition below does.
        received.push_back(obj);
        if (m_log)
        {
            m_log->push_back(m_name);
        }
        if (removeOnCall)
        {
            CCNotificationCenter::sharedNotificationCenter()->removeObserver(removeOnCall, "note");
        }
        if (addOnCall)
        {
            CCNotificationCenter::sharedNotificationCenter()->addObserver(
                addOnCall, callfuncO_selector(Listener::onNote), "note", nullptr);
        }
    }
    // Keeps its own vector, so a test can tell which of the two selectors was called.
    void onOther(CCObject* obj) { others.push_back(obj); }

    std::vector<CCObject*> received;
    std::vector<CCObject*> others;
    Listener* removeOnCall = nullptr;
    Listener* addOnCall = nullptr;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class CCNotificationCenterTest : public EngineObjectTest
{
protected:
    void SetUp() override
    {
        EngineObjectTest::SetUp();
        center = CCNotificationCenter::sharedNotificationCenter();
    }
    void TearDown() override
    {
        // Discards the shared instance, so the pointer fetched in SetUp is good for one test only.
        CCNotificationCenter::purgeNotificationCenter();
        EngineObjectTest::TearDown();
    }

    CCNotificationCenter* center = nullptr;
};

TEST_F(CCNotificationCenterTest, SecondRegistrationOfTargetAndNameIsIgnored)
{
    Listener l("l");
    CCObject sender;
    center->addObserver(&l, callfuncO_selector(Listener::onNote), "note", nullptr);
    // Differs from the first registration in both selector and sender, yet is refused, because
    // target and name alone identify a registration. The post below matches this sender too, so an
    // accepted second entry would show up in others.
    center->addObserver(&l, callfuncO_selector(Listener::onOther), "note", &sender);
    center->postNotification("note", &sender);
    EXPECT_EQ(1u, l.received.size());
    EXPECT_TRUE(l.others.empty());
    center->removeAllObservers(&l);
}

TEST_F(CCNotificationCenterTest, NamesAreDeliveredSeparately)
{
    Listener l("l");
    center->addObserver(&l, callfuncO_selector(Listener::onNote), "note", nullptr);
    center->addObserver(&l, callfuncO_selector(Listener::onOther), "other", nullptr);
    center->postNotification("other");
    EXPECT_TRUE(l.received.empty());
    EXPECT_EQ(1u, l.others.size());
    center->postNotification("nobody listens");

    // The return value is the number of registrations removed: first two, one for each name, then
    // zero once nothing is left.
    EXPECT_EQ(2, center->removeAllObservers(&l));
    EXPECT_EQ(0, center->removeAllObservers(&l));
    center->postNotification("note");
    EXPECT_TRUE(l.received.empty());
}

TEST_F(CCNotificationCenterTest, SenderFilter)
{
    CCObject s, t;
    Listener filtered("filtered"), open("open");
    center->addObserver(&filtered, callfuncO_selector(Listener::onNote), "note", &s);
    center->addObserver(&open, callfuncO_selector(Listener::onNote), "note", nullptr);

    struct Case
    {
        CCObject* posted;
        CCObject* filteredGets; // null: not delivered
    };
    // The third row is the subtle one: a post without a sender passes the filter, and the filtered
    // listener is handed the sender it registered with, &s, rather than null. The open listener
    // receives exactly what was posted, null included.
    const Case cases[] = {{&s, &s}, {&t, nullptr}, {nullptr, &s}};
    for (const Case& c : cases)
    {
        filtered.received.clear();
        open.received.clear();
        center->postNotification("note", c.posted);
        if (c.filteredGets)
        {
            EXPECT_EQ(std::vector<CCObject*>{c.filteredGets}, filtered.received);
        }
        else
        {
            EXPECT_TRUE(filtered.received.empty());
        }
        EXPECT_EQ(std::vector<CCObject*>{c.posted}, open.received);
    }
    center->removeObserver(&filtered, "note");
    center->removeObserver(&open, "note");
}

TEST_F(CCNotificationCenterTest, ChangesDuringPostTakeEffectNextPost)
{
    std::vector<std::string> log;
    Listener first("first", &log), second("second", &log), late("late", &log);
    // While handling the first post, first removes second, which is still waiting for its turn,
    // and registers late.
    first.removeOnCall = &second;
    first.addOnCall = &late;
    center->addObserver(&first, callfuncO_selector(Listener::onNote), "note", nullptr);
    center->addObserver(&second, callfuncO_selector(Listener::onNote), "note", nullptr);

    center->postNotification("note");
    // The post works through the observers as they stood when it began, so second is still called
    // and late is not.
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), log);

    log.clear();
    first.addOnCall = nullptr;
    // removeOnCall is still set, so this post also removes an observer that is already gone, which
    // changes nothing.
    center->postNotification("note");
    EXPECT_EQ((std::vector<std::string>{"first", "late"}), log);
    center->removeAllObservers(&first);
    center->removeAllObservers(&late);
}

TEST_F(CCNotificationCenterTest, NullTargetIsSkipped)
{
    // There is no expectation here: the test passes if registering, posting and removing all
    // return normally with a null target.
    center->addObserver(nullptr, callfuncO_selector(Listener::onNote), "note", nullptr);
    center->postNotification("note");
    center->removeObserver(nullptr, "note");
}

TEST_F(CCNotificationCenterTest, NullNamesAreRefusedEverywhere)
{
    Listener named("named", &log);
    Listener unnamed("unnamed", &log);
    center->addObserver(&named, callfuncO_selector(Listener::onNote), "note", nullptr);
    center->addObserver(&unnamed, callfuncO_selector(Listener::onNote), nullptr, nullptr);
    center->postNotification(nullptr);
    center->postNotification(nullptr, &named);
    // Removal with a null name must not act as a wildcard; if it did, the count of 1 expected for
    // named below would be 0.
    center->removeObserver(&named, nullptr);
    EXPECT_TRUE(log.empty());
    // Nothing was registered without a name; the named one is untouched.
    EXPECT_EQ(1, center->removeAllObservers(&named));
    EXPECT_EQ(0, center->removeAllObservers(&unnamed));
}

} // namespace
