// Scene transitions driven through the director frame by frame: every
// transition hands over and leaves both scenes at rest, cleanup on replace
// and not on push, the fade's cover, the tile grid, orientation defaults and
// refused input.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CCCamera.h"
#include "CCDirector.h"
#include "GLContext.h"
#include "actions/CCActionInterval.h"
#include "cocoa/CCAutoreleasePool.h"
#include "effects/CCGrid.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "layers_scenes_transitions_nodes/CCTransition.h"
#include "platform/linux/CCTime.h"
#include "shaders/ccGLStateCache.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "transitions/CCTransitionFade.h"
#include "transitions/CCTransitionFlip.h"
#include "transitions/CCTransitionMoveIn.h"
#include "transitions/CCTransitionSlideIn.h"
#include "transitions/CCTransitionSplit.h"
#include "transitions/CCTransitionTiles.h"
#include "transitions/CCTransitionZoom.h"

using namespace cocos2d;

namespace {

// The one source of time for the whole file: advance() moves it and fakeClock() reports it.
// tv_usec is kept below 1000000, as in a real timeval.
cc_timeval s_now = {0, 0};

// Installed by SetUp as the clock source of CCTime, so engine time stands still between calls to
// advance() and a test gives the same result however slowly it runs.
void fakeClock(cc_timeval* now)
{
    *now = s_now;
}

// Adds a non-negative number of microseconds and carries whole seconds. From 999990 a step of
// 33333 gives 1033323, which becomes one more second and 33323 microseconds; the loop also copes
// with steps longer than a second.
void advance(int64_t micros)
{
    s_now.tv_usec += micros;
    while (s_now.tv_usec >= 1000000) {
        s_now.tv_usec -= 1000000;
        s_now.tv_sec++;
    }
}

// Records lifecycle calls into a shared log as "name:call".
class RecordingScene : public CCScene
{
public:
    // Returns an autoreleased scene, so a test that looks at it after the director or a transition
    // has let go must retain it first.
    static RecordingScene* make(const char* name, std::vector<std::string>* log)
    {
        RecordingScene* scene = new RecordingScene(name, log);
        scene->init();
        scene->autorelease();
        return scene;
    }
    void onEnter() override
    {
        // Noted before the base class does its work, so the entry comes ahead of whatever the base
        // call sets off. onExit and cleanup keep the same order.
        note("enter");
        CCScene::onEnter();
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
    // Builds entries such as "A:exit", the exact strings the tests hand to count(). A null log
    // turns recording off.
    void note(const char* call)
    {
        if (m_log) {
            m_log->push_back(m_name + ":" + call);
        }
    }

    std::string m_name;
    // Borrowed, not owned. The vector must outlive the scene, because exit and cleanup calls still
    // write to it while the director is being torn down.
    std::vector<std::string>* m_log;
};

// A scene with something to draw, so grids and snapshots have content.
CCScene* colouredScene(GLubyte r, GLubyte g, GLubyte b)
{
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(r, g, b, 255)));
    return scene;
}

// Counts whole-string matches, so a test can tell a call made once from one that was missed or
// repeated.
int count(const std::vector<std::string>& log, const std::string& entry)
{
    int n = 0;
    for (const std::string& e : log) {
        n += (e == entry) ? 1 : 0;
    }
    return n;
}

