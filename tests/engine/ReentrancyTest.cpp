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
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

using namespace cocos2d;

namespace {

typedef std::vector<std::string> Log;

// Logs "<name> <event>" and runs its hook inside the next began.
class Delegate : public CCObject, public CCTouchDelegate
{
public:
    Delegate(Log* log, std::string name, bool claims = true)
        : m_log(log)
        , m_name(std::move(name))
        , m_claims(claims)
    {
        autorelease();
    }

    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        note("began");
        if (onBegan)
        {
            std::function<void()> hook = onBegan;
            onBegan = nullptr;
            hook();
        }
        return m_claims;
    }
    void ccTouchMoved(CCTouch*, CCEvent*) override { note("moved"); }
    void ccTouchEnded(CCTouch*, CCEvent*) override { note("ended"); }
    void ccTouchCancelled(CCTouch*, CCEvent*) override { note("cancelled"); }
    void ccTouchesBegan(CCSet*, CCEvent*) override { note("Began"); }
    void ccTouchesCancelled(CCSet*, CCEvent*) override { note("Cancelled"); }

    std::function<void()> onBegan;

private:
    void note(const char* what) { m_log->push_back(m_name + " " + what); }

    Log* m_log;
    std::string m_name;
    bool m_claims;
};

class Keys : public CCObject, public CCKeypadDelegate
{
public:
    Keys(Log* log, std::string name)
        : m_log(log)
        , m_name(std::move(name))
    {
        autorelease();
    }
    void keyBackClicked() override
    {
        m_log->push_back(m_name + " back");
        if (onBack)
        {
            std::function<void()> hook = onBack;
            onBack = nullptr;
            hook();
        }
    }
    void keyMenuClicked() override { m_log->push_back(m_name + " menu"); }

    std::function<void()> onBack;

private:
    Log* m_log;
    std::string m_name;
};

// A node that takes itself out of its parent while it draws and notes
// whether it was destroyed before its draw had returned.
class SelfRemovingNode : public CCNode
{
public:
    SelfRemovingNode(bool* destroyed, bool* destroyedWhileDrawing)
        : m_destroyed(destroyed)
        , m_destroyedWhileDrawing(destroyedWhileDrawing)
    {
    }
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
    static bool s_drawing;
    bool* m_destroyed;
    bool* m_destroyedWhileDrawing;
};
bool SelfRemovingNode::s_drawing = false;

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
         Delegate* a = new Delegate(&w.log, "A");
         Delegate* b = new Delegate(&w.log, "B");
         Delegate* s = new Delegate(&w.log, "S");
         w.dispatcher->addTargetedDelegate(a, 0, false);
         w.dispatcher->addTargetedDelegate(b, 1, true);
         w.dispatcher->addStandardDelegate(s, 0);
         // The focus goes while A handles the press: the view cancels it.
         a->onBegan = [&w] { w.dispatcher->touchesCancelled(w.set, nullptr); };
         w.dispatcher->touchesBegan(w.set, nullptr);

         // A is told at once; nobody after A sees the dead touch begin.
         EXPECT_EQ((Log{"A began", "S Cancelled", "A cancelled"}), w.log);
         EXPECT_EQ(0, w.claimedBy(a));
         EXPECT_EQ(0, w.claimedBy(b));
         w.log.clear();
         w.dispatcher->touchesEnded(w.set, nullptr);
         EXPECT_EQ((Log{}), w.log);
     }},
    {"RemovalsFromANestedDispatchWaitForTheOuterOne",
     [] {
         TouchWorld w;
         Delegate* a = new Delegate(&w.log, "A", false);
         Delegate* b = new Delegate(&w.log, "B", false);
         w.dispatcher->addTargetedDelegate(a, 0, true);
         w.dispatcher->addTargetedDelegate(b, 1, true);
         CCTouch* other = new CCTouch();
         other->setTouchInfo(1, 0, 0);
         CCSet* otherSet = new CCSet();
         otherSet->addObject(other);
         a->onBegan = [&] {
             w.dispatcher->removeDelegate(a);
             w.dispatcher->removeDelegate(b);
             w.dispatcher->touchesMoved(otherSet, nullptr);
         };
         w.dispatcher->touchesBegan(w.set, nullptr);
         EXPECT_EQ((Log{"A began", "B began"}), w.log);
         EXPECT_EQ(nullptr, w.dispatcher->findHandler(a));
         EXPECT_EQ(nullptr, w.dispatcher->findHandler(b));
         otherSet->release();
         other->release();
     }},
    {"PriorityChangeDuringADispatchServesEachHandlerOnce",
     [] {
         TouchWorld w;
         Delegate* a = new Delegate(&w.log, "A");
         Delegate* b = new Delegate(&w.log, "B");
         Delegate* c = new Delegate(&w.log, "C");
         w.dispatcher->addTargetedDelegate(a, 0, false);
         w.dispatcher->addTargetedDelegate(b, 1, false);
         w.dispatcher->addTargetedDelegate(c, 2, false);
         a->onBegan = [&] { w.dispatcher->setPriority(10, a); };
         w.dispatcher->touchesBegan(w.set, nullptr);
         EXPECT_EQ((Log{"A began", "B began", "C began"}), w.log);
         // The new order holds from the next dispatch on.
         w.log.clear();
         w.dispatcher->touchesEnded(w.set, nullptr);
         EXPECT_EQ((Log{"B ended", "C ended", "A ended"}), w.log);
     }},
    {"KeypadRemovalFromANestedDispatchWaitsForTheOuterOne",
     [] {
         Log log;
         CCKeypadDispatcher* dispatcher = new CCKeypadDispatcher();
         Keys* k1 = new Keys(&log, "K1");
         Keys* k2 = new Keys(&log, "K2");
         dispatcher->addDelegate(k1);
         dispatcher->addDelegate(k2);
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
         parent->visit();
         EXPECT_TRUE(destroyed);
         EXPECT_FALSE(destroyedWhileDrawing);
         EXPECT_EQ(1u, parent->getChildrenCount());
     }},
};

class Reentrancy : public ::testing::TestWithParam<ReentrancyCase>
{
protected:
    void SetUp() override { CCPoolManager::purgePoolManager(); }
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

TEST(TouchEvents, NumbersPastCancelledDispatchNothing)
{
    CCPoolManager::purgePoolManager();
    TouchWorld w;
    Delegate* a = new Delegate(&w.log, "A");
    w.dispatcher->addTargetedDelegate(a, 0, true);
    EXPECT_FALSE(w.dispatcher->touches(w.set, nullptr, 4));
    EXPECT_FALSE(w.dispatcher->touches(w.set, nullptr, 0xFFFFFFFFu));
    EXPECT_EQ((Log{}), w.log);
    EXPECT_TRUE(w.dispatcher->touches(w.set, nullptr, CCTOUCHBEGAN));
    EXPECT_EQ((Log{"A began"}), w.log);
    w.dispatcher->touchesCancelled(w.set, nullptr);
}

}  // namespace
