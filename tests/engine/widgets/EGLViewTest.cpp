// The GL view: fitting the design resolution, the five touch slots, and
// under Xvfb the widget itself: mouse to touches, other input through the
// event queue, repaints that are not frames, zoom, full screen, the alert
// and a screenshot of the demo scene.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QAbstractButton>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "DemoScene.h"
#include "GLContext.h"
#include "WidgetFixture.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCEventDispatcher.h"
#include "platform/linux/CCGLContextGuard.h"
#include "platform/linux/EAGLView.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

using namespace cocos2d;

namespace {

// ---- without a window ------------------------------------------------------

class EGLViewProtocolTest : public ::testing::Test
{
protected:
    // The context member is constructed before SetUp runs, so GL calls are possible here. The
    // state cache is process-wide and may describe the context of an earlier test, so it is
    // dropped before the view is used. The 1024 by 768 frame is the base of the numbers in these
    // tests.
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        ccGLInvalidateStateCache();
        CCPoolManager::purgePoolManager();
        view = CCEGLView::sharedOpenGLView();
        view->setFrameSize(1024, 768);
    }

    void TearDown() override
    {
        // The recorders are locals of the test body and are already destroyed when TearDown runs,
        // so the shared view must let go of the pointer first.
        view->setTouchDelegate(nullptr);
        view->end();
        // In cocos2d-x, end() marks the director for purging and the following mainLoop() carries
        // it out. Without that extra loop the old director would still be there for the next test.
        CCDirector::sharedDirector()->end();
        CCDirector::sharedDirector()->mainLoop();
        CCPoolManager::purgePoolManager();
    }

    // Lives as long as the fixture, so the context still exists while TearDown shuts the director
    // down. Its 16 by 16 size has nothing to do with the frame size, which SetUp sets by hand.
    velmora::test::GLContext gl{16, 16};
    CCEGLView* view = nullptr;
};

// The two candidate scales are 1024 / 480 = 2.1333 and 768 / 320 = 2.4. Exact fit uses both.
// No-border takes the larger, so the width becomes 480 * 2.4 = 1152 and hangs over by 64 on either
// side. Show-all takes the smaller, so the height becomes 682.667 with a bar of 42.667 above and
// below.
TEST_F(EGLViewProtocolTest, DesignResolutionPoliciesFitTheFrame)
{
    const float wide = 1024.0f / 480.0f; // 2.1333
    // The viewport columns are in frame pixels, the design and visible columns in design points.
    // For no-border the visible width is 1024 / 2.4 = 426.667, and the origin is half of what is
    // cut off: (480 - 426.667) / 2 = 26.667.
    struct Case {
        ResolutionPolicy policy;
        float scaleX, scaleY;
        float vx, vy, vw, vh;
        float designW, designH;
        float visibleW, visibleH, originX, originY;
    } cases[] = {
        {kResolutionExactFit, wide, 2.4f, 0, 0, 1024, 768, 480, 320, 480, 320, 0, 0},
        {kResolutionNoBorder, 2.4f, 2.4f, -64, 0, 1152, 768, 480, 320, 426.667f, 320, 26.667f, 0},
        {kResolutionShowAll, wide, wide, 0, 42.667f, 1024, 682.667f, 480, 320, 480, 320, 0, 0},
        {kResolutionFixedHeight, 2.4f, 2.4f, -0.4f, 0, 1024.8f, 768, 427, 320, 427, 320, 0, 0},
        {kResolutionFixedWidth, wide, wide, 0, -0.0f, 1024, 768, 480, std::ceil(768.0f / wide), 480,
         std::ceil(768.0f / wide), 0, 0},
    };
    // The two fixed policies recompute one design side and round it up. Fixed height gives
    // ceil(1024 / 2.4) = 427, which is 1024.8 pixels wide and so starts at -0.4. Fixed width gives
    // 768 / 2.1333 = 360 points, which fills the height.
    for (const Case& c : cases) {
        SCOPED_TRACE("policy " + std::to_string(c.policy));
        // Set again on each pass so that a policy starts from the same frame, whatever the one
        // before it did.
        view->setFrameSize(1024, 768);
        view->setDesignResolutionSize(480, 320, c.policy);
        EXPECT_NEAR(c.scaleX, view->getScaleX(), 1e-4f);
        EXPECT_NEAR(c.scaleY, view->getScaleY(), 1e-4f);
        const CCRect& vp = view->getViewPortRect();
        EXPECT_NEAR(c.vx, vp.origin.x, 0.01f);
        EXPECT_NEAR(c.vy, vp.origin.y, 0.01f);
        EXPECT_NEAR(c.vw, vp.size.width, 0.01f);
        EXPECT_NEAR(c.vh, vp.size.height, 0.01f);
        EXPECT_FLOAT_EQ(c.designW, view->getDesignResolutionSize().width);
        EXPECT_FLOAT_EQ(c.designH, view->getDesignResolutionSize().height);
        EXPECT_NEAR(c.visibleW, view->getVisibleSize().width, 0.01f);
        EXPECT_NEAR(c.visibleH, view->getVisibleSize().height, 0.01f);
        EXPECT_NEAR(c.originX, view->getVisibleOrigin().x, 0.01f);
        EXPECT_NEAR(c.originY, view->getVisibleOrigin().y, 0.01f);
        // The director lays the scene out in the design size.
        EXPECT_TRUE(CCDirector::sharedDirector()->getWinSize().equals(view->getDesignResolutionSize()));
    }

    // A zero side changes nothing.
    view->setDesignResolutionSize(0, 320, kResolutionExactFit);
    // The last case left fixed width in place and the refused call asked for exact fit, so the
    // policy shows whether the call got through.
    EXPECT_EQ(kResolutionFixedWidth, view->getResolutionPolicy());
}