// Gives each test a fresh GL context, a restarted clock and an 80x60 window, then drives the
// shared director by hand through frame(). Position checks such as the -80 in the JumpZoom test
// depend on that window width.
class TransitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, yet TearDown still runs.
        ASSERT_TRUE(gl.valid());
        // The cache describes the context of an earlier test. Without this the engine could skip
        // binds that the new context has not seen.
        ccGLInvalidateStateCache();
        CCPoolManager::purgePoolManager();
        s_now = {1000, 0};
        // Set before the director is touched, so that the times it takes from here on come from
        // the fake clock and no frame mixes real and fake time.
        CCTime::setClockSource(&fakeClock);
        director = CCDirector::sharedDirector();
        director->setWinSizeInPoints(CCSize(80, 60));
        director->startAnimation();
    }

    void TearDown() override
    {
        // In cocos2d-x end() merely requests the shutdown and the next mainLoop() carries it out,
        // hence the pair. The director is fetched again because the member is still null if SetUp
        // stopped early. The fake clock stays in place until that last loop is over.
        CCDirector::sharedDirector()->end();
        CCDirector::sharedDirector()->mainLoop();
        CCTime::setClockSource(nullptr);
        CCPoolManager::purgePoolManager();
    }

    // Time moves first and the loop runs second, so the loop sees a delta of exactly this many
    // microseconds. The default is about a thirtieth of a second.
    void frame(int64_t micros = 33333)
    {
        advance(micros);
        director->mainLoop();
    }

    // Frames until the scene runs on its own, at most a few seconds' worth.
    bool runUntilRunning(CCScene* scene)
    {
        // 200 frames of 33333 microseconds are about 6.7 s of fake time, far more than the longest
        // transition used here (1 s), so a handover that does not happen ends in a failed test and
        // not in an endless loop.
        for (int k = 0; k < 200; ++k) {
            frame();
            if (director->getRunningScene() == scene) {
                return true;
            }
        }
        return false;
    }

    // Checks each property that a transition may have animated: visibility, position, scale,
    // rotation, camera eye and grid. The checks are non-fatal, so one run reports all leftovers,
    // and the trace text tells which scene they belong to.
    static void expectAtRest(CCScene* scene, const char* what)
    {
        SCOPED_TRACE(what);
        EXPECT_TRUE(scene->isVisible());
        EXPECT_FLOAT_EQ(0.0f, scene->getPositionX());
        EXPECT_FLOAT_EQ(0.0f, scene->getPositionY());
        EXPECT_FLOAT_EQ(1.0f, scene->getScaleX());
        EXPECT_FLOAT_EQ(1.0f, scene->getScaleY());
        EXPECT_FLOAT_EQ(0.0f, scene->getRotation());
        float x, y, z;
        scene->getCamera()->getEyeXYZ(&x, &y, &z);
        EXPECT_FLOAT_EQ(0.0f, x);
        EXPECT_FLOAT_EQ(0.0f, y);
        // The resting eye sits straight in front of the scene at the default distance; a flip that
        // did not restore the camera shows up in one of these three values.
        EXPECT_FLOAT_EQ(CCCamera::getZEye(), z);
        // A scene may keep its grid object after a tile effect. What counts is that it is no
        // longer active, and a scene without a grid passes too.
        EXPECT_FALSE(scene->getGrid() && scene->getGrid()->isActive());
    }

    // A member, so it is created before SetUp and destroyed after TearDown: the director still has
    // a live context while it frees its GL objects.
    velmora::test::GLContext gl{80, 60};
    CCDirector* director = nullptr;
    std::vector<std::string> log;
};

// The name serves as trace label and also as the key by which the off-screen test picks its
// subset, so renaming an entry in the table means changing that list too.
struct Maker {
    const char* name;
    std::function<CCTransitionScene*(float, CCScene*)> make;
};

// Built once on first use. The lambdas capture nothing, so the table keeps no scene alive between
// tests. "FlipX/0" adds the factory with an explicit orientation next to the short one.
const std::vector<Maker>& allTransitions()
{
    static const std::vector<Maker> makers = {
        {"RotoZoom", [](float t, CCScene* s) { return CCTransitionRotoZoom::create(t, s); }},
        {"JumpZoom", [](float t, CCScene* s) { return CCTransitionJumpZoom::create(t, s); }},
        {"MoveInL", [](float t, CCScene* s) { return CCTransitionMoveInL::create(t, s); }},
        {"MoveInR", [](float t, CCScene* s) { return CCTransitionMoveInR::create(t, s); }},
        {"MoveInT", [](float t, CCScene* s) { return CCTransitionMoveInT::create(t, s); }},
        {"MoveInB", [](float t, CCScene* s) { return CCTransitionMoveInB::create(t, s); }},
        {"SlideInL", [](float t, CCScene* s) { return CCTransitionSlideInL::create(t, s); }},
        {"SlideInR", [](float t, CCScene* s) { return CCTransitionSlideInR::create(t, s); }},
        {"SlideInT", [](float t, CCScene* s) { return CCTransitionSlideInT::create(t, s); }},
        {"SlideInB", [](float t, CCScene* s) { return CCTransitionSlideInB::create(t, s); }},
        {"ShrinkGrow", [](float t, CCScene* s) { return CCTransitionShrinkGrow::create(t, s); }},
        {"FlipX", [](float t, CCScene* s) { return CCTransitionFlipX::create(t, s); }},
        {"FlipX/0", [](float t, CCScene* s) { return CCTransitionFlipX::create(t, s, 0); }},
        {"FlipY", [](float t, CCScene* s) { return CCTransitionFlipY::create(t, s); }},
        {"FlipAngular", [](float t, CCScene* s) { return CCTransitionFlipAngular::create(t, s); }},
        {"ZoomFlipX", [](float t, CCScene* s) { return CCTransitionZoomFlipX::create(t, s); }},
        {"ZoomFlipY", [](float t, CCScene* s) { return CCTransitionZoomFlipY::create(t, s); }},
        {"ZoomFlipAngular", [](float t, CCScene* s) { return CCTransitionZoomFlipAngular::create(t, s); }},
        {"Fade", [](float t, CCScene* s) { return CCTransitionFade::create(t, s); }},
        {"CrossFade", [](float t, CCScene* s) { return CCTransitionCrossFade::create(t, s); }},
        {"TurnOffTiles", [](float t, CCScene* s) { return CCTransitionTurnOffTiles::create(t, s); }},
        {"SplitCols", [](float t, CCScene* s) { return CCTransitionSplitCols::create(t, s); }},
        {"SplitRows", [](float t, CCScene* s) { return CCTransitionSplitRows::create(t, s); }},
        {"FadeTR", [](float t, CCScene* s) { return CCTransitionFadeTR::create(t, s); }},
        {"FadeBL", [](float t, CCScene* s) { return CCTransitionFadeBL::create(t, s); }},
        {"FadeUp", [](float t, CCScene* s) { return CCTransitionFadeUp::create(t, s); }},
        {"FadeDown", [](float t, CCScene* s) { return CCTransitionFadeDown::create(t, s); }},
    };
    return makers;
}

