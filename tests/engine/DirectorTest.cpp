// The director without a window: frames driven by hand on a display-less
// GL context with a clock the test moves, scene stack switches, pause,
// projections and coordinate conversion, tear-down.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "GLContext.h"
#include "TextureTestSupport.h"
#include "cocoa/CCAutoreleasePool.h"
#include "actions/CCActionInterval.h"
#include "kazmath/GL/matrix.h"
#include "label_nodes/CCLabelTTF.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "layers_scenes_transitions_nodes/CCTransition.h"
#include "platform/linux/CCApplication.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCTime.h"
#include "shaders/ccGLStateCache.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace cocos2d;
using velmora::test::rgba;

namespace {

cc_timeval s_now = {0, 0};

void fakeClock(cc_timeval* now)
{
    *now = s_now;
}

void advance(int64_t seconds, int64_t micros)
{
    s_now.tv_sec += seconds;
    s_now.tv_usec += micros;
    while (s_now.tv_usec >= 1000000) {
        s_now.tv_usec -= 1000000;
        s_now.tv_sec++;
    }
    while (s_now.tv_usec < 0) {
        s_now.tv_usec += 1000000;
        s_now.tv_sec--;
    }
}

// Records every lifecycle call into a shared log as "name:call".
class RecordingScene : public CCScene
{
public:
    static RecordingScene* make(const char* name, std::vector<std::string>* log)
    {
        RecordingScene* scene = new RecordingScene(name, log);
        scene->init();
        scene->autorelease();
        return scene;
    }

    void onEnter() override
    {
        note("enter");
        CCScene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note("enterDone");
        CCScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note("exitStart");
        CCScene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        note("exit");
        CCScene::onExit();
    }
    void cleanup() override
    {
        note("cleanup");
        CCScene::cleanup();
    }

private:
    RecordingScene(const char* name, std::vector<std::string>* log)
        : m_name(name)
        , m_log(log)
    {
    }
    void note(const char* call) { m_log->push_back(m_name + ":" + call); }

    std::string m_name;
    std::vector<std::string>* m_log;
};

// A per-frame update target.
class Ticker : public CCObject
{
public:
    void update(float dt) override
    {
        ++calls;
        last = dt;
    }
    int calls = 0;
    float last = -1.0f;
};

// Sees the intervals the director hands to the frame timer.
class RecordingApplication : public CCApplication
{
public:
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void setAnimationInterval(double interval) override { intervals.push_back(interval); }

    std::vector<double> intervals;
};

class DirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        ccGLInvalidateStateCache();
        CCPoolManager::purgePoolManager();
        s_now = {1000, 0};
        CCTime::setClockSource(&fakeClock);
        director = CCDirector::sharedDirector();
        director->setWinSizeInPoints(CCSize(480, 320));
        // The frame clock starts now.
        director->startAnimation();
    }

    void TearDown() override
    {
        // The real way out: end, and the next tick tears everything down.
        CCDirector::sharedDirector()->end();
        CCDirector::sharedDirector()->mainLoop();
        CCTime::setClockSource(nullptr);
        CCPoolManager::purgePoolManager();
    }

    void frame(int64_t micros = 33333)
    {
        advance(0, micros);
        CCDirector::sharedDirector()->mainLoop();
    }

    velmora::test::GLContext gl{64, 64};
    CCDirector* director = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(DirectorTest, FrameWithoutViewOrSceneClearsTicksAndCounts)
{
    Ticker* ticker = new Ticker();
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);

    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 1, 1);
    frame(50000);

    EXPECT_EQ(1u, director->getTotalFrames());
    EXPECT_FLOAT_EQ(0.05f, director->getDeltaTime());
    EXPECT_EQ(1, ticker->calls);
    EXPECT_FLOAT_EQ(0.05f, ticker->last);
    EXPECT_EQ(rgba(0, 0, 255, 255), gl.pixel(1, 1));
    EXPECT_EQ(nullptr, director->getRunningScene());

    director->getScheduler()->unscheduleAllForTarget(ticker);
    ticker->release();
}

