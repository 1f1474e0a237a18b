// Callbacks that re-enter the engine while it walks its own lists: a touch
// cancelled from inside its began (a handler opening a modal dialog loses
// the focus), registrations changed by a nested dispatch, a priority change
// in the middle of a dispatch, a node that removes itself while drawn.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "InputRecorders.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

using namespace cocos2d;
using velmora::test::KeyRecorder;
using velmora::test::Log;
using velmora::test::Recorder;

namespace {

// A node that takes itself out of its parent while it draws and notes
// whether it was destroyed before its draw had returned.
class SelfRemovingNode : public CCNode
{
public:
    // Both flags belong to the test and are written through these pointers, so they must outlive
    // the node.
    SelfRemovingNode(bool* destroyed, bool* destroyedWhileDrawing)
        : m_destroyed(destroyed)
        , m_destroyedWhileDrawing(destroyedWhileDrawing)
    {
    }
    // Copies the drawing flag as it stands: true if the last reference went inside
    // removeFromParentAndCleanup, false if the node outlived its own draw.
    ~SelfRemovingNode() override
    {
        *m_destroyed = true;
        *m_destroyedWhileDrawing = s_drawing;
    }
    void draw() override
    {
        s_drawing = true;
        removeFromParentAndCleanup(true);
        s_drawing = false;
    }

private:
    // Static, because draw writes it once more after the removal, when the object itself might
    // already be gone.
    static bool s_drawing;
    bool* m_destroyed;
    bool* m_destroyedWhileDrawing;
};
bool SelfRemovingNode::s_drawing = false;

// One dispatcher and one touch with id 0, alone in its set. Each case builds its own, so no
// handler or claim carries over to the next.
struct TouchWorld
{
    TouchWorld()
    {
        dispatcher->init();
        touch->setTouchInfo(0, 0, 0);
        set->addObject(touch);
    }
    ~TouchWorld()
    {
        set->release();
        touch->release();
        dispatcher->release();
    }
    // Counts the touches d holds at the moment. -1 means that d has no targeted handler, which
    // keeps "not registered" apart from 0, "registered but holding nothing".
    int claimedBy(CCTouchDelegate* d)
    {
        CCTargetedTouchHandler* h = dynamic_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(d));
        return h ? static_cast<int>(h->getClaimedTouches()->count()) : -1;
    }