// Runs the table as a chain: the scene that came in through one transition is the outgoing scene
// of the next. State left behind by one effect would therefore also be carried into the following
// one.
TEST_F(TransitionTest, EveryTransitionHandsOverAndLeavesTheScenesAtRest)
{
    CCScene* current = colouredScene(0, 0, 255);
    director->runWithScene(current);
    // Lets the director take the scene over, since a transition picks up the running scene as its
    // out scene at the moment it is created.
    frame();

    for (const Maker& m : allTransitions()) {
        SCOPED_TRACE(m.name);
        CCScene* next = colouredScene(255, 0, 0);
        // Held here: once the transition is gone nothing else keeps it.
        current->retain();
        CCTransitionScene* transition = m.make(0.3f, next);
        ASSERT_NE(nullptr, transition);
        EXPECT_EQ(current, transition->getOutScene());
        EXPECT_EQ(next, transition->getInScene());

        director->replaceScene(transition);
        frame();
        EXPECT_EQ(transition, director->getRunningScene());
        // Touches are held back for the length of the transition and must be let through again
        // once the new scene runs, as checked after the handover.
        EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents());

        ASSERT_TRUE(runUntilRunning(next));
        EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
        expectAtRest(next, "in scene");
        // The outgoing scene is shown again, though no longer running.
        expectAtRest(current, "out scene");
        EXPECT_FALSE(current->isRunning());
        EXPECT_TRUE(next->isRunning());
        // Balances the retain at the top of the loop, and comes last because the checks above
        // still read the old scene.
        current->release();
        current = next;
    }
}

// Logs the lifecycle of A through a push, a pop and a replace. The counts are compared with
// exactly one, so a scene that is entered or left twice, once by the transition and once by the
// director, fails as well.
TEST_F(TransitionTest, ReplacingCleansUpTheOutSceneAndPushingDoesNot)
{
    RecordingScene* a = RecordingScene::make("A", &log);
    director->runWithScene(a);
    frame();

    RecordingScene* b = RecordingScene::make("B", &log);
    director->pushScene(CCTransitionMoveInL::create(0.2f, b));
    ASSERT_TRUE(runUntilRunning(b));
    EXPECT_EQ(0, count(log, "A:cleanup"));
    EXPECT_EQ(1, count(log, "A:exit"));
    EXPECT_EQ(1, count(log, "B:enter"));

    // A stayed on the stack below B and comes back.
    director->popScene();
    frame();
    EXPECT_EQ(a, director->getRunningScene());

    // Drops the entries of the push round, whose "A:exit" would otherwise make the count below
    // two.
    log.clear();
    RecordingScene* c = RecordingScene::make("C", &log);
    director->replaceScene(CCTransitionFade::create(0.2f, c));
    ASSERT_TRUE(runUntilRunning(c));
    EXPECT_EQ(1, count(log, "A:exit"));
    EXPECT_EQ(1, count(log, "A:cleanup"));
    EXPECT_EQ(1, count(log, "C:enter"));
}

