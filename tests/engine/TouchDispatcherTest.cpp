// Touch dispatch: targeted handlers claim and swallow single touches,
// standard handlers get what is left, both in priority order; registration
// changes made during a dispatch are applied when it ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "InputRecorders.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "kazmath/GL/matrix.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

using namespace cocos2d;
using velmora::test::Log;
using velmora::test::Recorder;

namespace {

// Touches of one set come in the set's own order; compare those logs as
// multisets.
Log sorted(Log log)
{
    // Works on a copy, so the caller's log keeps the order of the calls and can still be checked
    // for it.
    std::sort(log.begin(), log.end());
    return log;
}

// Drives a dispatcher of its own through send() and reads the result from the log shared by the
// recorders. In the log, "began" in lower case is a targeted call for one touch, "Began" with a
// capital a standard one. Pools are purged before and after each test, so no autoreleased object
// crosses over.
class TouchDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCPoolManager::purgePoolManager();
        dispatcher = new CCTouchDispatcher();
        dispatcher->init();
        touches = new CCSet();
    }

    void TearDown() override
    {
        touches->release();
        dispatcher->release();
        // These are the references from new in touch(). They are dropped after the set and the
        // dispatcher, so a touch outlives whatever still refers to it.
        for (CCTouch* t : made)
        {
            t->release();
        }
        CCPoolManager::purgePoolManager();
        CCDirector::sharedDirector()->release();
    }

    // Tests keep the returned pointer and send the same object again, because a claim made at
    // began has to be found again for moved and ended. The fixture owns the reference.
    CCTouch* touch(int id)
    {
        CCTouch* t = new CCTouch();
        t->setTouchInfo(id, 0, 0);
        made.push_back(t);
        return t;
    }

    // Dispatches one event for the given touches.
    void send(unsigned int event, std::initializer_list<CCTouch*> ts)
    {
        // The one set is reused for every event, so the touches of the previous event must go
        // first.
        touches->removeAllObjects();
        for (CCTouch* t : ts)
        {
            touches->addObject(t);
        }
        dispatcher->touches(touches, nullptr, event);
    }

    int priorityOf(CCTouchDelegate* d)
    {
        CCTouchHandler* h = dispatcher->findHandler(d);
        // -999 stands for "not registered"; no test here uses it as a priority.
        return h ? h->getPriority() : -999;
    }

    CCTouchDispatcher* dispatcher = nullptr;
    CCSet* touches = nullptr;
    std::vector<CCTouch*> made;
    Log log;
};

TEST_F(TouchDispatcherTest, SwallowedTouchReachesNeitherLaterTargetsNorStandardHandlers)
{
    Recorder* a = new Recorder(&log, "A");
    // A claims touch 1 alone. For other touches it is still asked and still logs "began", but the
    // touch goes on to the next handler.
    a->onlyId = 1;
    Recorder* b = new Recorder(&log, "B");
    Recorder* s = new Recorder(&log, "S");
    dispatcher->addTargetedDelegate(b, 0, false);
    // Added after B but with the lower number, so A is asked first: order follows priority, not
    // registration.
    dispatcher->addTargetedDelegate(a, -10, true);
    dispatcher->addStandardDelegate(s, 0);
    CCTouch* t1 = touch(1);
    CCTouch* t2 = touch(2);

    send(CCTOUCHBEGAN, {t1});
    EXPECT_EQ(log, (Log{"A began 1"}));

    // A second touch that A does not claim goes on to B, which claims
    // without swallowing, and then to S.
    log.clear();
    // P refuses every touch. Though registered as swallowing, it swallows nothing, since only a
    // claimed touch can be swallowed.
    Recorder* picky = new Recorder(&log, "P", false);
    dispatcher->addTargetedDelegate(picky, -20, true);
    send(CCTOUCHBEGAN, {t2});
    EXPECT_EQ(log, (Log{"P began 2", "A began 2", "B began 2", "S Began 2"}));

    log.clear();
    // P and A refused touch 2 at began, so they hear nothing more of it; each later phase goes
    // only to the targeted handlers that claimed the touch.
    send(CCTOUCHMOVED, {t1, t2});
    EXPECT_EQ(sorted(log), sorted({"A moved 1", "B moved 2", "S Moved 2"}));
    // The order of touches 1 and 2 within the set is open, but standard handlers run after the
    // targeted ones, so S is last either way.
    EXPECT_EQ(log.back(), "S Moved 2");

    log.clear();
    send(CCTOUCHENDED, {t1, t2});
    EXPECT_EQ(sorted(log), sorted({"A ended 1", "B ended 2", "S Ended 2"}));

    // Ended touches have left every claimed set.
    log.clear();
    // A still has its registration but no longer holds touch 1, so it neither hears of the move
    // nor swallows it.
    send(CCTOUCHMOVED, {t1});
    EXPECT_EQ(log, (Log{"S Moved 1"}));
}

