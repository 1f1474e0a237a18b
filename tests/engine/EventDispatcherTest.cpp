// The event dispatcher: receivers asked in priority order until one handles
// an event, flags fixed at registration, the queue replayed between frames
// and its limit.

#include <gtest/gtest.h>

#include <QEvent>

#include <functional>
#include <string>
#include <vector>

#include "cocoa/CCObject.h"
#include "platform/linux/CCEventDispatcher.h"

using namespace cocos2d;

namespace {

using Log = std::vector<std::string>;

// A mouse and keyboard receiver that logs "name:method" and answers with
// its `handles` flag.
class Receiver : public CCObject, public CCMouseEventDelegate, public CCKeyboardEventDelegate
{
public:
    // The two masks are handed back unchanged by the query methods below, so a test decides what
    // the receiver declares independently of the callbacks it overrides.
    Receiver(std::string name, Log* log, unsigned int mouseMethods, unsigned int keyMethods, bool handles = false)
        : handles(handles)
        , m_name(std::move(name))
        , m_log(log)
        , m_mouse(mouseMethods)
        , m_keys(keyMethods)
    {
    }

    unsigned int mouseEventMethods() const override { return m_mouse; }
    unsigned int keyboardEventMethods() const override { return m_keys; }

    bool ccMouseMoved(QEvent*) override { return note("moved"); }
    bool ccRightMouseDown(QEvent*) override { return note("rightDown"); }
    bool ccScrollWheel(QEvent*) override { return note("wheel"); }
    bool ccKeyDown(QEvent*) override { return note("keyDown"); }
    bool ccKeyUp(QEvent*) override { return note("keyUp"); }

    // Called from inside a receiver method.
    std::function<void()> onCall;
    bool handles;

private:
    // Shared body of the callbacks. The entry is logged before onCall runs, so whatever onCall
    // triggers is logged after it, and handles is read last, so onCall could still change the
    // answer.
    bool note(const char* method)
    {
        m_log->push_back(m_name + ":" + method);
        if (onCall) onCall();
        return handles;
    }

    std::string m_name;
    // Points to the fixture's log, so a receiver must not stay registered after its test has
    // ended.
    Log* m_log;
    unsigned int m_mouse;
    unsigned int m_keys;
};

class EventDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher = CCEventDispatcher::sharedDispatcher();
        dispatcher->setDispatchEvents(true);
        // The dispatcher is shared by all tests. Replaying here empties anything left in its
        // queue, so the counts start from zero.
        dispatcher->dispatchQueuedEvents();
    }

    void TearDown() override
    {
        // The receivers are unregistered before the queue is replayed, so leftover events find
        // nobody to call. Dispatching is switched back on because one test turns it off. The
        // fixture's own references go last, after the dispatcher has let go of its retains.
        dispatcher->removeAllMouseDelegates();
        dispatcher->removeAllKeyboardDelegates();
        dispatcher->removeAllTouchDelegates();
        dispatcher->dispatchQueuedEvents();
        dispatcher->setDispatchEvents(true);
        for (Receiver* r : receivers) r->release();
    }

    Receiver* receiver(const char* name, unsigned int mouse, unsigned int keys = 0, bool handles = false)
    {
        // The new object's initial reference belongs to this vector and is given up in TearDown;
        // callers only borrow the pointer and must not release it.
        receivers.push_back(new Receiver(name, &log, mouse, keys, handles));
        return receivers.back();
    }

    CCEventDispatcher* dispatcher = nullptr;
    std::vector<Receiver*> receivers;
    Log log;
    // One event serves for mouse and key calls alike, because the dispatcher method that is called
    // selects the callback, not the type of the event.
    QEvent event{QEvent::MouseMove};
};

TEST_F(EventDispatcherTest, ReceiversAreAskedByPriorityUntilOneHandles)
{
    Receiver* late = receiver("late", kCCImplementsMouseMoved);
    Receiver* first = receiver("first", kCCImplementsMouseMoved, 0, true);
    Receiver* same1 = receiver("same1", kCCImplementsRightMouseDown);
    Receiver* same2 = receiver("same2", kCCImplementsRightMouseDown);
    // Registered in the opposite order to their priorities, so the result shows that the lower
    // number is asked first, whatever the order of registration.
    dispatcher->addMouseDelegate(late, 10);
    dispatcher->addMouseDelegate(first, 0);
    dispatcher->addMouseDelegate(same1, 5);
    dispatcher->addMouseDelegate(same2, 5);

    dispatcher->mouseMoved(&event);
    // The receiver with priority 0 answers that it handled the event, so the walk stops before
    // reaching the one with priority 10.
    EXPECT_EQ((Log{"first:moved"}), log);

    log.clear();
    first->handles = false;
    dispatcher->mouseMoved(&event);
    EXPECT_EQ((Log{"first:moved", "late:moved"}), log);

    // Equal priorities keep their order of registration.
    log.clear();
    dispatcher->rightMouseDown(&event);
    EXPECT_EQ((Log{"same1:rightDown", "same2:rightDown"}), log);

    // Registration retains engine objects, removal lets go.
    EXPECT_EQ(2u, late->retainCount());
    // The count of two is the fixture's reference plus the one taken at registration, so removal
    // must bring it back to one.
    dispatcher->removeMouseDelegate(late);
    EXPECT_EQ(1u, late->retainCount());
    dispatcher->removeMouseDelegate(late); // not registered: nothing
    EXPECT_EQ(1u, late->retainCount());
}

