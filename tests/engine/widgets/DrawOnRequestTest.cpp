// Drawing on request, in a real window under Xvfb: the frame timer keeps
// ticking (scheduled selectors run at their intervals) but a scene where
// nothing changes is neither drawn nor presented, while whatever moves or
// changes (an action, a selector, input, a node changed from outside the
// tick) shows in the next frame.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "DemoScene.h"
#include "GLContext.h"
#include "WidgetFixture.h"
#include "actions/CCActionInterval.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCEventDispatcher.h"
#include "platform/linux/EAGLView.h"
#include "sprite_nodes/CCSprite.h"

using namespace cocos2d;
using velmora::test::rgba;

namespace {

const uint32_t kBlue = rgba(0, 0, 255, 255);
const uint32_t kRed = rgba(255, 0, 0, 255);
const uint32_t kGreen = rgba(0, 255, 0, 255);
const uint32_t kBlack = rgba(0, 0, 0, 255);

uint32_t pixelAt(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return rgba(qRed(c), qGreen(c), qBlue(c), 255);
}

// Counts its draws and remembers the value of a piece of its own state each
// time it drew: a node whose picture comes from members the engine does not
// know about.
class DrawCounter : public CCNode
{
public:
    static DrawCounter* make()
    {
        DrawCounter* node = new DrawCounter();
        node->init();
        node->autorelease();
        return node;
    }
    void draw() override
    {
        ++draws;
        drawnState = state;
    }
    void step(float) { ++state; }

    int draws = 0;
    int state = 0;
    int drawnState = -1;
};

// The demo scene (blue layer, red 64 x 64 sprite in the centre) with a draw
// counter on top.
struct Scene {
    CCLayerColor* layer = nullptr;
    CCSprite* sprite = nullptr;
    DrawCounter* counter = nullptr;

    CCScene* build()
    {
        CCSize size = CCDirector::sharedDirector()->getWinSize();
        CCScene* scene = velmora::test::createDemoScene(size, &sprite);
        layer = static_cast<CCLayerColor*>(scene->getChildren()->objectAtIndex(0));
        counter = DrawCounter::make();
        scene->addChild(counter, 5);
        return scene;
    }
};

// A window of 200 x 150 running the scene, with its presents counted.
class DrawOnRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_engine = std::make_unique<velmora::test::EngineWindow>(200, 150, [this] { return scene.build(); });
        ASSERT_TRUE(m_engine->start());
        QObject::connect(&m_engine->view(), &QOpenGLWidget::frameSwapped, [this] { ++presents; });
        ASSERT_TRUE(waitTicks(3));
    }
    void TearDown() override { m_engine.reset(); }

    static bool waitTicks(unsigned int count)
    {
        const unsigned int target = CCDirector::sharedDirector()->getTotalFrames() + count;
        return QTest::qWaitFor([&] { return CCDirector::sharedDirector()->getTotalFrames() >= target; }, 5000);
    }

    // Waits until the scene has been left alone for a few ticks without a
    // draw; false when it keeps drawing.
    bool settle()
    {
        int draws = -1;
        for (int round = 0; round < 20; ++round) {
            if (draws == scene.counter->draws) return true;
            draws = scene.counter->draws;
            if (!waitTicks(4)) return false;
        }
        return false;
    }

    QImage screen() { return m_engine->view().grabFramebuffer(); }

    Scene scene;
    int presents = 0;
    std::unique_ptr<velmora::test::EngineWindow> m_engine;
};

TEST_F(DrawOnRequestTest, AnIdleSceneIsNeitherDrawnNorPresentedWhileTheTimerTicks)
{
    ASSERT_TRUE(settle());
    const int draws = scene.counter->draws;
    const int presentsBefore = presents;
    const unsigned int ticks = CCDirector::sharedDirector()->getTotalFrames();
    QTest::qWait(1000);

    // About 30 ticks at 30 frames a second; a loaded machine drops some.
    EXPECT_GE(CCDirector::sharedDirector()->getTotalFrames() - ticks, 10u);
    EXPECT_EQ(draws, scene.counter->draws);
    EXPECT_EQ(presentsBefore, presents);

    // The window goes on showing the last frame.
    const QImage shot = m_engine->window().grab().toImage();
    velmora::test::keepArtefact(shot, "engine-idle-scene");
    EXPECT_EQ(kBlue, pixelAt(shot, 5, 5));
    EXPECT_EQ(kRed, pixelAt(shot, 100, 75));
}