TEST_F(TouchDispatcherTest, StandardHandlersGetTheUnswallowedRestOrNothing)
{
    Recorder* a = new Recorder(&log, "A");
    Recorder* s = new Recorder(&log, "S");
    // S is registered first with the same priority as A. Targeted handlers still come before
    // standard ones.
    dispatcher->addStandardDelegate(s, 0);
    dispatcher->addTargetedDelegate(a, 0, true);
    CCTouch* t1 = touch(1);
    CCTouch* t2 = touch(2);

    touches->addObject(t1);
    touches->addObject(t2);
    // Claim both: the standard handler is not called at all.
    dispatcher->touches(touches, nullptr, CCTOUCHBEGAN);
    EXPECT_EQ(sorted(log), (Log{"A began 1", "A began 2"}));
    // Swallowing must not take touches out of the caller's set, only out of what the standard
    // handlers are given.
    EXPECT_EQ(touches->count(), 2);

    log.clear();
    send(CCTOUCHCANCELLED, {t1});
    EXPECT_EQ(log, (Log{"A cancelled 1"}));
    log.clear();
    // The cancel ended A's claim on touch 1 and left the one on touch 2. A therefore takes 2 and S
    // gets the rest. No sorting is needed, since each handler gets one touch.
    send(CCTOUCHMOVED, {t1, t2});
    EXPECT_EQ(log, (Log{"A moved 2", "S Moved 1"}));
}

TEST_F(TouchDispatcherTest, OnlyTargetedHandlersLeaveTheIncomingSetUntouched)
{
    Recorder* a = new Recorder(&log, "A");
    dispatcher->addTargetedDelegate(a, 0, true);
    // With no standard handler there is no remainder to hand on, and the swallowed touches must
    // still be in the set afterwards.
    send(CCTOUCHBEGAN, {touch(1), touch(2)});
    EXPECT_EQ(touches->count(), 2);
}

TEST_F(TouchDispatcherTest, EqualPrioritiesServeTheNewestFirstAndTheFirstRegistrationStays)
{
    Recorder* l1 = new Recorder(&log, "L1");
    Recorder* l2 = new Recorder(&log, "L2");
    dispatcher->addStandardDelegate(l1, 0);
    dispatcher->addStandardDelegate(l2, 0);
    // Had this second registration counted, L1 would move to -5 and be called before L2.
    dispatcher->addStandardDelegate(l1, -5); // ignored

    send(CCTOUCHBEGAN, {touch(1)});
    EXPECT_EQ(log, (Log{"L2 Began 1", "L1 Began 1"}));
    EXPECT_EQ(priorityOf(l1), 0);
}

