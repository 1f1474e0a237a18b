// Interval timing and the composites that build timelines from other actions.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <string>
#include <vector>

#include "TrackedObject.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "base_nodes/CCNode.h"
#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCArray.h"

using namespace cocos2d;

namespace {

typedef std::vector<std::string> Log;

// A negative t, the default, means there is no progress to print, so starts and stops log as "p
// stop" while updates log as "p update 0.25". The expected logs depend on %g, which prints 1 as
// "1" and a third as "0.333333".
std::string fmt(const char* name, const char* what, float t = -1)
{
    char buf[64];
    if (t < 0)
        std::snprintf(buf, sizeof buf, "%s %s", name, what);
    else
        std::snprintf(buf, sizeof buf, "%s %s %g", name, what, t);
    return buf;
}

// An interval action that writes its starts, updates and stops into a log.
class Probe : public CCActionInterval
{
public:
    // The probe is handed to the autorelease pool, so callers don't release it, and it lives only
    // as long as the pool or an enclosing action keeps it. The log pointer is borrowed and must
    // outlive the probe.
    static Probe* create(float d, Log* log, const char* name, bool reversible = true)
    {
        Probe* p = new Probe();
        p->initWithDuration(d);
        p->m_log = log;
        p->m_name = name;
        p->m_reversible = reversible;
        p->autorelease();
        return p;
    }

    // Logs before passing on to the base class, which binds the target and resets the elapsed
    // time. Without the base call, a probe that is started a second time would go on from its old
    // time instead of reporting 0 again.
    void startWithTarget(CCNode* t) override
    {
        m_log->push_back(fmt(m_name.c_str(), "start"));
        CCActionInterval::startWithTarget(t);
    }
    // Records the progress exactly as the caller passes it, so the log shows how a composite
    // rescaled its own time for this child.
    void update(float t) override { m_log->push_back(fmt(m_name.c_str(), "update", t)); }
    void stop() override
    {
        m_log->push_back(fmt(m_name.c_str(), "stop"));
        CCActionInterval::stop();
    }
    // The caller of a copy owns one reference, but create returns an autoreleased object. The
    // extra retain makes up for that; without it the caller's release would leave the pool with a
    // dangling pointer. The added quote mark tells a copy from its original in the log.
    CCObject* copyWithZone(CCZone*) override
    {
        Probe* p = Probe::create(m_fDuration, m_log, (m_name + "'").c_str(), m_reversible);
        p->retain();
        return p;
    }
    // A probe created with reversible set to false answers null, which lets ReversesOfComposites
    // check how each composite treats a child that can't be reversed. The "~" in the name marks a
    // reversed probe in the log.
    CCActionInterval* reverse() override
    {
        return m_reversible ? Probe::create(m_fDuration, m_log, (m_name + "~").c_str()) : nullptr;
    }

private:
    // Not owned. Tests pass the fixture's log or a local one.
    Log* m_log = nullptr;
    std::string m_name;
    bool m_reversible = true;
};

// Counts the calls a call-function action makes on it.
class Counter : public CCObject
{
public:
    void hit() { ++hits; }
    void hitNode(CCNode* n) { ++hits; last = n; }
    int hits = 0;
    CCNode* last = nullptr;
};

class IntervalActionTest : public EngineObjectTest
{
protected:
    // The order matters: purging the pool destroys the autoreleased actions and drops the
    // references they hold on nodes and counters. Only then does the fixture give up its own
    // references, so no action is left pointing at a deleted target.
    void TearDown() override
    {
        CCPoolManager::purgePoolManager();
        for (CCNode* n : m_nodes)
            n->release();
        for (Counter* c : m_counters)
            c->release();
        EngineObjectTest::TearDown();
    }

    // The fixture keeps the one reference made by new and gives it up in TearDown, so tests use
    // the returned pointer without releasing it.
    CCNode* node(float x = 0, float y = 0)
    {
        m_nodes.push_back(new CCNode());
        m_nodes.back()->setPosition(CCPoint(x, y));
        return m_nodes.back();
    }