TEST_F(TransitionTest, ATransitionCutShortLeavesTheWindowToTheNewScene)
{
    // Half way through a transition the program switches elsewhere, by
    // replacing or by pushing: the new scene runs, and the half-shown
    // scene neither stays entered nor takes the window back later.
    for (bool push : {false, true}) {
        SCOPED_TRACE(push ? "push" : "replace");
        log.clear();
        RecordingScene* a = RecordingScene::make("A", &log);
        // On the first pass no scene is running yet and on the second C still is; replaceScene()
        // serves both.
        director->replaceScene(a);
        frame();
        ASSERT_EQ(a, director->getRunningScene());

        RecordingScene* b = RecordingScene::make("B", &log);
        // B is inspected after its transition has been dropped, so the test needs a reference of
        // its own.
        b->retain();
        director->replaceScene(CCTransitionMoveInL::create(1.0f, b));
        for (int i = 0; i < 15; ++i) frame(); // about half of it
        // Confirms that the move is still under way. Were B already in place, the rest would test
        // an ordinary scene change and not an interruption.
        ASSERT_NE(0.0f, b->getPositionX());

        RecordingScene* c = RecordingScene::make("C", &log);
        if (push) {
            director->pushScene(c);
        } else {
            director->replaceScene(c);
        }
        // 60 frames are about 2 s, twice the full length of the transition. A finish still pending
        // from it would have put B back in the window by now.
        for (int i = 0; i < 60; ++i) frame(); // long past the transition's end
        EXPECT_EQ(c, director->getRunningScene());
        EXPECT_EQ(1, count(log, "C:enter"));
        EXPECT_TRUE(c->isRunning());
        EXPECT_EQ(1, count(log, "B:enter"));
        EXPECT_EQ(1, count(log, "B:exit"));
        EXPECT_FALSE(b->isRunning());
        expectAtRest(b, "in scene");
        EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
        b->release();
        // Pushing left a scene below C, so this pass unwinds the stack, and the extra frame lets
        // the director act on it.
        if (push) {
            director->popToRootScene();
            frame();
        }
    }
}

TEST_F(TransitionTest, JumpZoomJumpsEachSceneWithItsOwnAction)
{
    CCScene* out = colouredScene(0, 0, 255);
    director->runWithScene(out);
    frame();
    out->retain();

    // The incoming scene already has an action, so the action manager
    // steps it before the outgoing one, in the frame where the outgoing
    // scene's jump ends and the incoming scene's jump begins.
    CCScene* in = colouredScene(255, 0, 0);
    in->retain();
    // Lasts 100 s, far beyond the test, so the incoming scene stays registered with the action
    // manager, and ahead of the outgoing scene, throughout the transition.
    in->runAction(CCDelayTime::create(100));
    director->replaceScene(CCTransitionJumpZoom::create(1.0f, in));
    for (int i = 0; i < 19; ++i) frame(); // about 0.6 s in

    // The out scene's jump finished where it aims; the in scene is on its way.
    EXPECT_FLOAT_EQ(-80.0f, out->getPositionX());
    EXPECT_GT(in->getPositionX(), 0.0f);
    EXPECT_LT(in->getPositionX(), 80.0f);
    ASSERT_TRUE(runUntilRunning(in));
    expectAtRest(in, "in scene");
    in->stopAllActions();
    in->release();
    out->release();
}

// No frame has run and no scene was given to the director, so the transition has nothing to pick
// up and supplies an out scene itself.
TEST_F(TransitionTest, WithoutARunningSceneTheOutSceneIsAFreshEmptyScene)
{
    CCScene* in = CCScene::create();
    CCTransitionScene* transition = CCTransitionCrossFade::create(0.5f, in);
    ASSERT_NE(nullptr, transition);
    ASSERT_NE(nullptr, transition->getOutScene());
    EXPECT_NE(in, transition->getOutScene());
    EXPECT_EQ(0u, transition->getOutScene()->getChildrenCount());

    // And it runs as the first scene like any other.
    director->runWithScene(transition);
    ASSERT_TRUE(runUntilRunning(in));
}