TEST_F(TouchDispatcherTest, SetPriorityResortsRegisteredDelegatesAndIgnoresOthers)
{
    Recorder* a = new Recorder(&log, "A", false);
    Recorder* b = new Recorder(&log, "B", false);
    Recorder* stranger = new Recorder(&log, "X", false);
    dispatcher->addTargetedDelegate(a, 1, false);
    dispatcher->addTargetedDelegate(b, 2, false);

    // A goes from 1 to 3 and so falls behind B at 2; the list has to be sorted again at once for
    // the next dispatch to show it.
    dispatcher->setPriority(3, a);
    // Setting a priority for an unknown delegate must not register it.
    dispatcher->setPriority(7, stranger);
    EXPECT_EQ(dispatcher->findHandler(stranger), nullptr);

    send(CCTOUCHBEGAN, {touch(1)});
    EXPECT_EQ(log, (Log{"B began 1", "A began 1"}));
}

TEST_F(TouchDispatcherTest, ChangesDuringADispatchWaitUntilItEnds)
{
    Recorder* a = new Recorder(&log, "A", false);
    Recorder* late = new Recorder(&log, "late", false);
    Recorder* gone = new Recorder(&log, "gone", false);
    dispatcher->addTargetedDelegate(a, 0, false);
    dispatcher->addTargetedDelegate(gone, 1, false);

    // The hook runs inside A's callback, while the dispatcher is walking its handlers. Changing
    // the list there would disturb the walk, so both requests have to be queued.
    a->hook = [&] {
        dispatcher->addTargetedDelegate(late, -1, false);
        dispatcher->removeDelegate(gone);
    };
    send(CCTOUCHBEGAN, {touch(1)});
    // The removal waited; the new handler saw nothing of this dispatch.
    EXPECT_EQ(log, (Log{"A began 1", "gone began 1"}));
    EXPECT_EQ(dispatcher->findHandler(gone), nullptr);

    log.clear();
    // The queued add has been applied by priority: -1 puts the new handler ahead of A at 0.
    send(CCTOUCHBEGAN, {touch(2)});
    EXPECT_EQ(log, (Log{"late began 2", "A began 2"}));

    // A remove-all asked for mid-dispatch runs after it.
    log.clear();
    a->hook = [&] { dispatcher->removeAllDelegates(); };
    send(CCTOUCHBEGAN, {touch(3)});
    EXPECT_EQ(log, (Log{"late began 3", "A began 3"}));
    EXPECT_EQ(dispatcher->findHandler(a), nullptr);
    EXPECT_EQ(dispatcher->findHandler(late), nullptr);
}

TEST_F(TouchDispatcherTest, OppositeRequestsInOneDispatchCancelEachOther)
{
    Recorder* trigger = new Recorder(&log, "T", false);
    Recorder* d = new Recorder(&log, "D", false);
    Recorder* fresh = new Recorder(&log, "F", false);
    dispatcher->addStandardDelegate(trigger, 0);
    dispatcher->addTargetedDelegate(d, 0, true);

    // What re-registering a layer with a new priority does mid-dispatch.
    trigger->hook = [&] {
        // D is registered, so the remove is queued and the add then cancels it; the 5 is lost with
        // it. F is not registered, so its add is queued and the remove cancels that.
        dispatcher->removeDelegate(d);
        dispatcher->addTargetedDelegate(d, 5, true);
        dispatcher->addTargetedDelegate(fresh, 0, true);
        dispatcher->removeDelegate(fresh);
    };
    send(CCTOUCHBEGAN, {touch(1)});
    // D keeps its old handler and with it priority 0, not the 5 asked for in the hook.
    EXPECT_EQ(priorityOf(d), 0);
    EXPECT_EQ(dispatcher->findHandler(fresh), nullptr);
}

