/*
 * Drives a CCActionManager by hand with update() and compares the exact order of calls and
 * destructions. Scripted actions write each start, step, stop and destructor into a shared log,
 * and their hooks call back into the manager in the middle of a pass. Most tests add actions,
 * clear the log, update and compare. Since the manager holds the sole reference to an action made
 * by run(), a ".dtor" entry marks the moment it lets go, while the retain counts of the nodes show
 * whether it still holds a target.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TrackedObject.h"
#include "actions/CCAction.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCSet.h"

using namespace cocos2d;

namespace {

typedef std::vector<std::string> Log;

// An action that logs its calls and destruction, runs hooks inside step and
// stop, and reports done after a set number of steps (never with -1).
class ScriptedAction : public CCAction
{
public:
    // The log is borrowed and must outlive the action, as even the destructor writes to it. With
    // doneAfter 1 the action is done after its first step; with 0 it would be done before any.
    ScriptedAction(Log* log, std::string name, int doneAfter = -1)
        : m_log(log)
        , m_name(std::move(name))
        , m_doneAfter(doneAfter)
    {
    }
    ~ScriptedAction() override { m_log->push_back(m_name + ".dtor"); }

    void startWithTarget(CCNode* target) override
    {
        m_log->push_back(m_name + ".start");
        CCAction::startWithTarget(target);
    }
    void step(float) override
    {
        ++m_steps;
        m_log->push_back(m_name + ".step");
        // The hook is a member of the action it may remove, so the manager has to keep the action
        // alive until step() returns. The step is counted beforehand, so isDone() is right inside
        // the hook too.
        if (onStep)
        {
            onStep();
        }
    }
    bool isDone() override { return m_doneAfter >= 0 && m_steps >= m_doneAfter; }
    void stop() override
    {
        m_log->push_back(m_name + ".stop");
        if (onStop)
        {
            onStop();
        }
        // Comes after the hook because CCAction::stop() clears the target, which the hook may
        // still want to read.
        CCAction::stop();
    }

    std::function<void()> onStep, onStop;

private:
    Log* m_log;
    std::string m_name;
    int m_doneAfter;
    int m_steps = 0;
};

// Nodes outlive the manager of each test.
class ActionManagerTest : public EngineObjectTest
{
protected:
    void TearDown() override
    {
        // Autoreleased sets and actions may still hold the nodes.
        CCPoolManager::purgePoolManager();
        for (CCNode* n : m_nodes)
        {
            n->release();
        }
        EngineObjectTest::TearDown();
    }

    // The fixture owns the one reference a new node starts with. A retain count of 1 in the tests
    // thus means that the manager does not hold the node, and 2 that it does.
    CCNode* node()
    {
        m_nodes.push_back(new CCNode());
        return m_nodes.back();
    }

    // The manager holds the only reference.
    ScriptedAction* run(CCActionManager& m, CCNode* target, const std::string& name, int doneAfter = -1,
                        bool paused = false)
    {
        ScriptedAction* a = new ScriptedAction(&log, name, doneAfter);
        m.addAction(a, target, paused);
        // From here on the returned pointer is valid just as long as the manager keeps the action;
        // a test that needs it longer must retain it.
        a->release();
        return a;
    }

    std::vector<CCNode*> m_nodes;
};

TEST_F(ActionManagerTest, StepsTargetsInOrderAndStopsFinishedActions)
{
    CCNode* n1 = node();
    CCNode* n2 = node();
    CCActionManager m;
    run(m, n1, "a1", 1);
    run(m, n1, "a2", 1);
    run(m, n2, "b");
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((Log{"a1.start", "a2.start", "b.start"}), log);
    EXPECT_EQ(2u, n1->retainCount()); // one retain however many actions
    EXPECT_EQ(2u, m.numberOfRunningActionsInTarget(n1));

    log.clear();
    m.update(0.1f);
    // Both finish in one frame: stopped and let go in array order.
    EXPECT_EQ((Log{"a1.step", "a1.stop", "a1.dtor", "a2.step", "a2.stop", "a2.dtor", "b.step"}), log);
    EXPECT_EQ(0u, m.numberOfRunningActionsInTarget(n1));
    EXPECT_EQ(1u, n1->retainCount());
    EXPECT_EQ(1u, m.numberOfRunningActionsInTarget(n2));

    log.clear();
    m.removeAllActions();
    EXPECT_EQ((Log{"b.dtor"}), log); // removal never stops
    EXPECT_EQ(1u, n2->retainCount());
}

TEST_F(ActionManagerTest, ActionRemovingItselfFinishesItsStepAndTheNextOneRuns)
{
    CCNode* n = node();
    CCActionManager m;
    ScriptedAction* a = run(m, n, "a");
    run(m, n, "b");
    // Removes the action from inside its own step. Reading the tag afterwards shows that it
    // outlives the removal, and b being stepped in the same pass shows that the shrinking array
    // does not make the loop skip a neighbour.
    a->onStep = [&] {
        m.removeAction(a);
        log.push_back("a.tag " + std::to_string(a->getTag())); // still alive
    };

    log.clear();
    m.update(0.1f);
    m.update(0.1f);
    EXPECT_EQ((Log{"a.step", "a.tag -1", "a.dtor", "b.step", "b.step"}), log);
}

TEST_F(ActionManagerTest, RemovingAllOfTheNodeDuringAStep)
{
    CCNode* n = node();
    CCNode* other = node();
    CCActionManager m;
    ScriptedAction* a = run(m, n, "a");
    run(m, n, "b");
    run(m, other, "o");
    // b can be freed at once, but a is still executing and has to wait for its step to return, so
    // b's destructor is logged first.
    a->onStep = [&] { m.removeAllActionsFromTarget(n); };

    log.clear();
    m.update(0.1f);
    // b is never stepped; the emptied target is dropped after its pass.
    EXPECT_EQ((Log{"a.step", "b.dtor", "a.dtor", "o.step"}), log);
    EXPECT_EQ(1u, n->retainCount());

    // Same again, but the step gives the node a new action: the target stays.
    a = run(m, n, "a2");
    a->onStep = [&] {
        m.removeAllActionsFromTarget(n);
        run(m, n, "c");
    };
    log.clear();
    m.update(0.1f);
    m.update(0.1f);
    // n was dropped and added again, so it now comes after the other node. c is started during
    // a2's step but gets its own first step on the second update.
    EXPECT_EQ((Log{"o.step", "a2.step", "c.start", "a2.dtor", "o.step", "c.step"}), log);
    EXPECT_EQ(1u, m.numberOfRunningActionsInTarget(n));
}

TEST_F(ActionManagerTest, ActionAddedDuringThePassIsSteppedInIt)
{
    CCNode* n = node();
    CCActionManager m;
    ScriptedAction* a = run(m, n, "a");
    bool added = false;
    a->onStep = [&] {
        if (!added)
        {
            added = true;
            // Appended behind the running action, so the same pass still reaches it. With
            // doneAfter 1 its whole life, from start to destructor, fits into one update.
            run(m, n, "late", 1);
        }
    };
    log.clear();
    m.update(0.1f);
    EXPECT_EQ((Log{"a.step", "late.start", "late.step", "late.stop", "late.dtor"}), log);
}

TEST_F(ActionManagerTest, PausedTargetsKeepTheirActionsUnstepped)
{
    CCNode* n = node();
    CCNode* alreadyPaused = node();
    CCActionManager m;
    run(m, n, "a", -1, true);
    // The flag is set when the first action creates the entry for the node; passing false for a
    // later action does not wake it.
    run(m, n, "b", -1, false); // the element keeps its paused flag
    run(m, alreadyPaused, "p");
    m.pauseTarget(alreadyPaused);
    EXPECT_EQ((Log{"a.start", "b.start", "p.start"}), log);

    log.clear();
    m.update(0.1f);
    EXPECT_TRUE(log.empty());

    m.resumeTarget(n);
    CCSet* paused = m.pauseAllRunningActions();
    // The set holds just the targets that this call paused. The node paused earlier is not in it,
    // so resuming the set leaves p unstepped.
    EXPECT_EQ(1, paused->count());
    EXPECT_TRUE(paused->containsObject(n));
    m.resumeTargets(paused);
    m.update(0.1f);
    EXPECT_EQ((Log{"a.step", "b.step"}), log);

    // Pausing a target without actions is not remembered.
    CCNode* later = node();
    m.pauseTarget(later);
    log.clear();
    run(m, later, "l");
    m.removeAllActionsFromTarget(n);
    m.update(0.1f);
    EXPECT_EQ((Log{"l.start", "b.dtor", "a.dtor", "l.step"}), log);
}

TEST_F(ActionManagerTest, TagLookups)
{
    CCNode* n = node();
    CCNode* elsewhere = node();
    CCActionManager m;
    ScriptedAction* untagged = run(m, n, "u");
    ScriptedAction* five = run(m, n, "five");
    ScriptedAction* alsoFive = run(m, n, "alsoFive");
    five->setTag(5);
    alsoFive->setTag(5);

    EXPECT_EQ(untagged, m.getActionByTag((unsigned int)kCCActionTagInvalid, n));
    EXPECT_EQ(five, m.getActionByTag(5, n));
    EXPECT_EQ(nullptr, m.getActionByTag(6, n));
    EXPECT_EQ(nullptr, m.getActionByTag(5, elsewhere));

    // Removes one action at a time, and only one bound to that node first.
    five->startWithTarget(elsewhere);
    m.removeActionByTag(5, n);
    EXPECT_EQ(2u, m.numberOfRunningActionsInTarget(n));
    EXPECT_EQ(five, m.getActionByTag(5, n));
    EXPECT_EQ((Log{"u.start", "five.start", "alsoFive.start", "five.start", "alsoFive.dtor"}), log);

    m.removeAction(nullptr);
    m.removeAllActionsFromTarget(nullptr);
    // Null arguments and a node the manager has no entry for are ignored, even though five is now
    // bound to that node.
    m.removeActionByTag(5, elsewhere);
    EXPECT_EQ(2u, m.numberOfRunningActionsInTarget(n));
    EXPECT_EQ(0u, m.numberOfRunningActionsInTarget(elsewhere));
}

TEST_F(ActionManagerTest, RefusesAnActionThatIsAlreadyRunning)
{
    CCNode* n = node();
    CCNode* other = node();
    CCActionManager m;
    ScriptedAction* a = run(m, n, "a");
    // A refused call must change nothing: no second entry, no new target and, as the next update
    // shows, no second step per frame.
    EXPECT_FALSE(m.addAction(a, n, false));
    EXPECT_FALSE(m.addAction(a, other, false));
    EXPECT_FALSE(m.addAction(nullptr, n, false));
    EXPECT_FALSE(m.addAction(a, nullptr, false));
    EXPECT_EQ(1u, m.numberOfRunningActionsInTarget(n));
    EXPECT_EQ(0u, m.numberOfRunningActionsInTarget(other));
    EXPECT_EQ(n, a->getTarget());

    log.clear();
    m.update(0.1f);
    EXPECT_EQ((Log{"a.step"}), log); // once per frame

    // Once it is no longer running it may run again, anywhere.
    a->retain();
    m.removeAction(a);
    EXPECT_TRUE(m.addAction(a, other, false));
    a->release();
    EXPECT_EQ(other, a->getOriginalTarget());
    EXPECT_EQ(1u, m.numberOfRunningActionsInTarget(other));
}

TEST_F(ActionManagerTest, FinishedActionWhoseStopRemovesItIsStillFreed)
{
    CCNode* n = node();
    CCActionManager m;
    ScriptedAction* a = run(m, n, "a", 1);
    run(m, n, "b");
    // The manager is about to drop the finished action itself when the hook removes it. The log
    // must show one destructor, neither lost nor repeated, and b must still get its step.
    a->onStop = [&] { m.removeAction(a); };
    log.clear();
    m.update(0.1f);
    EXPECT_EQ((Log{"a.step", "a.stop", "a.dtor", "b.step"}), log);
}

TEST_F(ActionManagerTest, DestroyingTheManagerReleasesActionsAndTargets)
{
    CCNode* n = node();
    {
        // The inner scope ends the manager's life before the checks. Its destructor frees the
        // action without calling stop and gives back its retain on the node.
        CCActionManager m;
        run(m, n, "a");
        EXPECT_EQ(2u, n->retainCount());
    }
    EXPECT_EQ((Log{"a.start", "a.dtor"}), log);
    EXPECT_EQ(1u, n->retainCount());
}

} // namespace