// A null or empty name leaves the earlier one standing. A name of 60 characters is cut to its
// first 49 rather than refused.
TEST_F(EGLViewProtocolTest, ViewNameKeepsFortyNineCharacters)
{
    view->setViewName("first");
    view->setViewName(nullptr);
    view->setViewName("");
    EXPECT_STREQ("first", view->getViewName());
    const std::string longName(60, 'n');
    view->setViewName(longName.c_str());
    EXPECT_EQ(longName.substr(0, 49), view->getViewName());
}

// Records what reaches the touch delegate: "phase:slot@x,y" per touch.
class TouchRecorder : public EGLTouchDelegate
{
public:
    // The four phases share note(), so the order of entries in calls is the order in which the
    // view made its calls.
    void touchesBegan(CCSet* touches, CCEvent*) override { note("began", touches); }
    void touchesMoved(CCSet* touches, CCEvent*) override { note("moved", touches); }
    void touchesEnded(CCSet* touches, CCEvent*) override { note("ended", touches); }
    void touchesCancelled(CCSet* touches, CCEvent*) override { note("cancelled", touches); }

    // One entry per delegate call, however many touches the set holds, so the size of the vector
    // counts calls and not touches.
    std::vector<std::string> calls;

private:
    // Joins a whole set into one string, for example "began 0@240,160". An empty set leaves just
    // the phase word, which is how the release of an unknown id shows up.
    void note(const char* phase, CCSet* touches)
    {
        std::string call = phase;
        for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
            CCTouch* t = static_cast<CCTouch*>(*it);
            // Positions are rounded to whole points, so small float errors from dividing by 2.1333
            // do not disturb the string comparisons.
            const CCPoint p = t->getLocationInView();
            call += " " + std::to_string(t->getID()) + "@" + std::to_string(std::lround(p.x)) + "," +
                    std::to_string(std::lround(p.y));
        }
        calls.push_back(call);
    }
};