TEST_F(EventDispatcherTest, OnlyTheMethodsDeclaredAtRegistrationAreUsed)
{
    Receiver* keys = receiver("keys", 0, kCCImplementsKeyDown);
    dispatcher->addKeyboardDelegate(keys, 0);
    // The receiver does override ccKeyUp, so an entry would appear in the log if the declared mask
    // were ignored.
    dispatcher->keyUp(&event);
    dispatcher->keyDown(&event);
    dispatcher->flagsChanged(&event);
    // Mouse events do not reach a keyboard-only registration.
    dispatcher->scrollWheel(&event);
    EXPECT_EQ((Log{"keys:keyDown"}), log);
}

TEST_F(EventDispatcherTest, AReceiverMayRemoveItselfOrOthersDuringTheWalk)
{
    Receiver* a = receiver("a", kCCImplementsMouseMoved);
    Receiver* b = receiver("b", kCCImplementsMouseMoved);
    Receiver* c = receiver("c", kCCImplementsMouseMoved);
    dispatcher->addMouseDelegate(a, 0);
    dispatcher->addMouseDelegate(b, 1);
    dispatcher->addMouseDelegate(c, 2);
    // Runs inside a's own callback, while the dispatcher is still walking the list: a is the
    // current entry and b the next one.
    a->onCall = [&] {
        dispatcher->removeMouseDelegate(a);
        dispatcher->removeMouseDelegate(b);
    };

    dispatcher->mouseMoved(&event);
    // A removal counts at once for receivers not yet asked: b is passed over, and the walk still
    // goes on to c.
    EXPECT_EQ((Log{"a:moved", "c:moved"}), log);
    // The registry's retains are let go once the walk is over.
    EXPECT_EQ(1u, a->retainCount());
    EXPECT_EQ(1u, b->retainCount());

    log.clear();
    dispatcher->mouseMoved(&event);
    EXPECT_EQ((Log{"c:moved"}), log);
}

TEST_F(EventDispatcherTest, QueuedEventsReplayInArrivalOrderThroughTheirMethods)
{
    // The same object is registered once for mouse and once for key events, so one log shows the
    // order across both kinds.
    Receiver* r = receiver("r", kCCImplementsRightMouseDown | kCCImplementsScrollWheel, kCCImplementsKeyDown);
    dispatcher->addMouseDelegate(r, 0);
    dispatcher->addKeyboardDelegate(r, 0);

    QEvent wheel(QEvent::Wheel);
    QEvent key(QEvent::KeyPress);
    QEvent press(QEvent::MouseButtonPress);
    // Each event is queued together with the dispatcher method that will deliver it. Queueing
    // calls no receiver, which the empty log below confirms.
    EXPECT_TRUE(dispatcher->queueEvent(&wheel, &CCEventDispatcher::scrollWheel));
    EXPECT_TRUE(dispatcher->queueEvent(&key, &CCEventDispatcher::keyDown));
    EXPECT_TRUE(dispatcher->queueEvent(&press, &CCEventDispatcher::rightMouseDown));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(3, dispatcher->queuedEventCount());

    // An event queued by a receiver during the replay comes in the same pass.
    bool requeued = false;
    // The flag limits this to one extra event. Without it every callback would queue another one,
    // and since the replay also takes events added on the way, it would never end.
    r->onCall = [&] {
        if (!requeued) {
            requeued = true;
            dispatcher->queueEvent(&wheel, &CCEventDispatcher::scrollWheel);
        }
    };
    dispatcher->dispatchQueuedEvents();
    // The extra wheel event is queued during the first callback, behind the key and press events
    // already waiting, so it comes out last.
    EXPECT_EQ((Log{"r:wheel", "r:keyDown", "r:rightDown", "r:wheel"}), log);
    EXPECT_EQ(0, dispatcher->queuedEventCount());
}

TEST_F(EventDispatcherTest, ReplayWithDispatchOffConsumesTheQueueSilently)
{
    Receiver* r = receiver("r", kCCImplementsMouseMoved);
    dispatcher->addMouseDelegate(r, 0);
    dispatcher->queueEvent(&event, &CCEventDispatcher::mouseMoved);
    // Switched off only after the event is in the queue, so this covers the replay and not the
    // queueing.
    dispatcher->setDispatchEvents(false);
    dispatcher->dispatchQueuedEvents();
    // The event is dropped rather than kept for later: the queue is empty although no receiver was
    // called.
    EXPECT_EQ(0, dispatcher->queuedEventCount());
    EXPECT_TRUE(log.empty());
}

TEST_F(EventDispatcherTest, AFullQueueRefusesTheNextEventAndKeepsTheWaitingOnes)
{
    Receiver* r = receiver("r", kCCImplementsMouseMoved | kCCImplementsScrollWheel);
    dispatcher->addMouseDelegate(r, 0);
    for (int i = 0; i < CCEventDispatcher::kQueueEventMax; ++i) {
        // The assertion ends the test at the first refusal, since the checks below only make sense
        // with a completely full queue.
        ASSERT_TRUE(dispatcher->queueEvent(&event, &CCEventDispatcher::mouseMoved));
    }

    // Capturing starts after the queue is filled, so the text compared below is only what the
    // refused call prints.
    testing::internal::CaptureStdout();
    QEvent extra(QEvent::Wheel);
    EXPECT_FALSE(dispatcher->queueEvent(&extra, &CCEventDispatcher::scrollWheel));
    EXPECT_EQ("Cocos2d: CCEventDispatcher: recompile. Increment QUEUE_EVENT_MAX value\n",
              testing::internal::GetCapturedStdout());
    // The literal ties the test to the present limit; changing kQueueEventMax means changing this
    // number and the one below.
    EXPECT_EQ(128, dispatcher->queuedEventCount());

    dispatcher->dispatchQueuedEvents();
    EXPECT_EQ(128u, log.size());
    // The receiver also declares the scroll wheel, so the refused event would have been logged had
    // it been added or taken the place of a waiting one.
    EXPECT_EQ("r:moved", log.back());
}

}  // namespace