TEST_F(TransitionTest, ANullInSceneIsRefusedByEveryFactory)
{
    for (const Maker& m : allTransitions()) {
        EXPECT_EQ(nullptr, m.make(1.0f, nullptr)) << m.name;
    }
    // The table reaches the factories through particular argument lists; these are the base
    // classes and longer overloads it leaves out.
    EXPECT_EQ(nullptr, CCTransitionScene::create(1.0f, nullptr));
    EXPECT_EQ(nullptr, CCTransitionSceneOriented::create(1.0f, nullptr, 1));
    EXPECT_EQ(nullptr, CCTransitionFade::create(1.0f, nullptr, ccc3(10, 20, 30)));
    EXPECT_EQ(nullptr, CCTransitionZoomFlipY::create(1.0f, nullptr, 1));
}

TEST_F(TransitionTest, ShortFactoriesPickTheDocumentedDefaults)
{
    CCScene* s = CCScene::create();
    // All six transitions share one in scene. That works because they are created and queried but
    // not handed to the director.
    struct Case {
        const char* name;
        CCTransitionSceneOriented* t;
        tOrientation expected;
    } cases[] = {
        {"FlipX", CCTransitionFlipX::create(1, s), 1},
        {"FlipY", CCTransitionFlipY::create(1, s), 0},
        {"FlipAngular", CCTransitionFlipAngular::create(1, s), 1},
        {"ZoomFlipX", CCTransitionZoomFlipX::create(1, s), 1},
        {"ZoomFlipY", CCTransitionZoomFlipY::create(1, s), 0},
        {"ZoomFlipAngular", CCTransitionZoomFlipAngular::create(1, s), 1},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.t) << c.name;
        EXPECT_EQ(c.expected, c.t->getOrientation()) << c.name;
    }

    CCTransitionFade* fade = CCTransitionFade::create(1, s);
    ASSERT_NE(nullptr, fade);
    const ccColor4B black = fade->getColor();
    // The components are unsigned and are added as int, so they cannot cancel out: the sum is zero
    // exactly when all four are.
    EXPECT_EQ(0, black.r + black.g + black.b + black.a);
    const ccColor4B tint = CCTransitionFade::create(1, s, ccc3(10, 20, 30))->getColor();
    EXPECT_EQ(10, tint.r);
    EXPECT_EQ(20, tint.g);
    EXPECT_EQ(30, tint.b);
    // ccc3 carries no alpha. The colour is stored fully transparent, which matches the cover
    // starting at opacity 0.
    EXPECT_EQ(0, tint.a);
}

TEST_F(TransitionTest, TheFadeCoversCompletelyWhenTheScenesSwap)
{
    CCScene* out = colouredScene(0, 0, 255);
    director->runWithScene(out);
    frame();
    out->retain();

    CCScene* in = colouredScene(255, 0, 0);
    CCTransitionFade* fade = CCTransitionFade::create(1.0f, in, ccc3(0, 255, 0));
    director->replaceScene(fade);
    frame(100000);

    // The cover is a child of the transition itself, not of either scene, and is found by its tag.
    // The cast gives null for a missing child or another type, which the assertion catches.
    CCLayerColor* cover = dynamic_cast<CCLayerColor*>(fade->getChildByTag(kCCSceneFadeTag));
    ASSERT_NE(nullptr, cover);
    EXPECT_EQ(0, cover->getOpacity());
    EXPECT_EQ(255, cover->getColor().g);
    EXPECT_FALSE(in->isVisible());
    EXPECT_TRUE(out->isVisible());

    // Frames of 0.1 s: the cover thickens while the out scene shows, and the
    // scenes swap under (nearly exactly) full cover at half time.
    int lastOpacity = 0;
    int frames = 0;
    // The limit of 20 frames is 2 s for a swap due at 0.5 s. If the swap does not come, the loop
    // ends with frames at 20 and the upper bound below fails.
    while (!in->isVisible() && frames < 20) {
        EXPECT_TRUE(out->isVisible());
        EXPECT_GE(cover->getOpacity(), lastOpacity);
        lastOpacity = cover->getOpacity();
        frame(100000);
        ++frames;
    }
    // Half of 1 s is five frames of 0.1 s; up to two more are allowed for start-up and rounding.
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 7);
    EXPECT_TRUE(in->isVisible());
    EXPECT_FALSE(out->isVisible());
    EXPECT_GE(cover->getOpacity(), 245);

    // Then it lifts off the incoming scene.
    frame(100000);
    // Uncovering takes the second half second, so one frame of 0.1 s removes a fifth of 255, that
    // is 51, and leaves about 204. The bounds sit loosely on both sides of that.
    EXPECT_LT(cover->getOpacity(), 240);
    EXPECT_GT(cover->getOpacity(), 150);

    // The handover drops the director's reference, and the check that the cover is gone needs the
    // transition alive.
    fade->retain();
    ASSERT_TRUE(runUntilRunning(in));
    EXPECT_EQ(nullptr, fade->getChildByTag(kCCSceneFadeTag));
    fade->release();
    out->release();
}