TEST_F(DirectorTest, DeltaTimeFollowsTheClockAndIsNeverNegative)
{
    struct Case {
        int64_t seconds, micros;
        bool zeroNext;
        float expected;
    } cases[] = {
        {0, 250000, false, 0.25f},
        {-1, 0, false, 0.0f},   // the clock went back
        {0, -1, false, 0.0f},
        {5, 0, false, 5.0f},    // a stall is one long frame
        {0, 40000, true, 0.0f}, // forced to zero once
        {0, 40000, false, 0.04f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s " + std::to_string(c.micros) + " us");
        director->setNextDeltaTimeZero(c.zeroNext);
        advance(c.seconds, c.micros);
        director->mainLoop();
        EXPECT_FLOAT_EQ(c.expected, director->getDeltaTime());
    }
}

TEST_F(DirectorTest, PauseSlowsFramesAndStopsUpdatesUntilResume)
{
    RecordingApplication app;
    Ticker* ticker = new Ticker();
    director->getScheduler()->scheduleUpdateForTarget(ticker, 0, false);

    director->setAnimationInterval(1.0 / 30);
    director->pause();
    director->pause();
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ((std::vector<double>{1.0 / 30, 0.25}), app.intervals);

    frame(250000);
    EXPECT_EQ(0, ticker->calls);
    EXPECT_EQ(1u, director->getTotalFrames()); // still drawn

    advance(3, 0);
    director->resume();
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(1.0 / 30, director->getAnimationInterval());
    EXPECT_DOUBLE_EQ(1.0 / 30, app.intervals.back());
    EXPECT_EQ(0.0f, director->getDeltaTime());

    // The time spent paused does not reach the updates.
    frame(100000);
    EXPECT_EQ(1, ticker->calls);
    EXPECT_FLOAT_EQ(0.1f, ticker->last);

    // Stopped: ticks draw nothing and interval changes stay with the
    // director until it starts again.
    director->stopAnimation();
    const size_t handedOver = app.intervals.size();
    director->setAnimationInterval(0.5);
    frame();
    EXPECT_EQ(2u, director->getTotalFrames());
    EXPECT_EQ(handedOver, app.intervals.size());
    director->startAnimation();
    EXPECT_DOUBLE_EQ(0.5, app.intervals.back());

    director->getScheduler()->unscheduleAllForTarget(ticker);
    ticker->release();
}

TEST_F(DirectorTest, SceneSwitchesHappenAtTheNextFrame)
{
    // Scenes are autoreleased: each is made in the frame that uses it.
    RecordingScene* a = RecordingScene::make("A", &log);
    RecordingScene* b = RecordingScene::make("B", &log);

    // Two pushes before a frame: only the second is ever entered.
    director->runWithScene(a);
    director->pushScene(b);
    EXPECT_TRUE(log.empty());
    frame();
    EXPECT_EQ((Log{"B:enter", "B:enterDone"}), log);
    EXPECT_EQ(b, director->getRunningScene());
    EXPECT_FALSE(a->isRunning());

    // Replacing the top cleans the outgoing scene up.
    log.clear();
    director->replaceScene(RecordingScene::make("C", &log));
    EXPECT_TRUE(director->isSendCleanupToScene());
    frame();
    EXPECT_EQ((Log{"B:exitStart", "B:exit", "B:cleanup", "C:enter", "C:enterDone"}), log);

    // Popping goes back to A, which is entered for the first time.
    log.clear();
    director->popScene();
    frame();
    EXPECT_EQ((Log{"C:exitStart", "C:exit", "C:cleanup", "A:enter", "A:enterDone"}), log);
    EXPECT_EQ(a, director->getRunningScene());
}

TEST_F(DirectorTest, PopToRootExitsTheUpperScenesAtOnce)
{
    RecordingScene* root = RecordingScene::make("A", &log);
    director->runWithScene(root);
    frame();
    director->pushScene(RecordingScene::make("B", &log));
    frame();
    director->pushScene(RecordingScene::make("C", &log));
    frame();

    log.clear();
    director->popToRootScene();
    // Top-down; B is no longer running, so it is only cleaned up.
    EXPECT_EQ((Log{"C:exitStart", "C:exit", "C:cleanup", "B:cleanup"}), log);
    EXPECT_FALSE(director->isSendCleanupToScene());

    log.clear();
    frame();
    // The switch exits C once more but does not clean it up again.
    EXPECT_EQ((Log{"C:exitStart", "C:exit", "A:enter", "A:enterDone"}), log);
    EXPECT_EQ(root, director->getRunningScene());
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector)
{
    RecordingScene* only = RecordingScene::make("A", &log);
    only->retain();
    director->runWithScene(only);
    frame();

    director->popScene();
    log.clear();
    frame(); // tears the director down instead of drawing
    EXPECT_EQ((Log{"A:exitStart", "A:exit", "A:cleanup"}), log);
    EXPECT_FALSE(only->isRunning());
    EXPECT_EQ(1u, only->retainCount());
    only->release();

    // A fresh director afterwards.
    CCDirector* fresh = CCDirector::sharedDirector();
    EXPECT_EQ(0u, fresh->getTotalFrames());
    EXPECT_EQ(nullptr, fresh->getRunningScene());
}

// Counts its own destruction.
class DoomedNode : public CCNode
{
public:
    explicit DoomedNode(bool* gone) : m_gone(gone) {}
    ~DoomedNode() override { *m_gone = true; }

private:
    bool* m_gone;
};

TEST_F(DirectorTest, EndingTheDirectorFreesANodeTakenOutWithItsActionPaused)
{
    RecordingScene* scene = RecordingScene::make("A", &log);
    director->runWithScene(scene);
    frame();
    bool gone = false;
    DoomedNode* node = new DoomedNode(&gone);
    scene->addChild(node);
    node->runAction(CCRotateBy::create(10, 90));
    // Kept for later: its action is paused, not stopped, and holds it.
    scene->removeChild(node, false);
    node->release();
    EXPECT_FALSE(gone);

    director->end();
    frame();
    EXPECT_TRUE(gone);
}

TEST_F(DirectorTest, ATransitionDrivesTheScenesItHandsOver)
{
    RecordingScene* a = RecordingScene::make("A", &log);
    director->runWithScene(a);
    frame();

    log.clear();
    RecordingScene* b = RecordingScene::make("B", &log);
    CCTransitionScene* transition = CCTransitionScene::create(0.5f, b);
    ASSERT_NE(nullptr, transition);
    director->replaceScene(transition);
    frame();
    // The outgoing scene keeps running until the transition is over.
    EXPECT_EQ((Log{"A:exitStart", "B:enter"}), log);
    EXPECT_TRUE(a->isRunning());
    EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents());

    log.clear();
    transition->finish();
    frame();
    // B is not entered a second time; A is cleaned up exactly once.
    EXPECT_EQ((Log{"A:exit", "B:enterDone", "A:cleanup"}), log);
    EXPECT_EQ(b, director->getRunningScene());
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
}