TEST_F(EGLViewProtocolTest, FiveTouchSlotsWithTheLowestFreeOneReused)
{
    // Show-all scales by 2.1333 and starts 42.667 pixels down. Frame point (0, 42.667) is
    // therefore design point (0, 0), and (512, 384) becomes (240, 160), since (384 - 42.667) /
    // 2.1333 = 160.
    view->setDesignResolutionSize(480, 320, kResolutionShowAll);
    TouchRecorder recorder;
    view->setTouchDelegate(&recorder);

    // The view takes a count and parallel arrays. These helpers pass the addresses of their own
    // parameters as arrays of one element.
    auto begin = [&](int id, float x, float y) { view->handleTouchesBegin(1, &id, &x, &y); };
    auto move = [&](int id, float x, float y) { view->handleTouchesMove(1, &id, &x, &y); };
    // Releases at the frame position of design point (0, 0), which is why the expected "ended"
    // strings read 0,0.
    auto end = [&](int id) {
        float x = 0, y = 42.667f;
        view->handleTouchesEnd(1, &id, &x, &y);
    };

    // Frame pixels, top-left origin, to design points: (512, 384) is the
    // centre of the show-all viewport.
    begin(101, 512, 384);
    // Ids 102 to 105 take slots 1 to 4 and 106 finds none free. With the press of 101 that makes
    // five calls, the last of them for id 105 in slot 4.
    for (int id = 102; id <= 106; ++id) begin(id, 0, 42.667f);
    begin(101, 0, 0); // already down: not restarted
    ASSERT_EQ(5u, recorder.calls.size());
    EXPECT_EQ("began 0@240,160", recorder.calls[0]);
    EXPECT_EQ("began 4@0,0", recorder.calls[4]); // the sixth press got nothing

    // A move for an id without a slot is dropped before the delegate is called, unlike a release,
    // which is still reported further down.
    move(106, 5, 5); // never began
    move(999, 5, 5);
    EXPECT_EQ(5u, recorder.calls.size());
    // Undoes the fit by hand: 21.333 / 2.1333 = 10 across, and (85.333 - 42.667) / 2.1333 = 20
    // down. Id 103 was the third press and so holds slot 2.
    move(103, 2.1333f * 10, 42.667f + 2.1333f * 20);
    EXPECT_EQ("moved 2@10,20", recorder.calls.back());

    end(103);
    EXPECT_EQ("ended 2@0,0", recorder.calls.back());
    // Slots 0, 1, 3 and 4 are still held, so the new id can get just the slot that 103 gave back.
    // The number a delegate sees is the slot, not the id of the device.
    begin(107, 0, 42.667f);
    EXPECT_EQ("began 2@0,0", recorder.calls.back());

    // An unknown release still tells the delegate, with no touches.
    end(555);
    EXPECT_EQ("ended", recorder.calls.back());

    float xs[5] = {0, 0, 0, 0, 0};
    float ys[5] = {0, 0, 0, 0, 0};
    // The five ids that hold slots at this point: 107 stands in for the released 103, and 106 was
    // turned away.
    int ids[5] = {101, 102, 104, 105, 107};
    view->handleTouchesCancel(5, ids, xs, ys);
    const std::string& cancelled = recorder.calls.back();
    // The order of touches inside the set is left open. The test looks at the leading phase word
    // and counts one '@' per touch.
    EXPECT_EQ(0u, cancelled.find("cancelled "));
    EXPECT_EQ(5, std::count(cancelled.begin(), cancelled.end(), '@'));
    // Cancelling gave back all five slots at once, so the search for a free one starts again at 0.
    begin(108, 0, 42.667f);
    EXPECT_EQ("began 0@0,0", recorder.calls.back());
    end(108);
}

// Keeps every touch set it is handed.
class KeepingRecorder : public EGLTouchDelegate
{
public:
    ~KeepingRecorder() override
    {
        // Gives back the one reference that keep() took on each set. The sets are freed here if
        // nobody else holds them.
        for (CCSet* set : kept) set->release();
    }
    void touchesBegan(CCSet* touches, CCEvent*) override { keep(touches); }
    void touchesMoved(CCSet* touches, CCEvent*) override { keep(touches); }
    void touchesEnded(CCSet* touches, CCEvent*) override { keep(touches); }
    void touchesCancelled(CCSet* touches, CCEvent*) override { keep(touches); }

    // Owned references, one retain per entry. A plain pointer would not keep a set alive after the
    // delegate call returns.
    std::vector<CCSet*> kept;

private:
    void keep(CCSet* touches)
    {
        touches->retain();
        kept.push_back(touches);
    }
};