TEST_F(TransitionTest, TileTransitionsBreakTheOutSceneIntoSquareishTiles)
{
    // There are 12 rows, and the columns follow the aspect ratio: 12 * 800 / 600 = 16, 12 * 480 /
    // 320 = 18, 12 * 600 / 800 = 9. A height of zero has no ratio and gives one column.
    struct Case {
        float w, h, columns;
    } cases[] = {{800, 600, 16}, {480, 320, 18}, {600, 800, 9}, {10, 0, 1}};
    for (const Case& c : cases) {
        const CCSize grid = transitionTileGrid(CCSize(c.w, c.h));
        EXPECT_FLOAT_EQ(c.columns, grid.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(12.0f, grid.height);
    }

    // Matches the first case above, so the live grid should be 16 by 12. It is set before the
    // scenes are made because a colour layer takes its size from the window when it is created.
    director->setWinSizeInPoints(CCSize(800, 600));
    CCScene* out = colouredScene(0, 0, 255);
    director->runWithScene(out);
    frame();
    out->retain();

    CCScene* in = colouredScene(255, 0, 0);
    director->replaceScene(CCTransitionFadeTR::create(0.5f, in));
    frame();
    frame();
    ASSERT_NE(nullptr, out->getGrid());
    EXPECT_TRUE(out->getGrid()->isActive());
    EXPECT_FLOAT_EQ(16.0f, out->getGrid()->getGridSize().width);
    EXPECT_FLOAT_EQ(12.0f, out->getGrid()->getGridSize().height);
    EXPECT_EQ(nullptr, in->getGrid());

    ASSERT_TRUE(runUntilRunning(in));
    // The grid is switched off so the out scene draws normally again.
    EXPECT_FALSE(out->getGrid()->isActive());
    out->release();
}

// Uses the plain base transition, which animates nothing here, and calls by hand the two steps the
// concrete transitions build on.
TEST_F(TransitionTest, HideOutShowInAndFinishResetTheScenes)
{
    CCScene* out = CCScene::create();
    director->runWithScene(out);
    frame();
    out->retain();

    CCScene* in = CCScene::create();
    CCTransitionScene* transition = CCTransitionScene::create(1.0f, in);
    director->replaceScene(transition);
    frame();

    transition->hideOutShowIn();
    EXPECT_TRUE(in->isVisible());
    EXPECT_FALSE(out->isVisible());

    // Disturbs everything finish() has to put back on the incoming scene, with values that differ
    // from the resting ones. The outgoing scene is hidden and shifted too, so its reset is checked
    // as well.
    in->setPosition(CCPoint(5, 6));
    in->setScale(3.0f);
    in->setRotation(30.0f);
    in->getCamera()->setEyeXYZ(1, 2, 3);
    out->setPosition(CCPoint(-5, 0));
    transition->finish();
    // finish() leaves the actual scene change to the director's loop, so the new scene is running
    // one frame later.
    frame();
    EXPECT_EQ(in, director->getRunningScene());
    expectAtRest(in, "in scene");
    expectAtRest(out, "out scene");
    out->release();
}

TEST_F(TransitionTest, TransitionsWithoutOffScreenPicturesStillHandOver)
{
    // Far wider than any texture: neither snapshots nor grids can be made.
    director->setWinSizeInPoints(CCSize(70000, 60));
    CCScene* current = CCScene::create();
    director->runWithScene(current);
    frame();

    const char* names[] = {"CrossFade", "FadeTR", "TurnOffTiles", "SplitRows"};
    for (const Maker& m : allTransitions()) {
        // Wrapping the name in std::string makes the search compare text; two plain char pointers
        // would be compared by address.
        if (std::find(std::begin(names), std::end(names), std::string(m.name)) == std::end(names)) {
            continue;
        }
        SCOPED_TRACE(m.name);
        CCScene* next = CCScene::create();
        director->replaceScene(m.make(0.2f, next));
        // Non-fatal, so the remaining effects are still tried after one fails. No scene is
        // retained because none is looked at after it has left.
        EXPECT_TRUE(runUntilRunning(next));
        EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    }
}

} // namespace