TEST_F(DirectorTest, ATransitionCannotHandOverToTheRunningScene)
{
    RecordingScene* a = RecordingScene::make("A", &log);
    director->runWithScene(a);
    frame();
    EXPECT_EQ(nullptr, CCTransitionScene::create(0.5f, a));
}

TEST_F(DirectorTest, ProjectionsMapTheWindowBothWays)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setFrameSize(480, 320);
    director->setOpenGLView(view);
    EXPECT_TRUE(director->getWinSize().equals(CCSize(480, 320)));
    EXPECT_EQ(kCCDirectorProjection3D, director->getProjection());

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(0, viewport[0]);
    EXPECT_EQ(0, viewport[1]);
    EXPECT_EQ(480, viewport[2]);
    EXPECT_EQ(320, viewport[3]);

    // The 3D view looks at the window's centre.
    CCPoint centre = director->convertToGL(CCPoint(240, 160));
    EXPECT_NEAR(240.0f, centre.x, 0.05f);
    EXPECT_NEAR(160.0f, centre.y, 0.05f);

    director->setProjection(kCCDirectorProjection2D);
    const CCPoint points[] = {CCPoint(0, 0), CCPoint(480, 320), CCPoint(13.5f, 300), CCPoint(479, 1)};
    for (const CCPoint& p : points) {
        CCPoint glPoint = director->convertToGL(p);
        EXPECT_NEAR(p.x, glPoint.x, 1e-3f);
        EXPECT_NEAR(320.0f - p.y, glPoint.y, 1e-3f); // y up
        CCPoint back = director->convertToUI(glPoint);
        EXPECT_NEAR(p.x, back.x, 1e-3f);
        EXPECT_NEAR(p.y, back.y, 1e-3f);
    }
    EXPECT_NEAR(320.0f / 1.1566f, director->getZEye(), 1e-4f);
}

TEST_F(DirectorTest, AnEmptyWindowLoadsNoProjection)
{
    director->setWinSizeInPoints(CCSizeZero);
    for (ccDirectorProjection kind : {kCCDirectorProjection2D, kCCDirectorProjection3D}) {
        director->setProjection(kind);
        EXPECT_EQ(kind, director->getProjection());
        for (kmGLEnum stack : {KM_GL_PROJECTION, KM_GL_MODELVIEW}) {
            kmMat4 m;
            kmGLGetMatrix(stack, &m);
            for (float v : m.mat) EXPECT_TRUE(std::isfinite(v));
        }
    }
}

TEST_F(DirectorTest, CustomProjectionComesFromTheDelegate)
{
    struct Delegate : CCDirectorDelegate {
        void updateProjection() override { ++calls; }
        int calls = 0;
    } delegate;
    director->setProjection(kCCDirectorProjectionCustom);
    EXPECT_EQ(0, delegate.calls);
    director->setDelegate(&delegate);
    director->setProjection(kCCDirectorProjectionCustom);
    EXPECT_EQ(1, delegate.calls);
    director->setDelegate(nullptr);
}