// Five calls cover the four phases, with began twice because the press must be renewed before it
// can be cancelled. The second press has a new id but reuses slot 0, so the kept touches share
// that number.
TEST_F(EGLViewProtocolTest, ADelegateMayKeepTheTouchSetsItIsGiven)
{
    view->setDesignResolutionSize(480, 320, kResolutionShowAll);
    KeepingRecorder keeper;
    view->setTouchDelegate(&keeper);
    int id = 11;
    float x = 512, y = 384;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesMove(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    ++id;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesCancel(1, &id, &x, &y);

    // Each set outlives the call that handed it over, touch and all.
    ASSERT_EQ(5u, keeper.kept.size());
    for (CCSet* set : keeper.kept) {
        // A count of 1 means that the keeper's reference is the last one: the view has let go of
        // its own. A higher count would be a leak, and a lower one cannot be read from a live
        // object.
        EXPECT_EQ(1u, set->retainCount());
        ASSERT_EQ(1u, set->count());
        EXPECT_EQ(0, static_cast<CCTouch*>(*set->begin())->getID());
    }
    // The keeper is destroyed when this body ends, before TearDown runs, so the view is detached
    // while the pointer is still good.
    view->setTouchDelegate(nullptr);
}

// ---- in a window, under Xvfb ---------------------------------------------------

uint32_t pixelAt(const QImage& image, int x, int y)
{
    // Coordinates count from the top left, as in QImage. Alpha is replaced by 255 so that a
    // grabbed image compares equal to kBlue and kRed whatever alpha it carries.
    const QRgb c = image.pixel(x, y);
    return velmora::test::rgba(qRed(c), qGreen(c), qBlue(c), 255);
}

const uint32_t kBlue = velmora::test::rgba(0, 0, 255, 255);
const uint32_t kRed = velmora::test::rgba(255, 0, 0, 255);

bool waitFrames(unsigned int count)
{
    // Waits by total frame count while Qt's event loop runs, because the frames come from a timer
    // in that loop. More than one frame may pass between two polls, hence the >= below. The result
    // is false if five seconds go by first.
    const unsigned int target = CCDirector::sharedDirector()->getTotalFrames() + count;
    return QTest::qWaitFor([&] { return CCDirector::sharedDirector()->getTotalFrames() >= target; }, 5000);
}

TEST(EGLViewWindow, ScreenshotShowsTheColourLayerAndTheSprite)
{
    velmora::test::EngineWindow engine(320, 240);
    ASSERT_TRUE(engine.start());
    ASSERT_TRUE(waitFrames(3));

    const QImage shot = engine.window().grab().toImage();
    velmora::test::keepArtefact(shot, "engine-demo-scene");
    ASSERT_EQ(QSize(320, 240), shot.size());
    // The two blue points lie near opposite corners, so a layer that fails to fill the window
    // shows up at one of them.
    EXPECT_EQ(kBlue, pixelAt(shot, 5, 5));
    EXPECT_EQ(kBlue, pixelAt(shot, 314, 234));
    EXPECT_EQ(kRed, pixelAt(shot, 160, 120));
    // The sprite is 64 points wide, centred.
    EXPECT_EQ(kRed, pixelAt(shot, 160 - 30, 120 + 30));
    // Half of 64 is 32, so the sprite covers x 128 to 192 and y 88 to 152. The points at 130 and
    // 150 are just inside, those at 126 and 154 just outside.
    EXPECT_EQ(kBlue, pixelAt(shot, 160 - 34, 120));
    EXPECT_EQ(kBlue, pixelAt(shot, 160, 120 + 34));
}

// A layer that claims every touch and logs "phase id x,y" in GL points.
class TouchLayer : public CCLayer
{
public:
    // Hands out an autoreleased layer, so the caller owns nothing and the scene's addChild() keeps
    // it alive. One-by-one mode is chosen before touches are enabled, so that the layer is
    // registered as a targeted handler, the kind that claims single touches.
    static TouchLayer* make(std::vector<std::string>* log)
    {
        TouchLayer* layer = new TouchLayer(log);
        layer->init();
        layer->setTouchMode(kCCTouchesOneByOne);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool ccTouchBegan(CCTouch* t, CCEvent*) override
    {
        // The touch is logged before the hook runs, so whatever the hook causes comes later in the
        // log than "began".
        const bool claimed = note("began", t);
        if (onBegan) {
            // The hook is moved aside and cleared before the call. It then runs once even if it
            // leads to another began, and the local copy keeps the closure alive while it
            // executes.
            std::function<void()> hook = onBegan;
            onBegan = nullptr;
            hook();
        }
        return claimed;
    }

    // Runs inside the next began.
    std::function<void()> onBegan;
    void ccTouchMoved(CCTouch* t, CCEvent*) override { note("moved", t); }
    void ccTouchEnded(CCTouch* t, CCEvent*) override { note("ended", t); }
    void ccTouchCancelled(CCTouch* t, CCEvent*) override { note("cancelled", t); }

private:
    explicit TouchLayer(std::vector<std::string>* log) : m_log(log) {}
    // Returns true so that ccTouchBegan can pass the result on as its claim. The other phases
    // ignore it.
    bool note(const char* phase, CCTouch* t)
    {
        // getLocation() gives GL points with y pointing up, whereas the view-level tests read
        // getLocationInView(), which has y pointing down.
        const CCPoint p = t->getLocation();
        m_log->push_back(std::string(phase) + " " + std::to_string(t->getID()) + " " +
                         std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)));
        return true;
    }
    // Borrowed from the test, which declares the log before the engine window so that it outlives
    // the layer.
    std::vector<std::string>* m_log;
};

