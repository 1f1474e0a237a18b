/*
 * Drives a CCScheduler by hand with fixed time steps and compares the calls it makes with an
 * expected log. Probes on the stack act as targets: they log each call and can run a hook inside
 * it that schedules or unschedules while the scheduler is walking its lists. Their retain counts
 * show when a registration has let go, 1 being the test's own reference. A timer's first tick only
 * starts its clock, so expected calls begin one tick later than the interval alone suggests. The
 * last tests put a counting script engine in place of the probes' selectors, to cover script
 * callbacks.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "CCScheduler.h"
#include "TrackedObject.h"
#include "cocoa/CCSet.h"
#include "script_support/CCScriptSupport.h"

using namespace cocos2d;

namespace {

typedef std::vector<std::string> Log;

// A scheduling target that logs its per-frame update and three selectors,
// each with an optional hook run inside the call.
class Probe : public CCObject
{
public:
    // The log is borrowed and has to outlive the probe.
    Probe(Log* log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
    }

    void update(float dt) override { record("update", dt, onUpdate); }
    void tickA(float dt) { record("A", dt, onA); }
    void tickB(float dt) { record("B", dt, onB); }
    void tickC(float dt) { record("C", dt, onC); }

    // Empty unless a test sets them. Each runs as the last step of its call, so the call is
    // already logged when a hook unschedules the target.
    std::function<void()> onUpdate, onA, onB, onC;
    std::vector<float> dts;

private:
    void record(const char* what, float dt, const std::function<void()>& hook)
    {
        // An update is logged under the bare name, as "p", and a selector with its letter added,
        // as "p.A". The first letter is enough to tell them apart, since the selectors use
        // capitals.
        m_log->push_back(m_name + (what[0] == 'u' ? "" : std::string(".") + what));
        dts.push_back(dt);
        if (hook)
        {
            hook();
        }
    }

    Log* m_log;
    std::string m_name;
};

const SEL_SCHEDULE kA = schedule_selector(Probe::tickA);
const SEL_SCHEDULE kB = schedule_selector(Probe::tickB);
const SEL_SCHEDULE kC = schedule_selector(Probe::tickC);

class SchedulerTest : public EngineObjectTest
{
protected:
    void tick(CCScheduler& s, float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            s.update(dt);
        }
    }
};

// The repeat count is the number of calls after the first, so repeat 2 means three calls and 0
// means one.
struct TimerCase
{
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int ticks;
    std::vector<int> callTicks; // 1-based ticks that call the selector
};

TEST_F(SchedulerTest, TimersCallOnScheduleAndLeaveWhenFinished)
{
    // With interval 1 and steps of 0.5, tick 1 sets the clock to 0, tick 3 reaches 1.0, and ticks
    // 5 and 7 follow. A delay of 2 needs four steps after tick 1, hence tick 5. Steps of 0.5 and
    // 0.25 are exact in binary, so no rounding shifts a call.
    const TimerCase cases[] = {
        // The first tick only starts the clock: 2nd, 4th and 6th tick after it.
        {"interval 1 repeat 2", 1.0f, 2, 0.0f, 0.5f, 12, {3, 5, 7}},
        {"once after a delay", 0.0f, 0, 2.0f, 0.5f, 12, {5}},
        {"every frame, twice", 0.0f, 1, 0.0f, 0.25f, 6, {2, 3}},
        {"forever", 1.0f, kCCRepeatForever, 0.0f, 0.5f, 7, {3, 5, 7}},
    };
    for (const TimerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Log log;
        Probe probe(&log, "p");
        {
            // Scoped so that the scheduler is destroyed before the last count, which shows that
            // even a timer set to run forever then releases its target.
            CCScheduler scheduler;
            scheduler.scheduleSelector(kA, &probe, c.interval, c.repeat, c.delay, false);
            // One reference is the test's own, the other the scheduler's.
            EXPECT_EQ(2u, probe.retainCount());

            std::vector<int> called;
            for (int t = 1; t <= c.ticks; ++t)
            {
                // A longer log means that the selector ran during this tick.
                size_t before = log.size();
                scheduler.update(c.dt);
                if (log.size() != before)
                {
                    called.push_back(t);
                }
            }
            EXPECT_EQ(c.callTicks, called);
            // A finished timer lets go of its target; a running one keeps it.
            EXPECT_EQ(c.repeat == kCCRepeatForever ? 2u : 1u, probe.retainCount());
        }
        EXPECT_EQ(1u, probe.retainCount());
    }
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationOrder)
{
    Log log;
    Probe five1(&log, "5a"), three(&log, "3"), five2(&log, "5b"), zero1(&log, "0a"), zero2(&log, "0b"),
        minus(&log, "-1"), system(&log, "min");
    {
        CCScheduler scheduler;
        // Registered out of order on purpose, with two targets each at 5 and at 0, so that both
        // the sorting and the order among equals show in the log.
        scheduler.scheduleUpdateForTarget(&five1, 5, false);
        scheduler.scheduleUpdateForTarget(&zero1, 0, false);
        scheduler.scheduleUpdateForTarget(&three, 3, false);
        scheduler.scheduleUpdateForTarget(&minus, -1, false);
        scheduler.scheduleUpdateForTarget(&five2, 5, false);
        scheduler.scheduleUpdateForTarget(&zero2, 0, false);
        // The lowest int there is: comparing priorities by subtraction would overflow here and put
        // it in the wrong place.
        scheduler.scheduleUpdateForTarget(&system, INT_MIN, false);
        // A second registration keeps the first one's priority.
        scheduler.scheduleUpdateForTarget(&three, 100, false);

        scheduler.update(0.1f);
        EXPECT_EQ((Log{"min", "-1", "0a", "0b", "3", "5a", "5b"}), log);
    }
    EXPECT_EQ(1u, five1.retainCount());
}

TEST_F(SchedulerTest, TimerThatUnschedulesItselfLetsTheNextOneRun)
{
    Log log;
    Probe p(&log, "p");
    CCScheduler scheduler;
    scheduler.scheduleSelector(kA, &p, 0.0f, false);
    scheduler.scheduleSelector(kB, &p, 0.0f, false);
    scheduler.scheduleSelector(kC, &p, 0.0f, false);
    // Removes the entry that is being walked. The ones behind it move up by one, so a walk that
    // still stepped forward would miss B.
    p.onA = [&] { scheduler.unscheduleSelector(kA, &p); };

    // Tick 1 starts the three clocks, tick 2 calls A, B and C, and tick 3 calls only B and C.
    tick(scheduler, 0.1f, 3);
    // B moved into A's slot and still ran in the same pass.
    EXPECT_EQ((Log{"p.A", "p.B", "p.C", "p.B", "p.C"}), log);
}

TEST_F(SchedulerTest, TimerThatUnschedulesItsWholeTargetEndsThatPassOnly)
{
    Log log;
    Probe p(&log, "p"), q(&log, "q");
    CCScheduler scheduler;
    scheduler.scheduleSelector(kA, &p, 0.0f, false);
    scheduler.scheduleSelector(kB, &p, 0.0f, false);
    scheduler.scheduleSelector(kA, &q, 0.0f, false);
    scheduler.scheduleUpdateForTarget(&p, 1, false);
    // Drops the target's update and both its timers while one of those timers is still running, so
    // the entry has to stay until the call returns. The count of 3 is the test's reference, the
    // timers' and the update's.
    p.onA = [&] {
        scheduler.unscheduleAllForTarget(&p);
        // Both registrations still hold it during its own pass.
        EXPECT_EQ(3u, p.retainCount());
    };

    tick(scheduler, 0.1f, 3);
    // Tick 1 runs p's update and starts the clocks. Tick 2 runs the update again, then A, which
    // cancels B before its turn, yet q is still served. Tick 3 has only q left.
    EXPECT_EQ((Log{"p", "p", "p.A", "q.A", "q.A"}), log);
    EXPECT_EQ(1u, p.retainCount());
}

TEST_F(SchedulerTest, TimerRescheduledAfterRemovalDuringItsLastCallSurvives)
{
    Log log;
    Probe p(&log, "p");
    CCScheduler scheduler;
    scheduler.scheduleSelector(kA, &p, 0.0f, 0, 0.0f, false);
    int runs = 0;
    // A one-shot that re-arms itself: the finished timer must not take the
    // fresh one with it.
    p.onA = [&] {
        // The first two runs re-arm the timer and the third lets it end, so exactly three runs are
        // expected.
        if (++runs < 3)
        {
            // The old timer has to go first: scheduling a selector that is still registered would
            // change its interval and add no new timer.
            scheduler.unscheduleSelector(kA, &p);
            scheduler.scheduleSelector(kA, &p, 0.0f, 0, 0.0f, false);
        }
    };

    // More ticks than three one-shots need to start and fire, so an extra run would show as well.
    tick(scheduler, 0.1f, 10);
    EXPECT_EQ(3, runs);
    EXPECT_EQ(1u, p.retainCount());
}

TEST_F(SchedulerTest, UpdateUnscheduledDuringTickIsSkippedAndFreedAtItsEnd)
{
    Log log;
    Probe first(&log, "first"), second(&log, "second"), back(&log, "back");
    CCScheduler scheduler;
    scheduler.scheduleUpdateForTarget(&first, 0, false);
    scheduler.scheduleUpdateForTarget(&second, 0, false);
    scheduler.scheduleUpdateForTarget(&back, 7, false);
    // While a tick is under way an unscheduled update is only marked, which is why second still
    // counts 2 references in here. Scheduling back again takes its mark away instead of adding a
    // new entry.
    first.onUpdate = [&] {
        scheduler.unscheduleUpdateForTarget(&second);
        // Unscheduled and rescheduled in one tick: keeps priority 7 and stays.
        scheduler.unscheduleUpdateForTarget(&back);
        scheduler.scheduleUpdateForTarget(&back, -5, false);
        EXPECT_EQ(2u, second.retainCount());
    };

    scheduler.update(0.1f);
    // The entry for second comes after first in the same tick and is passed over because of its
    // mark.
    EXPECT_EQ((Log{"first", "back"}), log);
    EXPECT_EQ(1u, second.retainCount());

    // Without the hook, the next tick shows the lasting order: had -5 been taken over, back would
    // now run before first.
    first.onUpdate = nullptr;
    log.clear();
    scheduler.update(0.1f);
    EXPECT_EQ((Log{"first", "back"}), log);
}

TEST_F(SchedulerTest, SchedulingAKnownSelectorOnlyChangesItsInterval)
{
    Log log;
    Probe p(&log, "p");
    CCScheduler scheduler;
    scheduler.scheduleSelector(kA, &p, 1.0f, 0, 0.0f, false);
    // All the arguments differ from the first call, yet only the interval of 0 may take effect.
    scheduler.scheduleSelector(kA, &p, 0.0f, kCCRepeatForever, 5.0f, true);

    tick(scheduler, 0.5f, 6);
    // Not paused, no delay, still a one-shot, but now every frame.
    EXPECT_EQ((Log{"p.A"}), log);
    // The count is back to 1, so the timer ended after its single call. Repeating forever would
    // have logged five calls in these six ticks, and a 5 second delay or the paused flag none.
    EXPECT_EQ(1u, p.retainCount());
}

TEST_F(SchedulerTest, UnscheduleAllWithMinPriority)
{
    Log log;
    Probe neg(&log, "neg"), negTimed(&log, "negTimed"), zero(&log, "zero"), pos(&log, "pos"), low(&log, "low");
    CCScheduler scheduler;
    scheduler.scheduleUpdateForTarget(&neg, -3, false);
    scheduler.scheduleUpdateForTarget(&negTimed, -2, false);
    scheduler.scheduleSelector(kA, &negTimed, 0.0f, false);
    scheduler.scheduleUpdateForTarget(&zero, 0, false);
    scheduler.scheduleUpdateForTarget(&low, 1, false);
    scheduler.scheduleUpdateForTarget(&pos, 4, false);

    // Priority 4 goes and 1, 0 and -3 stay. The target at -2 goes as well, because it has a timer.
    scheduler.unscheduleAllWithMinPriority(2);
    tick(scheduler, 0.1f, 2);
    // Targets with timers lose their update too, whatever its priority.
    EXPECT_EQ((Log{"neg", "zero", "low", "neg", "zero", "low"}), log);

    log.clear();
    // The limit itself is included, so the updates at 0 and 1 go and the one at -3 remains.
    scheduler.unscheduleAllWithMinPriority(0);
    tick(scheduler, 0.1f);
    EXPECT_EQ((Log{"neg"}), log);

    // Takes the negative one too, after which each probe is down to the test's own reference.
    scheduler.unscheduleAll();
    for (Probe* p : {&neg, &negTimed, &zero, &pos, &low})
    {
        EXPECT_EQ(1u, p->retainCount());
    }
}

TEST_F(SchedulerTest, PausedTargetsNeitherRunNorAccumulateTime)
{
    Log log;
    Probe both(&log, "both"), other(&log, "other"), neg(&log, "neg");
    CCScheduler scheduler;
    // This target has an update and a timer, which one pause has to stop together. The next one
    // but one is registered as paused from the start.
    scheduler.scheduleUpdateForTarget(&both, 0, false);
    scheduler.scheduleSelector(kA, &both, 1.0f, false);
    scheduler.scheduleUpdateForTarget(&other, 2, true);
    scheduler.scheduleUpdateForTarget(&neg, -1, false);

    scheduler.update(0.5f); // starts the timer's clock
    scheduler.pauseTarget(&both);
    EXPECT_TRUE(scheduler.isTargetPaused(&both));
    EXPECT_TRUE(scheduler.isTargetPaused(&other));
    EXPECT_FALSE(scheduler.isTargetPaused(&neg));
    log.clear();
    // Two seconds pass while paused. If they counted, the 1 second timer would fire on the first
    // tick after the resume.
    tick(scheduler, 0.5f, 4);
    EXPECT_EQ((Log{"neg", "neg", "neg", "neg"}), log);

    scheduler.resumeTarget(&both);
    log.clear();
    tick(scheduler, 0.5f, 2);
    // Paused frames did not count: the 1 s timer fires on the 2nd frame.
    EXPECT_EQ((Log{"neg", "both", "neg", "both", "both.A"}), log);

    // Pausing everything from priority 0 up leaves the negative update running;
    // the set names every target paused, the already paused one included.
    CCSet* paused = scheduler.pauseAllTargetsWithMinPriority(0);
    // Two targets, not three registrations: the one with both an update and a timer is in the set
    // once.
    EXPECT_EQ(2, paused->count());
    EXPECT_TRUE(paused->containsObject(&other));
    log.clear();
    tick(scheduler, 0.5f);
    EXPECT_EQ((Log{"neg"}), log);
    // Resumes whatever the set names, so the target that was paused since its registration starts
    // running too.
    scheduler.resumeTargets(paused);
    EXPECT_FALSE(scheduler.isTargetPaused(&other));
    EXPECT_FALSE(scheduler.isTargetPaused(&both));
    // Has to happen before the function returns, since the probes are on the stack and end with
    // it.
    CCPoolManager::purgePoolManager(); // the set holds the probes
}

TEST_F(SchedulerTest, TimeScaleScalesUpdatesAndTimers)
{
    Log log;
    Probe p(&log, "p");
    CCScheduler scheduler;
    scheduler.scheduleUpdateForTarget(&p, 0, false);
    scheduler.scheduleSelector(kA, &p, 0.0f, false);

    scheduler.update(0.5f);
    scheduler.setTimeScale(0.5f);
    scheduler.update(0.5f);
    // The first tick gives the update 0.5 and only starts the timer's clock. In the second, 0.5 is
    // scaled to 0.25 for the update, and the timer reports the same 0.25 as its elapsed time.
    EXPECT_EQ((std::vector<float>{0.5f, 0.25f, 0.25f}), p.dts);
}

// Counts schedule callbacks of script handlers.
class ScheduleCountingEngine : public CCScriptEngineProtocol
{
public:
    explicit ScheduleCountingEngine(std::vector<int>* calls)
        : m_calls(calls)
    {
    }
    void removeScriptObjectByCCObject(CCObject*) override {}
    int executeNodeEvent(CCNode*, int) override { return 0; }
    int executeNotificationEvent(CCNotificationCenter*, const char*) override { return 0; }
    int executeCallFuncActionEvent(CCCallFunc*, CCObject*) override { return 0; }
    // Notes the handler before running the hook, so a callback that changes the schedule is still
    // counted.
    int executeSchedule(int nHandler, float, CCNode*) override
    {
        m_calls->push_back(nHandler);
        if (onSchedule)
        {
            onSchedule();
        }
        return 0;
    }
    std::function<void()> onSchedule;
    int executeLayerTouchesEvent(CCLayer*, int, CCSet*) override { return 0; }
    int executeLayerTouchEvent(CCLayer*, int, CCTouch*) override { return 0; }
    int executeLayerKeypadEvent(CCLayer*, int) override { return 0; }
    int executeAccelerometerEvent(CCLayer*, CCAcceleration*) override { return 0; }
    bool handleAssert(bool, const char*) override { return true; }

private:
    std::vector<int>* m_calls;
};

TEST_F(SchedulerTest, ScriptEntriesRunUntilUnscheduled)
{
    std::vector<int> calls;
    CCScriptEngineManager::sharedManager()->setScriptEngine(new ScheduleCountingEngine(&calls));
    {
        CCScheduler scheduler;
        unsigned int first = scheduler.scheduleScriptFunc(11, 0.0f, false);
        // Registered as paused, so 22 must not turn up in any of the logs.
        scheduler.scheduleScriptFunc(22, 0.0f, true);
        unsigned int third = scheduler.scheduleScriptFunc(33, 0.0f, false);
        EXPECT_NE(first, third);

        tick(scheduler, 0.1f, 2); // the first tick starts the clocks
        // Script entries are walked from the newest to the oldest, so 33 comes before 11.
        EXPECT_EQ((std::vector<int>{33, 11}), calls);

        scheduler.unscheduleScriptEntry(third);
        calls.clear();
        tick(scheduler, 0.1f, 2);
        // The clock of 11 is already running, so both ticks call it, and 33 stays silent once its
        // id is unscheduled.
        EXPECT_EQ((std::vector<int>{11, 11}), calls);
    }
    // Runs after the scheduler is gone but before the script manager is purged, so what is left in
    // the pool ends while the engine is still in place.
    CCPoolManager::purgePoolManager();
    CCScriptEngineManager::purgeSharedManager();
}

TEST_F(SchedulerTest, AScriptCallbackThatEndsTheLastTimerTargetRemovesItAtOnce)
{
    // The timer pass is over when script callbacks run: a target whose last
    // timer they unschedule must go, not stay behind as an empty entry.
    std::vector<int> calls;
    // Kept in a variable because the hook can be set only once the scheduler and the probe it
    // refers to exist.
    ScheduleCountingEngine* engine = new ScheduleCountingEngine(&calls);
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    {
        Log log;
        Probe p(&log, "p");
        CCScheduler scheduler;
        scheduler.scheduleSelector(kA, &p, 0.0f, false);
        scheduler.scheduleScriptFunc(11, 0.0f, false);
        engine->onSchedule = [&] { scheduler.unscheduleSelector(kA, &p); };
        // The first tick starts both clocks. In the second the timer pass calls the selector, and
        // the script callback after it unschedules that same selector.
        tick(scheduler, 0.1f, 2);
        // If the script callback had not run, nothing would have been unscheduled and the check
        // below would mean nothing.
        ASSERT_FALSE(calls.empty());

        // Pausing returns the targets the scheduler still knows, so an empty entry left behind for
        // p would show up in this set.
        CCSet* paused = scheduler.pauseAllTargets();
        EXPECT_FALSE(paused->containsObject(&p));
        scheduler.resumeTargets(paused);
        // Drains the set while p is still in scope, since a set may hold references to its
        // members.
        CCPoolManager::purgePoolManager();
    }
    CCPoolManager::purgePoolManager();
    CCScriptEngineManager::purgeSharedManager();
}

} // namespace