// The statistics labels are the director's own; a derived name reaches them.
struct StatsLabels : CCDirector
{
    static CCLabelTTF* get(CCDirector* d, CCLabelTTF* CCDirector::*label) { return d->*label; }
    static constexpr CCLabelTTF* CCDirector::*kFPS = &StatsLabels::m_pFPSLabel;
    static constexpr CCLabelTTF* CCDirector::*kSPF = &StatsLabels::m_pSPFLabel;
    static constexpr CCLabelTTF* CCDirector::*kDraws = &StatsLabels::m_pDrawsLabel;
};

TEST_F(DirectorTest, StatisticsLabelsFollowTheWindowAndShowTheFrameRate)
{
    velmora::test::ensureGuiApplication();
    // Font size: the window's shorter side / 320 x 24, whole points; no
    // labels before there is a window.
    struct Case {
        CCSize window;
        float fontSize;
    } cases[] = {{CCSize(480, 320), 24}, {CCSize(1024, 768), 57}, {CCSize(100, 50), 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width));
        director->setWinSizeInPoints(c.window);
        director->createStatsLabel();
        for (auto label : {StatsLabels::kFPS, StatsLabels::kSPF, StatsLabels::kDraws}) {
            CCLabelTTF* l = StatsLabels::get(director, label);
            ASSERT_NE(nullptr, l);
            EXPECT_EQ(c.fontSize, l->getFontSize());
        }
        // Stacked from the bottom: frame rate, seconds per frame, draws.
        const float line = StatsLabels::get(director, StatsLabels::kFPS)->getContentSize().height;
        EXPECT_NEAR(line / 2, StatsLabels::get(director, StatsLabels::kFPS)->getPositionY(), 0.01f);
        EXPECT_LT(StatsLabels::get(director, StatsLabels::kFPS)->getPositionY(),
                  StatsLabels::get(director, StatsLabels::kSPF)->getPositionY());
        EXPECT_LT(StatsLabels::get(director, StatsLabels::kSPF)->getPositionY(),
                  StatsLabels::get(director, StatsLabels::kDraws)->getPositionY());
    }

    // Shown every frame; the texts change once more than half a second has
    // gone by: two frames of 0.3 s make 3.3 frames a second.
    director->setWinSizeInPoints(CCSize(480, 320));
    director->createStatsLabel();
    director->setDisplayStats(true);
    CCLabelTTF* fps = StatsLabels::get(director, StatsLabels::kFPS);
    CCLabelTTF* spf = StatsLabels::get(director, StatsLabels::kSPF);
    CCLabelTTF* draws = StatsLabels::get(director, StatsLabels::kDraws);
    g_uNumberOfDraws = 0;
    frame(300000);
    EXPECT_STREQ("00.0", fps->getString());
    frame(300000);
    EXPECT_STREQ("3.3", fps->getString());
    // The injected clock stands still inside a frame.
    EXPECT_STREQ("0.000", spf->getString());
    EXPECT_STREQ("   0", draws->getString());
    // The draw counter restarts every frame.
    g_uNumberOfDraws = 4000000000u;
    frame(300000);
    EXPECT_EQ(0u, g_uNumberOfDraws);

    director->setWinSizeInPoints(CCSizeZero);
    director->createStatsLabel();
    EXPECT_EQ(nullptr, StatsLabels::get(director, StatsLabels::kFPS));
    frame(300000); // no labels, no trouble
    director->purgeCachedData();
}

TEST_F(DirectorTest, ANewTouchDispatcherGetsTheViewsTouches)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setFrameSize(480, 320);
    director->setOpenGLView(view);

    struct Claimer : CCObject, CCTouchDelegate {
        bool ccTouchBegan(CCTouch*, CCEvent*) override
        {
            ++began;
            return true;
        }
        int began = 0;
    };
    Claimer* claimer = new Claimer();
    claimer->autorelease();
    CCTouchDispatcher* replacement = new CCTouchDispatcher();
    replacement->init();
    replacement->addTargetedDelegate(claimer, 0, true);
    director->setTouchDispatcher(replacement);
    replacement->release(); // the director holds it now

    int id = 7;
    float x = 10, y = 10;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(1, claimer->began);
}

TEST_F(DirectorTest, ServiceSettersKeepWhatTheyAreGiven)
{
    CCScheduler* scheduler = new CCScheduler();
    director->setScheduler(scheduler);
    EXPECT_EQ(2u, scheduler->retainCount());
    director->setScheduler(scheduler);
    EXPECT_EQ(2u, scheduler->retainCount());
    scheduler->release();
    EXPECT_EQ(scheduler, director->getScheduler());
    EXPECT_NE(0, director->getClassTypeInfo());
    EXPECT_EQ(director->getClassTypeInfo(), CCDirector::sharedDirector()->getClassTypeInfo());
}

}  // namespace