    CCTouchDispatcher* dispatcher = new CCTouchDispatcher();
    CCTouch* touch = new CCTouch();
    CCSet* set = new CCSet();
    Log log;
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores only.
struct ReentrancyCase
{
    const char* name;
    std::function<void()> run;
};

// How test listings show a case.
void PrintTo(const ReentrancyCase& c, std::ostream* os)
{
    *os << c.name;
}

const ReentrancyCase kCases[] = {
    {"CancelNestedInBeganLeavesTheTouchUnclaimed",
     [] {
         TouchWorld w;
         Recorder* a = new Recorder(&w.log, "A");
         Recorder* b = new Recorder(&w.log, "B");
         Recorder* s = new Recorder(&w.log, "S");
         // A runs before B, as the lower priority goes first. A does not swallow, so B would be
         // offered the touch too if it were still alive; only the cancel can explain a missing "B
         // began".
         w.dispatcher->addTargetedDelegate(a, 0, false);
         w.dispatcher->addTargetedDelegate(b, 1, true);
         w.dispatcher->addStandardDelegate(s, 0);
         // The focus goes while A handles the press: the view cancels it.
         a->hook = [&w] { w.dispatcher->touchesCancelled(w.set, nullptr); };
         // The cancel runs inside this call, before A's began has returned. The claim that began
         // would set up afterwards must therefore not be recorded, or A would hold a touch that
         // has already ended.
         w.dispatcher->touchesBegan(w.set, nullptr);

         // A is told at once; nobody after A sees the dead touch begin.
         EXPECT_EQ((Log{"A began 0", "S Cancelled 0", "A cancelled 0"}), w.log);
         EXPECT_EQ(0, w.claimedBy(a));
         EXPECT_EQ(0, w.claimedBy(b));
         // A late end reaches no targeted handler, only the standard one.
         w.log.clear();
         w.dispatcher->touchesEnded(w.set, nullptr);
         EXPECT_EQ((Log{"S Ended 0"}), w.log);
     }},
    {"RemovalsFromANestedDispatchWaitForTheOuterOne",
     [] {
         TouchWorld w;
         Recorder* a = new Recorder(&w.log, "A", false);
         Recorder* b = new Recorder(&w.log, "B", false);
         w.dispatcher->addTargetedDelegate(a, 0, true);
         w.dispatcher->addTargetedDelegate(b, 1, true);
         // A second touch with id 1 that nobody has claimed, so the nested move walks the handlers
         // without logging anything.
         CCTouch* other = new CCTouch();
         other->setTouchInfo(1, 0, 0);
         CCSet* otherSet = new CCSet();
         otherSet->addObject(other);
         // The nested move finishes while the outer began is still between A and B. If its end
         // carried out the pending removals, the outer walk would lose B from under it.
         a->hook = [&] {
             w.dispatcher->removeDelegate(a);
             w.dispatcher->removeDelegate(b);
             w.dispatcher->touchesMoved(otherSet, nullptr);
         };
         w.dispatcher->touchesBegan(w.set, nullptr);
         // B still begins although it was already removed, and both handlers are gone once the
         // outer call returns.
         EXPECT_EQ((Log{"A began 0", "B began 0"}), w.log);
         EXPECT_EQ(nullptr, w.dispatcher->findHandler(a));
         EXPECT_EQ(nullptr, w.dispatcher->findHandler(b));
         otherSet->release();
         other->release();
     }},
    {"PriorityChangeDuringADispatchServesEachHandlerOnce",
     [] {
         TouchWorld w;
         Recorder* a = new Recorder(&w.log, "A");
         Recorder* b = new Recorder(&w.log, "B");
         Recorder* c = new Recorder(&w.log, "C");
         w.dispatcher->addTargetedDelegate(a, 0, false);
         w.dispatcher->addTargetedDelegate(b, 1, false);
         w.dispatcher->addTargetedDelegate(c, 2, false);
         // Moves A from the front to the back, from A B C to B C A. Sorting at once would put C at
         // index 1, where the walk goes on, so B would be skipped and A served twice.
         a->hook = [&] { w.dispatcher->setPriority(10, a); };
         w.dispatcher->touchesBegan(w.set, nullptr);
         EXPECT_EQ((Log{"A began 0", "B began 0", "C began 0"}), w.log);
         // The new order holds from the next dispatch on.
         w.log.clear();
         w.dispatcher->touchesEnded(w.set, nullptr);
         EXPECT_EQ((Log{"B ended 0", "C ended 0", "A ended 0"}), w.log);
     }},
    {"KeypadRemovalFromANestedDispatchWaitsForTheOuterOne",
     [] {
         Log log;
         CCKeypadDispatcher* dispatcher = new CCKeypadDispatcher();
         KeyRecorder* k1 = new KeyRecorder(&log, "K1");
         KeyRecorder* k2 = new KeyRecorder(&log, "K2");
         dispatcher->addDelegate(k1);
         dispatcher->addDelegate(k2);
         // K2 is removed first and still gets the nested menu key and the outer back key, because
         // the removal waits until the outer dispatch is done.
         k1->onBack = [&] {
             dispatcher->removeDelegate(k2);
             dispatcher->dispatchKeypadMSG(kTypeMenuClicked);
         };
         dispatcher->dispatchKeypadMSG(kTypeBackClicked);
         EXPECT_EQ((Log{"K1 back", "K1 menu", "K2 menu", "K2 back"}), log);
         log.clear();
         dispatcher->dispatchKeypadMSG(kTypeBackClicked);
         EXPECT_EQ((Log{"K1 back"}), log);
         dispatcher->release();
     }},
    {"NodeRemovedByItsOwnDrawLivesUntilItsVisitEnds",
     [] {
         bool destroyed = false;
         bool destroyedWhileDrawing = false;
         CCNode* parent = CCNode::create();
         CCNode* before = CCNode::create();
         SelfRemovingNode* child = new SelfRemovingNode(&destroyed, &destroyedWhileDrawing);
         child->init();
         parent->addChild(before);
         parent->addChild(child);
         child->release(); // the parent holds the only reference
         // Taking the child out during its draw drops the parent's reference, so something in the
         // visit has to hold the node until draw returns. The pool is not drained before the
         // checks, so a node merely parked there would fail the first one.
         parent->visit();
         EXPECT_TRUE(destroyed);
         EXPECT_FALSE(destroyedWhileDrawing);
         // The sibling drawn before it is the one child left.
         EXPECT_EQ(1u, parent->getChildrenCount());
     }},
};

class Reentrancy : public ::testing::TestWithParam<ReentrancyCase>
{
protected:
    void SetUp() override { CCPoolManager::purgePoolManager(); }
    // The pool goes first, so that autoreleased nodes are destroyed while the director still
    // exists.
    void TearDown() override
    {
        CCPoolManager::purgePoolManager();
        CCDirector::sharedDirector()->release();
    }
};

TEST_P(Reentrancy, StaysConsistent)
{
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Engine, Reentrancy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReentrancyCase>& info) { return info.param.name; });

// Event numbers outside the known range are refused before a handler is reached. 4 is the first
// one past cancelled, and 0xFFFFFFFF would turn into -1 if it were treated as signed.
TEST(TouchEvents, NumbersPastCancelledDispatchNothing)
{
    CCPoolManager::purgePoolManager();
    TouchWorld w;
    Recorder* a = new Recorder(&w.log, "A");
    w.dispatcher->addTargetedDelegate(a, 0, true);
    EXPECT_FALSE(w.dispatcher->touches(w.set, nullptr, 4));
    EXPECT_FALSE(w.dispatcher->touches(w.set, nullptr, 0xFFFFFFFFu));
    EXPECT_EQ((Log{}), w.log);
    // A valid number reaches A through the same set, so the empty log above is not due to a
    // missing registration.
    EXPECT_TRUE(w.dispatcher->touches(w.set, nullptr, CCTOUCHBEGAN));
    EXPECT_EQ((Log{"A began 0"}), w.log);
    w.dispatcher->touchesCancelled(w.set, nullptr);
}

}  // namespace