    // Starts the action and steps it frame by frame, as the action manager does.
    static void run(CCAction* a, CCNode* n, float dt, int frames)
    {
        // An interval action drops the delta of its first step, so this advances it by (frames -
        // 1) * dt. For example, dt 0.5 with 3 frames leaves the action at 1.0 second.
        a->startWithTarget(n);
        for (int i = 0; i < frames; ++i)
            a->step(dt);
    }

    // Outlives the actions that retain it.
    Counter& counter()
    {
        m_counters.push_back(new Counter());
        return *m_counters.back();
    }

    Log log;
    std::vector<CCNode*> m_nodes;
    std::vector<Counter*> m_counters;
};

// Steps a probe until it reports done, then compares both the list of progress values and the
// number of frames needed. The frame count includes the first one, which takes no time.
TEST_F(IntervalActionTest, ProgressStartsAtZeroAndEndsExactlyAtOne)
{
    struct Case
    {
        float duration;
        float dt;
        std::vector<std::string> updates;
        // Steps until isDone, counting the first. A duration of 1 at 0.25 per step needs 1 + 4 =
        // 5.
        int doneAfter;
    } cases[] = {
        // The first frame's delta is dropped.
        {1.0f, 0.25f, {"p update 0", "p update 0.25", "p update 0.5", "p update 0.75", "p update 1"}, 5},
        // A zero duration is FLT_EPSILON: 0 first, then 1.
        {0.0f, 0.25f, {"p update 0", "p update 1"}, 2},
        // Overshooting frames are clamped to 1.
        {1.0f, 0.75f, {"p update 0", "p update 0.75", "p update 1"}, 3},
    };
    for (const Case& c : cases)
    {
        Log l;
        Probe* p = Probe::create(c.duration, &l, "p");
        p->startWithTarget(node());
        // Drops the start line so that the log holds nothing but updates.
        l.clear();
        int frames = 0;
        // The cap of 20 frames turns an action that doesn't finish into a failed check instead of
        // an endless loop.
        while (!p->isDone() && frames < 20)
        {
            p->step(c.dt);
            ++frames;
        }
        EXPECT_EQ(c.updates, l) << "duration " << c.duration;
        EXPECT_EQ(c.doneAfter, frames) << "duration " << c.duration;
    }
    EXPECT_FLOAT_EQ(FLT_EPSILON, CCActionInterval::create(0)->getDuration());
    EXPECT_EQ(nullptr, CCActionInterval::create(1)->reverse());
}

TEST_F(IntervalActionTest, MoveStepsEveryQuarterSecond)
{
    CCNode* n = node(10, 20);
    CCMoveBy* move = CCMoveBy::create(1.0f, CCPoint(100, -40));
    move->startWithTarget(n);
    // The first step leaves the node at its start of 10, and each later one adds 100 * 0.25 = 25.
    // Over the same time y goes from 20 to 20 - 40 = -20.
    const float xs[] = {10, 35, 60, 85, 110};
    for (float x : xs)
    {
        move->step(0.25f);
        EXPECT_FLOAT_EQ(x, n->getPosition().x);
    }
    EXPECT_TRUE(move->isDone());
    EXPECT_FLOAT_EQ(-20, n->getPosition().y);
}

TEST_F(IntervalActionTest, SequenceCallsInTheFrameWhereTheMoveEnds)
{
    CCNode* n = node();
    Counter& counter = this->counter();
    CCCallFunc* call = CCCallFunc::create(&counter, callfunc_selector(Counter::hit));
    // The call takes no time, so the sequence lasts 1 second and its split point lies at progress
    // 1. The argument list must end with NULL, which is how the variadic factory finds its end.
    CCSequence* seq = CCSequence::create(Probe::create(1.0f, &log, "move"), call, NULL);
    ASSERT_NE(nullptr, seq);
    EXPECT_FLOAT_EQ(1.0f, seq->getDuration());

    seq->startWithTarget(n);
    // The first delta is dropped, so four steps reach only 0.75 and the call is still pending.
    for (int i = 0; i < 4; ++i)
        seq->step(0.25f);
    EXPECT_EQ(0, counter.hits);
    EXPECT_FALSE(seq->isDone());

    log.clear();
    // Progress hits the split point at 1. The move gets its final update and its stop before the
    // call runs, all within this one step.
    seq->step(0.25f);
    EXPECT_EQ((Log{"move update 1", "move stop"}), log);
    EXPECT_EQ(1, counter.hits);
    EXPECT_TRUE(seq->isDone());

    // Later updates do not run the call again.
    seq->update(1.0f);
    EXPECT_EQ(1, counter.hits);
    seq->stop();
}

TEST_F(IntervalActionTest, SequenceWithALeadingCallRunsItInTheFirstFrame)
{
    Counter& counter = this->counter();
    CCSequence* seq = CCSequence::create(CCCallFunc::create(&counter, callfunc_selector(Counter::hit)),
                                         Probe::create(1.0f, &log, "move"), NULL);
    seq->startWithTarget(node());
    // The leading call has no duration, so the split point is at 0 and even the first update, with
    // progress 0, is already past it. The call runs and the probe starts in the same frame. The
    // 0.1 itself is dropped as the first delta.
    seq->step(0.1f);
    EXPECT_EQ(1, counter.hits);
    EXPECT_EQ((Log{"move start", "move update 0"}), log);
    seq->step(0.5f);
    EXPECT_EQ(1, counter.hits);
}

TEST_F(IntervalActionTest, SequenceJumpedOverStillFinishesTheFirstAction)
{
    // One huge frame.
    CCSequence* seq = CCSequence::createWithTwoActions(Probe::create(1, &log, "a"), Probe::create(1, &log, "b"));
    // The single frame only starts "a" at progress 0, because its 10 seconds are dropped. The next
    // step is the one that jumps.
    run(seq, node(), 10.0f, 1);
    log.clear();
    // Elapsed time 10 is clamped to progress 1, past the split at 0.5. The sequence must still
    // finish and stop "a" before it starts "b", and "b" gets (1 - 0.5) / 0.5 = 1.
    seq->step(10.0f);
    EXPECT_EQ((Log{"a update 1", "a stop", "b start", "b update 1"}), log);
    EXPECT_TRUE(seq->isDone());
    log.clear();
    // Only the child that is currently running is stopped; "a" was stopped at the switch and must
    // not be stopped twice.
    seq->stop();
    EXPECT_EQ((Log{"b stop"}), log);

    // Driven past the split before the first action ever ran.
    log.clear();
    CCSequence* jumped = CCSequence::createWithTwoActions(Probe::create(1, &log, "a"), Probe::create(1, &log, "b"));
    jumped->startWithTarget(node());
    // With two children of equal length the split is 0.5, so "b" receives (0.75 - 0.5) / 0.5 =
    // 0.5. As "a" never ran, it is started, brought to 1 and stopped first.
    jumped->update(0.75f);
    EXPECT_EQ((Log{"a start", "a update 1", "a stop", "b start", "b update 0.5"}), log);
}

TEST_F(IntervalActionTest, SequenceUnderReverseTimeRunsItsSecondActionFirst)
{
    // The durations 1 and 3 put the split at 0.25. The wrapper passes on 1 minus its own progress,
    // so the sequence sees its time run from 1 down to 0.
    CCReverseTime* back = CCReverseTime::create(
        CCSequence::createWithTwoActions(Probe::create(1, &log, "a"), Probe::create(3, &log, "b")));
    ASSERT_NE(nullptr, back);
    EXPECT_FLOAT_EQ(4.0f, back->getDuration());
    back->startWithTarget(node());
    log.clear();
    back->step(0);   // sequence at 1
    back->step(2);   // sequence at 0.5: still in b
    back->step(1.5f); // sequence at 0.125: back in a
    // The first step jumps to 1, so "a" is completed before "b" begins. At 0.5, "b" gets (0.5 -
    // 0.25) / 0.75 = 0.333333. Going back over the split to 0.125 takes "b" to 0 and stops it,
    // then restarts "a" at 0.125 / 0.25 = 0.5.
    EXPECT_EQ((Log{"a start", "a update 1", "a stop", "b start", "b update 1",
                   "b update 0.333333",
                   "b update 0", "b stop", "a start", "a update 0.5"}),
              log);
}

TEST_F(IntervalActionTest, SequenceAndSpawnFactories)
{
    CCFiniteTimeAction* a = CCDelayTime::create(1);
    CCFiniteTimeAction* b = CCDelayTime::create(2);
    CCFiniteTimeAction* c = CCDelayTime::create(4);

    // With no first action there is nothing to build, so the result is null, as it is for the
    // empty arrays below.
    EXPECT_EQ(nullptr, CCSequence::create(nullptr, NULL));
    EXPECT_EQ(nullptr, CCSequence::create(CCArray::create()));
    EXPECT_EQ(nullptr, CCSpawn::create(CCArray::create()));
    // A missing action is refused rather than read.
    EXPECT_EQ(nullptr, CCSequence::createWithTwoActions(a, nullptr));
    EXPECT_EQ(nullptr, CCSpawn::createWithTwoActions(nullptr, a));
    EXPECT_EQ(nullptr, CCRepeat::create(nullptr, 2));
    EXPECT_EQ(nullptr, CCRepeatForever::create(nullptr));
    EXPECT_EQ(nullptr, CCReverseTime::create(nullptr));
    EXPECT_EQ(nullptr, CCTargetedAction::create(node(), nullptr));

    // A sequence adds its durations, 1 + 2 + 4 = 7, while a spawn takes the longest, 4. A single
    // action keeps its own duration in either one. The array factories must agree with the
    // variadic ones.
    EXPECT_FLOAT_EQ(1.0f, CCSequence::create(a, NULL)->getDuration());
    EXPECT_FLOAT_EQ(7.0f, CCSequence::create(a, b, c, NULL)->getDuration());
    EXPECT_FLOAT_EQ(7.0f, CCSequence::create(CCArray::create(a, b, c, NULL))->getDuration());
    EXPECT_FLOAT_EQ(1.0f, CCSequence::create(CCArray::create(a, NULL))->getDuration());
    EXPECT_FLOAT_EQ(4.0f, CCSpawn::create(a, b, c, NULL)->getDuration());
    EXPECT_FLOAT_EQ(2.0f, CCSpawn::create(CCArray::create(b, NULL))->getDuration());

    // A sequence of one action runs it to its end like any other.
    CCSequence* one = CCSequence::create(Probe::create(1, &log, "a"), NULL);
    // Two frames of 1.0 give progress 0 and then 1. The stop is logged although the sequence
    // itself isn't stopped, because reaching the end of the action already closes it.
    run(one, node(), 1.0f, 2);
    EXPECT_EQ((Log{"a start", "a update 0", "a update 1", "a stop"}), log);
    EXPECT_TRUE(one->isDone());
}

TEST_F(IntervalActionTest, RepeatRunsEachRepetitionToItsEnd)
{
    CCNode* n = node();
    CCRepeat* rep = CCRepeat::create(CCMoveBy::create(1, CCPoint(10, 0)), 3);
    EXPECT_FLOAT_EQ(3.0f, rep->getDuration());
    rep->startWithTarget(n);
    // Uses up the first frame, whose delta is dropped, so that the 1.5 below counts in full.
    rep->step(0);
    rep->step(1.5f); // half way: second repetition at progress 0.5
    // One whole repetition gives 10 and half of the second gives 5. The relative move restarts
    // from where the node stands, which is why the distances add up.
    EXPECT_FLOAT_EQ(15.0f, n->getPosition().x);
    EXPECT_FALSE(rep->isDone());
    rep->step(1.5f);
    EXPECT_FLOAT_EQ(30.0f, n->getPosition().x);
    EXPECT_TRUE(rep->isDone());
    rep->stop();

    // The inner action ends every repetition with update 1 and a restart.
    CCRepeat* probed = CCRepeat::create(Probe::create(1, &log, "p"), 2);
    run(probed, node(), 0, 1);
    log.clear();
    // 1.5 seconds is past the end of the first repetition. It is closed with update 1 and a stop,
    // then the probe starts again and receives the remaining 0.5.
    probed->step(1.5f);
    EXPECT_EQ((Log{"p update 1", "p stop", "p start", "p update 0.5"}), log);
    log.clear();
    probed->step(0.5f);
    EXPECT_EQ((Log{"p update 1", "p stop"}), log);
    EXPECT_TRUE(probed->isDone());

    // However the repetition deadlines round, a repeat ends exactly count
    // offsets away (1/12 summed twelve times falls short of 1).
    for (unsigned int times : {3u, 7u, 12u, 31u})
    {
        CCNode* m = node();
        CCRepeat* r = CCRepeat::create(CCMoveBy::create(1, CCPoint(1, 0)), times);
        // One frame for the dropped delta plus four quarter seconds per repetition; 3 repetitions
        // take 13 frames.
        run(r, m, 0.25f, 1 + 4 * (int)times);
        EXPECT_TRUE(r->isDone());
        EXPECT_NEAR((float)times, m->getPosition().x, 1e-4) << "count " << times;
        r->stop();
    }
}

TEST_F(IntervalActionTest, RepeatOfAnInstantActionRunsItExactlyCountTimes)
{
    for (unsigned int times : {0u, 1u, 3u})
    {
        Counter& counter = this->counter();
        CCRepeat* rep = CCRepeat::create(CCCallFunc::create(&counter, callfunc_selector(Counter::hit)), times);
        rep->startWithTarget(node());
        int frames = 0;
        // The call lasts practically no time, so one step of 1/30 second covers all repetitions at
        // once. The cap of 10 frames keeps a repeat that doesn't end from hanging the test.
        do
        {
            rep->step(1.0f / 30);
            ++frames;
        } while (!rep->isDone() && frames < 10);
        EXPECT_EQ((int)times, counter.hits) << "count " << times;
        // A count of 0 is done in its first frame; the others in the first
        // frame after it.
        EXPECT_EQ(times == 0 ? 1 : 2, frames) << "count " << times;
        rep->stop();
    }

    // Copies and reverses keep the count.
    Counter& counter = this->counter();
    CCRepeat* rep = CCRepeat::create(CCCallFunc::create(&counter, callfunc_selector(Counter::hit)), 2);
    CCRepeat* copy = static_cast<CCRepeat*>(rep->copy());
    // copy() hands the caller a reference. Passing it to the pool puts the copy on the same
    // footing as the reversed repeat, which comes back autoreleased.
    copy->autorelease();
    CCActionInterval* reversed = rep->reverse();
    for (CCActionInterval* a : {static_cast<CCActionInterval*>(copy), reversed})
    {
        run(a, node(), 0.1f, 3);
    }
    // Two runs of two calls each. The original repeat is never started, so it adds nothing.
    EXPECT_EQ(4, counter.hits);
}

TEST_F(IntervalActionTest, RepeatOfZeroRunsNothing)
{
    CCRepeat* rep = CCRepeat::create(CCSequence::create(Probe::create(0, &log, "call"), Probe::create(1, &log, "move"), NULL), 0);
    rep->startWithTarget(node());
    rep->step(0.1f);
    EXPECT_TRUE(rep->isDone());
    rep->stop();
    // Start and stop lines are allowed in the log; what a count of 0 rules out is progress
    // reaching the inner actions.
    for (const std::string& line : log)
        EXPECT_EQ(std::string::npos, line.find("update")) << line;
}

TEST_F(IntervalActionTest, RepeatForeverCarriesTheOvershootAndNeverEnds)
{
    CCNode* n = node();
    // The repeat drives this very object, not a copy, so the test can read the inner elapsed time
    // and target through the pointer.
    CCMoveBy* move = CCMoveBy::create(1, CCPoint(10, 0));
    CCRepeatForever* forever = CCRepeatForever::create(move);
    EXPECT_FLOAT_EQ(0.0f, forever->getDuration());
    forever->startWithTarget(n);
    forever->step(0);
    forever->step(0.75f);
    forever->step(0.5f); // 0.25 s into the second repetition
    // After 1.25 seconds one full move gives 10 and a quarter of the next gives 2.5. Dropping the
    // overshoot at the restart would show up here as 10.
    EXPECT_FLOAT_EQ(12.5f, n->getPosition().x);
    EXPECT_FLOAT_EQ(0.25f, move->getElapsed());
    for (int i = 0; i < 100; ++i)
        forever->step(0.5f);
    EXPECT_FALSE(forever->isDone());
    // 100 steps of 0.5 are 50 more repetitions of 10 each on top of 12.5, so the carried quarter
    // second is still there.
    EXPECT_FLOAT_EQ(512.5f, n->getPosition().x);

    // Stopping unbinds the repeat but not its inner action.
    forever->stop();
    EXPECT_EQ(nullptr, forever->getTarget());
    EXPECT_EQ(n, move->getTarget());
}

TEST_F(IntervalActionTest, SpawnPadsTheShorterAction)
{
    // Created outside node(), so TearDown doesn't know it and the test has to release it itself.
    CCNodeRGBA* n = new CCNodeRGBA();
    n->init();
    CCSpawn* spawn = CCSpawn::create(CCMoveBy::create(1, CCPoint(100, 0)), CCFadeOut::create(2), NULL);
    EXPECT_FLOAT_EQ(2.0f, spawn->getDuration());
    // Three frames are 1.0 second of 2. The move, padded to 2 seconds, is already complete at 100,
    // and the fade is half done: 255 * 0.5 = 127.5, cut to 127.
    run(spawn, n, 0.5f, 3); // progress 0.5
    EXPECT_FLOAT_EQ(100.0f, n->getPosition().x);
    EXPECT_EQ(127, n->getOpacity());
    spawn->step(1.0f);
    EXPECT_EQ(0, n->getOpacity());
    EXPECT_FLOAT_EQ(100.0f, n->getPosition().x);
    EXPECT_TRUE(spawn->isDone());
    spawn->stop();
    // Destroys the autoreleased actions while the node still exists, the same order TearDown uses
    // for the nodes it owns.
    CCPoolManager::purgePoolManager();
    n->release();
}

TEST_F(IntervalActionTest, ReversesOfComposites)
{
    // Every composite with an inner action that has no reverse has none
    // itself, instead of reading a null reverse.
    CCFiniteTimeAction* noReverse = Probe::create(1, &log, "x", false);
    CCFiniteTimeAction* ok = Probe::create(1, &log, "y");
    EXPECT_EQ(nullptr, CCSequence::createWithTwoActions(ok, noReverse)->reverse());
    EXPECT_EQ(nullptr, CCSequence::createWithTwoActions(noReverse, ok)->reverse());
    EXPECT_EQ(nullptr, CCSpawn::createWithTwoActions(ok, noReverse)->reverse());
    EXPECT_EQ(nullptr, CCSpawn::createWithTwoActions(noReverse, ok)->reverse());
    EXPECT_EQ(nullptr, CCRepeat::create(noReverse, 2)->reverse());
    EXPECT_EQ(nullptr, CCRepeatForever::create(static_cast<CCActionInterval*>(noReverse))->reverse());
    // Here the inner action does have a reverse, so the null comes from the targeted action
    // itself.
    EXPECT_EQ(nullptr, CCTargetedAction::create(node(), ok)->reverse());

    // A reversed sequence walks back to the start.
    CCNode* n = node(5, 5);
    CCSequence* path = CCSequence::create(CCMoveBy::create(1, CCPoint(10, 0)), CCMoveBy::create(1, CCPoint(0, 20)), NULL);
    run(path, n, 1, 3);
    EXPECT_FLOAT_EQ(15, n->getPosition().x);
    EXPECT_FLOAT_EQ(25, n->getPosition().y);
    CCActionInterval* back = path->reverse();
    ASSERT_NE(nullptr, back);
    // Half a second of 2 is progress 0.25. The reversed path begins with the second move, now half
    // undone: y is 25 - 10 = 15 while x stays at 15.
    run(back, n, 0.5f, 2); // at 0.25: inside the reversed second move
    EXPECT_FLOAT_EQ(15, n->getPosition().x);
    EXPECT_FLOAT_EQ(15, n->getPosition().y);
    back->step(1.5f);
    EXPECT_FLOAT_EQ(5, n->getPosition().x);
    EXPECT_FLOAT_EQ(5, n->getPosition().y);

    EXPECT_FLOAT_EQ(3.0f, CCDelayTime::create(3)->reverse()->getDuration());
    CCReverseTime* rt = CCReverseTime::create(CCMoveBy::create(2, CCPoint(1, 0)));
    // Reversing a time-reversed action drops the wrapper, so the result is a move again and not
    // another CCReverseTime.
    EXPECT_NE(nullptr, dynamic_cast<CCMoveBy*>(rt->reverse()));
}

TEST_F(IntervalActionTest, CopiesAreUnstartedAndIndependent)
{
    CCNode* a = node();
    CCNode* b = node(100, 0);
    CCSequence* seq = CCSequence::create(CCMoveBy::create(1, CCPoint(10, 0)), CCDelayTime::create(1), NULL);
    seq->setTag(9);
    // Half a second in, the original has moved node "a" by 5. The copy is taken in this running
    // state to show that no target or progress goes with it, while the tag and duration do.
    run(seq, a, 0.5f, 2);

    CCSequence* copy = static_cast<CCSequence*>(seq->copy());
    EXPECT_EQ(9, copy->getTag());
    EXPECT_EQ(nullptr, copy->getTarget());
    EXPECT_FLOAT_EQ(2.0f, copy->getDuration());
    // The copy's move starts from its own node at 100 and completes in the one counted second,
    // giving 110. Its trailing delay is still running.
    run(copy, b, 1.0f, 2);
    EXPECT_FLOAT_EQ(110, b->getPosition().x);
    EXPECT_FLOAT_EQ(5, a->getPosition().x) << "the original is untouched";
    copy->release();

    CCSpawn* spawn = CCSpawn::create(CCMoveBy::create(1, CCPoint(0, 10)), CCDelayTime::create(3), NULL);
    CCSpawn* spawnCopy = static_cast<CCSpawn*>(spawn->copy());
    EXPECT_FLOAT_EQ(3.0f, spawnCopy->getDuration());
    spawnCopy->release();
}

TEST_F(IntervalActionTest, TargetedActionRunsOnItsForcedTarget)
{
    CCNode* runner = node();
    CCNode* other = node();
    // The baseline for the retain checks below, taken before the action exists.
    unsigned int before = other->retainCount();
    CCTargetedAction* t = CCTargetedAction::create(other, CCMoveBy::create(1, CCPoint(7, 0)));
    EXPECT_EQ(before + 1, other->retainCount());
    EXPECT_EQ(other, t->getForcedTarget());
    run(t, runner, 1, 2);
    EXPECT_FLOAT_EQ(7, other->getPosition().x);
    EXPECT_FLOAT_EQ(0, runner->getPosition().x);

    CCTargetedAction* copy = static_cast<CCTargetedAction*>(t->copy());
    EXPECT_EQ(other, copy->getForcedTarget());
    // The copy has to go before the last retain check, since it refers to the same forced target
    // and could still hold a reference to it.
    copy->release();

    // Stopping stops the inner action; the targeted action stays bound.
    t->stop();
    EXPECT_EQ(runner, t->getTarget());
    // Replacing the forced target gives back the reference on the old one, so its count returns to
    // the baseline.
    t->setForcedTarget(runner);
    EXPECT_EQ(before, other->retainCount());
}

TEST_F(IntervalActionTest, TargetedActionWithoutAForcedTargetRunsItsTimeAndMovesNothing)
{
    CCNode* runner = node();
    // A missing forced target is accepted, unlike a missing inner action, which makes create
    // return null. Time still passes, so the action ends normally and its runner stays where it
    // was.
    CCTargetedAction* t = CCTargetedAction::create(nullptr, CCMoveBy::create(1, CCPoint(7, 0)));
    ASSERT_NE(nullptr, t);
    run(t, runner, 1, 2);
    EXPECT_TRUE(t->isDone());
    EXPECT_FLOAT_EQ(0, runner->getPosition().x);
    t->stop();
}

} // namespace