TEST(EGLViewWindow, ALeftDragReachesALayerAsOneTouch)
{
    std::vector<std::string> log;
    velmora::test::EngineWindow engine(320, 240, [&log] {
        CCScene* scene = CCScene::create();
        scene->addChild(TouchLayer::make(&log));
        return scene;
    });
    ASSERT_TRUE(engine.start());
    ASSERT_TRUE(waitFrames(2)); // the layer has entered and registered

    EAGLView& view = engine.view();
    // Widget y counts from the top of a 240-point view and scene y from the bottom, so 30, 50 and
    // 60 turn into 210, 190 and 180.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    // Built by hand to look like a drag: no button changed with this event, but the left one is
    // held. A move without a held button would go to the event queue instead of the touches.
    QMouseEvent drag(QEvent::MouseMove, QPointF(70, 50), view.mapToGlobal(QPointF(70, 50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drag);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(90, 60));

    // y flipped into the scene's space.
    EXPECT_EQ((std::vector<std::string>{"began 0 40,210", "moved 0 70,190", "ended 0 90,180"}), log);

    // A second press reuses slot 0; a press while one is open cancels it.
    log.clear();
    // Two presses without a release between them. The expected log is began, cancelled, began,
    // ended: the open touch is closed before its slot is given to the new press.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_EQ(4u, log.size());
    EXPECT_EQ("began 0 10,230", log[0]);
    // Compares the start of the entry, so the position reported with the cancel is left open.
    EXPECT_EQ(0u, log[1].find("cancelled 0 "));
    EXPECT_EQ("began 0 20,220", log[2]);
    EXPECT_EQ("ended 0 20,220", log[3]);
}

TEST(EGLViewWindow, AFocusLossInsideATouchHandlerEndsTheTouchForGood)
{
    // A handler that opens a dialog takes the focus from the view while it
    // handles the press: the view cancels the open touch from inside that
    // same dispatch.
    std::vector<std::string> log;
    // Filled in by the scene factory below and owned by the scene, so it is good while the engine
    // window runs that scene.
    TouchLayer* layer = nullptr;
    velmora::test::EngineWindow engine(320, 240, [&] {
        CCScene* scene = CCScene::create();
        layer = TouchLayer::make(&log);
        scene->addChild(layer);
        return scene;
    });
    ASSERT_TRUE(engine.start());
    ASSERT_TRUE(waitFrames(2));
    EAGLView& view = engine.view();
    layer->onBegan = [&view] {
        // sendEvent() delivers at once, so the view handles the focus loss while the press is
        // still being dispatched further up the call stack.
        QFocusEvent focusLost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(&view, &focusLost);
    };

    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    // Began and cancelled, with no "ended": the release that follows finds no open touch to
    // finish.
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("began 0 40,210", log[0]);
    EXPECT_EQ(0u, log[1].find("cancelled 0 "));
    // Nobody holds the dead touch; the next press is an ordinary one.
    CCTargetedTouchHandler* handler = dynamic_cast<CCTargetedTouchHandler*>(
        CCDirector::sharedDirector()->getTouchDispatcher()->findHandler(layer));
    ASSERT_NE(nullptr, handler);
    // The cancel goes through before ccTouchBegan returns true. A dispatcher that acted on that
    // return value without another look would file a touch that is already over, and it would stay
    // in this set.
    EXPECT_EQ(0u, handler->getClaimedTouches()->count());
    log.clear();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ((std::vector<std::string>{"began 0 50,190", "ended 0 50,190"}), log);
}

// Takes moves without a button from the event queue.
class Hover : public CCMouseEventDelegate
{
public:
    // The dispatcher asks for this mask to learn which events a delegate wants. Hover names moves
    // alone and RightClicks right presses alone.
    unsigned int mouseEventMethods() const override { return kCCImplementsMouseMoved; }
    bool ccMouseMoved(QEvent*) override
    {
        ++moves;
        return true;
    }
    int moves = 0;
};

TEST(EGLViewWindow, MovesWithoutAButtonReachTheEventQueue)
{
    velmora::test::EngineWindow engine(200, 150);
    ASSERT_TRUE(engine.start());
    EAGLView& view = engine.view();
    // Qt sends moves without a held button only to widgets that have mouse tracking on, so the
    // rest of this test depends on it.
    EXPECT_TRUE(view.hasMouseTracking());
    EXPECT_TRUE(view.testAttribute(Qt::WA_AcceptTouchEvents));

    Hover hover;
    CCEventDispatcher::sharedDispatcher()->addMouseDelegate(&hover, 0);
    QTest::mouseMove(&view, QPoint(20, 20));
    QTest::mouseMove(&view, QPoint(60, 40));
    // Replayed after the next frame; Qt may merge the two moves into one.
    (void)QTest::qWaitFor([&] { return hover.moves >= 1; }, 3000);
    EXPECT_GE(hover.moves, 1);
    // The dispatcher holds a plain pointer to a local object, so it has to be removed before the
    // test body ends.
    CCEventDispatcher::sharedDispatcher()->removeMouseDelegate(&hover);
    velmora::test::keepArtefact(engine.window().grab().toImage(), "engine-hover");
}

// Takes right clicks from the event queue.
class RightClicks : public CCMouseEventDelegate
{
public:
    unsigned int mouseEventMethods() const override { return kCCImplementsRightMouseDown; }
    bool ccRightMouseDown(QEvent* e) override
    {
        ++clicks;
        // Notes the frame count at the moment of delivery, which lets the test tell a replayed
        // event from one handed over directly.
        frameAtClick = CCDirector::sharedDirector()->getTotalFrames();
        lastType = e->type();
        return true;
    }
    int clicks = 0;
    unsigned int frameAtClick = 0;
    QEvent::Type lastType = QEvent::None;
};

TEST(EGLViewWindow, OtherInputWaitsForTheNextFrame)
{
    velmora::test::EngineWindow engine(200, 150);
    ASSERT_TRUE(engine.start());
    RightClicks receiver;
    CCEventDispatcher* dispatcher = CCEventDispatcher::sharedDispatcher();
    dispatcher->addMouseDelegate(&receiver, 0);

    // Taken before the press. A later frameAtClick proves that at least one frame was completed
    // between the press and its delivery.
    const unsigned int before = CCDirector::sharedDirector()->getTotalFrames();
    QTest::mousePress(&engine.view(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    // QTest delivers the press synchronously, so a view that passed it straight on would already
    // have counted a click here.
    EXPECT_EQ(0, receiver.clicks);
    // The press, and the move that Qt may put before it (the view tracks the
    // mouse), wait in the queue.
    EXPECT_GE(dispatcher->queuedEventCount(), 1);

    (void)QTest::qWaitFor([&] { return receiver.clicks > 0; }, 3000);
    EXPECT_EQ(1, receiver.clicks);
    EXPECT_GT(receiver.frameAtClick, before);
    EXPECT_EQ(QEvent::MouseButtonPress, receiver.lastType);
    QTest::mouseRelease(&engine.view(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    dispatcher->removeMouseDelegate(&receiver);
}

TEST(EGLViewWindow, OverlayRepaintsAreNotFrames)
{
    velmora::test::EngineWindow engine(200, 150);
    ASSERT_TRUE(engine.start());
    ASSERT_TRUE(waitFrames(2));

    // A child over the GL view, as the workspace puts its controls.
    QWidget overlay(&engine.window());
    overlay.setAttribute(Qt::WA_TranslucentBackground);
    overlay.setGeometry(10, 10, 80, 40);
    overlay.show();
    QTest::qWait(50);

    // Only the timer's ticks make frames: without them, nothing does.
    CCDirectorCaller::endShared();
    // Lets repaints that are already pending run out before the baseline count is read.
    QTest::qWait(100);
    const unsigned int frames = CCDirector::sharedDirector()->getTotalFrames();
    for (int i = 0; i < 5; ++i) {
        // repaint() paints at once while update() just posts a request, which is why the events
        // are processed in every round.
        overlay.repaint();
        engine.view().update();
        engine.window().repaint();
        QCoreApplication::processEvents();
    }
    // Grabbing the framebuffer is one more way to make the view paint, so it is done before the
    // frame counts are compared.
    const QImage shot = engine.view().grabFramebuffer();
    QTest::qWait(100);
    EXPECT_EQ(frames, CCDirector::sharedDirector()->getTotalFrames());
    // And the framebuffer still holds the last frame.
    EXPECT_EQ(kRed, pixelAt(shot, 100, 75));
    EXPECT_EQ(kBlue, pixelAt(shot, 2, 2));
}

TEST(EGLViewWindow, ZoomScalesTheViewportAndTheMouse)
{
    velmora::test::EngineWindow engine(300, 300);
    ASSERT_TRUE(engine.start());
    EAGLView& view = engine.view();

    // The zoom resizes the widget itself, from 300 to 600 points a side. The wait gives the layout
    // time to follow.
    view.setFrameZoomFactor(2.0f);
    (void)QTest::qWaitFor([&] { return view.height() == 600; }, 3000);
    ASSERT_EQ(600, view.height());
    // The engine's frame does not change.
    EXPECT_TRUE(CCEGLView::sharedOpenGLView()->getFrameSize().equals(CCSize(300, 300)));

    // 200 points from the left, 100 up from the bottom of a 600-point view.
    const CCPoint p = view.touchLocation(QPointF(200, 600 - 100));
    // The result keeps a top-left origin: 200 / 2 = 100 across and 500 / 2 = 250 down in the
    // unzoomed 300-point frame.
    EXPECT_FLOAT_EQ(100.0f, p.x);
    EXPECT_FLOAT_EQ(250.0f, p.y);

    {
        // glGetIntegerv() answers for the current context, so the view's context must be current
        // and locked while the viewport is set and read back.
        CCGLContextGuard guard(&view);
        ASSERT_TRUE(guard.isLocked());
        // The design scale is 1 here, so zoom alone counts: 10, 20, 100 and 50 double to 20, 40,
        // 200 and 100.
        CCEGLView::sharedOpenGLView()->setViewPortInPoints(10, 20, 100, 50);
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        EXPECT_EQ(20, vp[0]);
        EXPECT_EQ(40, vp[1]);
        EXPECT_EQ(200, vp[2]);
        EXPECT_EQ(100, vp[3]);
    }

    // Back to 1 restores the size rather than compounding.
    view.setFrameZoomFactor(1.0f);
    (void)QTest::qWaitFor([&] { return view.height() == 300; }, 3000);
    EXPECT_EQ(300, view.height());
    EXPECT_EQ(300, view.width());
}

TEST(EGLViewWindow, FullScreenAndBackKeepsTheTextures)
{
    velmora::test::EngineWindow engine(320, 240);
    ASSERT_TRUE(engine.start());
    ASSERT_TRUE(waitFrames(2));
    EAGLView& view = engine.view();
    const QRect normal = engine.window().geometry();
    ASSERT_NE(nullptr, engine.application().sprite());
    // The GL name is kept to show later that the texture survived. If the switch had replaced the
    // context, this name would mean nothing in the new one.
    const GLuint texture = engine.application().sprite()->getTexture()->getName();

    view.setFullScreen(true);
    view.setFullScreen(true); // already: nothing
    EXPECT_TRUE(view.isFullScreen());
    const QSize screen = engine.window().screen()->geometry().size();
    (void)QTest::qWaitFor([&] { return view.size() == screen; }, 3000);
    EXPECT_EQ(screen, view.size());
    ASSERT_TRUE(waitFrames(2));
    // The view draws with the same context and textures; the engine's
    // frame keeps its size, so the scene sits in the bottom-left corner.
    const QImage full = view.grabFramebuffer();
    // The grabbed image counts rows from the top and the scene sits at the bottom, so rows are
    // taken from the image height. Height - 120 is the middle of the 240-point frame, where the
    // sprite is.
    EXPECT_EQ(kBlue, pixelAt(full, 5, full.height() - 6));
    EXPECT_EQ(kRed, pixelAt(full, 160, full.height() - 120));

    // Escape leaves full screen.
    QTest::keyClick(&view, Qt::Key_Escape);
    // The flag changes with the key press, but the window may take its old geometry later, hence
    // the wait that follows.
    EXPECT_FALSE(view.isFullScreen());
    (void)QTest::qWaitFor([&] { return engine.window().geometry().size() == normal.size(); }, 3000);
    // Compares sizes and not positions, since a window manager may put the window back somewhere
    // else.
    EXPECT_EQ(normal.size(), engine.window().geometry().size());
    ASSERT_TRUE(waitFrames(3));

    {
        CCGLContextGuard guard(&view);
        ASSERT_TRUE(guard.isLocked());
        EXPECT_EQ(GL_TRUE, glIsTexture(texture));
    }
    const QImage shot = engine.window().grab().toImage();
    EXPECT_EQ(kRed, pixelAt(shot, 160, 120));
    EXPECT_EQ(kBlue, pixelAt(shot, 5, 5));
}

TEST(EGLViewWindow, MessageBoxIsModalToTheViewsWindow)
{
    velmora::test::EngineWindow engine(200, 150);
    ASSERT_TRUE(engine.start());

    // Returns while the box is still open, or the lines below could not inspect it and press its
    // button.
    CCMessageBox("Something failed", "More about it");
    QMessageBox* box = engine.window().findChild<QMessageBox*>();
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(Qt::WindowModal, box->windowModality());
    EXPECT_EQ("Something failed", box->text());
    EXPECT_EQ("More about it", box->informativeText());
    EXPECT_EQ(QMessageBox::Warning, box->icon());
    ASSERT_EQ(1, box->buttons().size());
    EXPECT_EQ("OK", box->buttons().first()->text());

    // Frames go on while it is open; OK closes it.
    ASSERT_TRUE(waitFrames(2));
    // The wait afterwards looks for the box among the window's children, so it ends when the box
    // is deleted and not merely hidden.
    box->buttons().first()->click();
    (void)QTest::qWaitFor([&] { return engine.window().findChild<QMessageBox*>() == nullptr; }, 3000);
    EXPECT_EQ(nullptr, engine.window().findChild<QMessageBox*>());
}

TEST(EGLViewWindow, MessageBoxWithoutAViewGoesToTheLog)
{
    // The message goes to standard output only when no view exists, so the engine windows of
    // earlier tests must be gone by now.
    ASSERT_EQ(nullptr, EAGLView::sharedEGLView());
    testing::internal::CaptureStdout();
    CCMessageBox("No window", nullptr);
    // The null title is printed as empty text, and the separator before it stays, which explains
    // the trailing colon and space.
    EXPECT_EQ("Cocos2d: No window: \n", testing::internal::GetCapturedStdout());
}

}  // namespace