TEST_F(TouchDispatcherTest, DispatchOffCallsNothingAndClaimsNothing)
{
    Recorder* a = new Recorder(&log, "A");
    dispatcher->addTargetedDelegate(a, 0, true);
    dispatcher->setDispatchEvents(false);
    CCTouch* t = touch(1);
    touches->addObject(t);
    // Calls touchesBegan, where the switch is tested, rather than touches(), which send() uses.
    dispatcher->touchesBegan(touches, nullptr);
    EXPECT_TRUE(log.empty());
    // The cast holds because this delegate was added as a targeted one; standard handlers have no
    // claimed set.
    EXPECT_FALSE(((CCTargetedTouchHandler*)dispatcher->findHandler(a))->getClaimedTouches()->containsObject(t));

    dispatcher->setDispatchEvents(true);
    dispatcher->touchesBegan(touches, nullptr);
    EXPECT_EQ(log, (Log{"A began 1"}));
}

TEST_F(TouchDispatcherTest, HandlersKeepTheirDelegatesAliveAndRefuseNonObjects)
{
    Recorder* a = new Recorder(&log, "A");
    // The test's own reference keeps the recorder alive while the pool is drained. Draining first
    // also means that no pending autorelease can change the count read next.
    a->retain();
    CCPoolManager::purgePoolManager();
    unsigned int before = a->retainCount();
    dispatcher->addTargetedDelegate(a, 0, true);
    EXPECT_EQ(a->retainCount(), before + 1);
    dispatcher->removeDelegate(a);
    CCPoolManager::purgePoolManager(); // the handler's autorelease
    EXPECT_EQ(a->retainCount(), before);
    a->release();

    // A delegate that is not a CCObject cannot be retained, so no handler is made for it and
    // registering it has no effect.
    struct Bare : CCTouchDelegate
    {
    } bare;
    EXPECT_EQ(CCTargetedTouchHandler::handlerWithDelegate(&bare, 0, true), nullptr);
    dispatcher->addStandardDelegate(&bare, 0);
    EXPECT_EQ(dispatcher->findHandler(&bare), nullptr);
}

TEST_F(TouchDispatcherTest, TouchKeepsItsStartAndPreviousPointsAndConvertsToGL)
{
    CCTouch* t = touch(7);
    // touch() already set (0, 0), so this is the second position: the start stays at 0, the
    // previous point becomes 0 and the current one 30, 40.
    t->setTouchInfo(7, 30, 40);
    EXPECT_FLOAT_EQ(t->getStartLocationInView().x, 0.0f);
    EXPECT_FLOAT_EQ(t->getPreviousLocationInView().x, 0.0f);
    EXPECT_FLOAT_EQ(t->getLocationInView().y, 40.0f);

    CCTouch* fresh = new CCTouch();
    // On a touch without history the first position is also the start, while the previous point is
    // still 0.
    fresh->setTouchInfo(1, 5, 6);
    EXPECT_FLOAT_EQ(fresh->getStartLocationInView().x, 5.0f);
    EXPECT_FLOAT_EQ(fresh->getPreviousLocationInView().x, 0.0f);
    fresh->release();

    // A 2D projection of a 100 x 50 window: y is flipped.
    CCDirector::sharedDirector()->setWinSizeInPoints(CCSize(100, 50));
    // The matrix stacks are global. Both are pushed here and popped below, and the conversions
    // have to run in between, while this projection is in force.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, 100, 0, 50, -1024, 1024);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();

    CCPoint gl = t->getLocation();
    CCPoint delta = t->getDelta();
    CCPoint ui = CCDirector::sharedDirector()->convertToUI(gl);

    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);

    // The height is 50, so y becomes 50 - 40 = 10. The previous point (0, 0) becomes (0, 50),
    // which makes the delta (30, 10 - 50) = (30, -40). convertToUI flips back to (30, 40).
    EXPECT_NEAR(gl.x, 30.0f, 1e-3f);
    EXPECT_NEAR(gl.y, 10.0f, 1e-3f);
    EXPECT_NEAR(delta.x, 30.0f, 1e-3f);
    EXPECT_NEAR(delta.y, -40.0f, 1e-3f);
    EXPECT_NEAR(ui.x, 30.0f, 1e-3f);
    EXPECT_NEAR(ui.y, 40.0f, 1e-3f);
}

} // namespace