TEST_F(DrawOnRequestTest, ARunningActionIsDrawnOnEveryTickAndTheScreenFollowsIt)
{
    ASSERT_TRUE(settle());
    scene.sprite->setPosition(CCPoint(40, 75));
    scene.sprite->runAction(CCMoveTo::create(1.5f, CCPoint(160, 75)));

    // Half-way, what is shown is where the sprite is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.sprite->getPositionX() > 80; }, 5000));
    const int x = (int)scene.sprite->getPositionX();
    ASSERT_LT(x, 150);
    const QImage mid = screen();
    velmora::test::keepArtefact(mid, "engine-action-half-way");
    EXPECT_EQ(kRed, pixelAt(mid, x - 28, 75)) << x;
    EXPECT_EQ(kBlue, pixelAt(mid, x - 36, 75)) << x;
    EXPECT_EQ(kBlue, pixelAt(mid, x + 36, 75)) << x;

    // Every tick of the action draws.
    const int draws = scene.counter->draws;
    const unsigned int ticks = CCDirector::sharedDirector()->getTotalFrames();
    ASSERT_TRUE(waitTicks(5));
    if (scene.sprite->numberOfRunningActions() > 0) {
        EXPECT_EQ(CCDirector::sharedDirector()->getTotalFrames() - ticks, unsigned(scene.counter->draws - draws));
    }

    // At the end the sprite rests at its destination, and drawing stops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.sprite->numberOfRunningActions() == 0; }, 5000));
    ASSERT_TRUE(waitTicks(1));
    const QImage end = screen();
    EXPECT_EQ(kRed, pixelAt(end, 160 - 28, 75));
    EXPECT_EQ(kBlue, pixelAt(end, 160 - 36, 75));
    EXPECT_EQ(kBlue, pixelAt(end, 40, 75));
    EXPECT_TRUE(settle());
}

TEST_F(DrawOnRequestTest, ChangesMadeOutsideTheTickShowInTheNextFrame)
{
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        int x, y;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        {"layer colour", [](Scene& s) { s.layer->setColor(ccc3(0, 255, 0)); }, 5, 5, kGreen},
        {"layer opacity", [](Scene& s) { s.layer->setOpacity(0); }, 5, 5, kBlack},
        {"sprite hidden", [](Scene& s) { s.sprite->setVisible(false); }, 100, 75, kBlue},
        {"sprite moved", [](Scene& s) { s.sprite->setPosition(CCPoint(40, 40)); }, 40, 150 - 40, kRed},
        {"sprite scaled", [](Scene& s) { s.sprite->setScale(2.0f); }, 100 - 50, 75, kRed},
        {"sprite tinted", [](Scene& s) { s.sprite->setColor(ccc3(0, 255, 255)); }, 100, 75, kBlack},
        {"sprite's texture rectangle", [](Scene& s) { s.sprite->setTextureRect(CCRect(0, 0, 16, 16)); }, 100 - 20,
         75, kBlue},
        {"sprite removed", [](Scene& s) { s.sprite->removeFromParent(); }, 100, 75, kBlue},
        {"layer added over it",
         [](Scene& s) { s.sprite->getParent()->addChild(CCLayerColor::create(ccc4(0, 255, 0, 255), 50, 50), 3); },
         10, 140, kGreen},
        {"sprite put under the layer", [](Scene& s) { s.sprite->setZOrder(-1); }, 100, 75, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCDirector::sharedDirector()->replaceScene(scene.build());
        ASSERT_TRUE(waitTicks(2));
        ASSERT_TRUE(settle());
        const int draws = scene.counter->draws;

        // From the test body: outside any tick, without the GL lock.
        c.change(scene);
        ASSERT_TRUE(waitTicks(2));
        EXPECT_GT(scene.counter->draws, draws);
        EXPECT_EQ(c.expected, pixelAt(screen(), c.x, c.y));
    }
}

TEST_F(DrawOnRequestTest, ScheduledSelectorsKeepTheirIntervalsAndEachCallIsDrawn)
{
    ASSERT_TRUE(settle());
    scene.counter->schedule(schedule_selector(DrawCounter::step), 0.2f);
    QTest::qWait(1500);
    scene.counter->unschedule(schedule_selector(DrawCounter::step));

    // About seven calls; never one a tick.
    EXPECT_GE(scene.counter->state, 4);
    EXPECT_LE(scene.counter->state, 8);
    ASSERT_TRUE(waitTicks(2));
    EXPECT_EQ(scene.counter->state, scene.counter->drawnState);
    // Each call drew one frame, and the ticks between them none.
    EXPECT_LE(scene.counter->draws, 30);
}

// Changes the counter's own state when a right click is replayed.
class RightClicks : public CCMouseEventDelegate
{
public:
    explicit RightClicks(DrawCounter* counter) : m_counter(counter) {}
    unsigned int mouseEventMethods() const override { return kCCImplementsRightMouseDown; }
    bool ccRightMouseDown(QEvent*) override
    {
        ++m_counter->state;
        return true;
    }

private:
    DrawCounter* m_counter;
};

TEST_F(DrawOnRequestTest, QueuedInputIsDrawnInTheFrameAfterItsReplay)
{
    ASSERT_TRUE(settle());
    RightClicks receiver(scene.counter);
    CCEventDispatcher* dispatcher = CCEventDispatcher::sharedDispatcher();
    dispatcher->addMouseDelegate(&receiver, 0);

    const int state = scene.counter->state;
    QTest::mousePress(&m_engine->view(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.counter->state > state; }, 3000));
    // The replay follows a tick's frame; the next tick draws what it did.
    ASSERT_TRUE(waitTicks(1));
    EXPECT_EQ(scene.counter->state, scene.counter->drawnState);

    QTest::mouseRelease(&m_engine->view(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    dispatcher->removeMouseDelegate(&receiver);
}

}  // namespace
