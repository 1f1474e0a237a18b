// Drawing on request, in a real window under Xvfb: the frame timer keeps
// ticking (scheduled selectors run at their intervals) but a scene where
// nothing changes is neither drawn nor presented, while whatever moves or
// changes (an action, a selector, input, a node changed from outside the
// tick) shows in the next frame.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCCamera.h"
#include "CCDirector.h"
#include "DemoScene.h"
#include "GUI/CCScrollView/CCScrollView.h"
#include "GLContext.h"
#include "WidgetFixture.h"
#include "actions/CCActionInterval.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/linux/CCEventDispatcher.h"
#include "platform/linux/EAGLView.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "textures/CCTexture2D.h"

using namespace cocos2d;
using namespace cocos2d::extension;
using velmora::test::rgba;
using velmora::test::kDemoSpriteSide;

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

// A texture of the demo sprite's size in one colour. Needs the GL context.
CCTexture2D* solidTexture(const ccColor3B& colour)
{
    std::vector<unsigned char> pixels(kDemoSpriteSide * kDemoSpriteSide * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = colour.r;
        pixels[i + 1] = colour.g;
        pixels[i + 2] = colour.b;
        pixels[i + 3] = 255;
    }
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, kDemoSpriteSide, kDemoSpriteSide,
                          CCSize(kDemoSpriteSide, kDemoSpriteSide));
    texture->autorelease();
    return texture;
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
    // Nodes a case adds before its change.
    CCNode* extra = nullptr;
    CCNode* extraChild = nullptr;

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
    void TearDown() override
    {
        CCDirector::sharedDirector()->setNotificationNode(nullptr);
        CCDirector::sharedDirector()->setDisplayStats(false);
        m_engine.reset();
    }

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
        // Every pixel of the square of this side whose top left corner is
        // here (window coordinates) shows the colour.
        int x, y;
        uint32_t expected;
        int side = 1;
        // Builds what the change works on.
        std::function<void(Scene&)> prepare = nullptr;
    };
    const ccColor3B green = ccc3(0, 255, 0);
    // A batched red sprite at (40, 40).
    const auto addBatch = [](Scene& s) {
        CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(s.sprite->getTexture());
        CCSprite* sprite = CCSprite::createWithTexture(batch->getTexture());
        sprite->setPosition(CCPoint(40, 40));
        batch->addChild(sprite);
        s.sprite->getParent()->addChild(batch, 4);
        s.extra = batch;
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
        // A 64 x 64 render texture centred at (150, 110) draws a green 16 x
        // 16 child at its own (0, 0) into itself on every frame; the child
        // moves to (40, 40), window (158, 118) up.
        {"render texture's child moved", [](Scene& s) { s.extraChild->setPosition(CCPoint(40, 40)); }, 160, 150 - 132,
         kGreen, 12,
         [](Scene& s) {
             CCRenderTexture* texture = CCRenderTexture::create(kDemoSpriteSide, kDemoSpriteSide);
             texture->setPosition(CCPoint(150, 110));
             texture->setClearFlags(GL_COLOR_BUFFER_BIT);
             texture->setClearColor(ccc4f(0, 0, 0, 0));
             texture->setAutoDraw(true);
             s.extraChild = CCLayerColor::create(ccc4(0, 255, 0, 255), 16, 16);
             texture->addChild(s.extraChild);
             s.sprite->getParent()->addChild(texture, 4);
         }},
        // The figures sit in the bottom left corner.
        {"statistics hidden", [](Scene&) { CCDirector::sharedDirector()->setDisplayStats(false); }, 0, 150 - 40, kBlue,
         40, [](Scene&) { CCDirector::sharedDirector()->setDisplayStats(true); }},
        // The sprite's camera looks 60 to the right of it: it shows at 40.
        {"camera restored", [](Scene& s) { s.sprite->getCamera()->restore(); }, 100 + 24, 75, kRed, 4,
         [](Scene& s) {
             s.sprite->getCamera()->setCenterXYZ(60, 0, 0);
             s.sprite->getCamera()->setEyeXYZ(60, 0, CCCamera::getZEye());
         }},
        {"batch node's blend function",
         [](Scene& s) { static_cast<CCSpriteBatchNode*>(s.extra)->setBlendFunc({GL_ZERO, GL_ONE}); }, 30, 150 - 50,
         kBlue, 20, addBatch},
        {"batch node's texture",
         [green](Scene& s) { static_cast<CCSpriteBatchNode*>(s.extra)->setTexture(solidTexture(green)); }, 30,
         150 - 50, kGreen, 20, addBatch},
        // A 40 x 40 scroll view at (20, 20) over a green 120 x 120 container.
        {"scroll view's clipping", [](Scene& s) { static_cast<CCScrollView*>(s.extra)->setClippingToBounds(false); },
         110, 150 - 130, kGreen, 20,
         [](Scene& s) {
             CCScrollView* view = CCScrollView::create(CCSize(40, 40));
             view->setPosition(CCPoint(20, 20));
             view->addChild(CCLayerColor::create(ccc4(0, 255, 0, 255), 120, 120));
             s.sprite->getParent()->addChild(view, 4);
             s.extra = view;
         }},
        // Made beforehand (and kept until then): making it asks for a frame
        // by itself.
        {"notification node",
         [](Scene& s) {
             CCDirector::sharedDirector()->setNotificationNode(s.extra);
             s.extra->release();
         },
         180, 0, kGreen, 20,
         [](Scene& s) {
             s.extra = CCLayerColor::create(ccc4(0, 255, 0, 255), 20, 20);
             s.extra->setPosition(CCPoint(180, 130));
             s.extra->retain();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCDirector::sharedDirector()->replaceScene(scene.build());
        ASSERT_TRUE(waitTicks(2));
        if (c.prepare) c.prepare(scene);
        ASSERT_TRUE(waitTicks(2));
        // The statistics draw on every tick.
        if (!CCDirector::sharedDirector()->isDisplayStats()) {
            ASSERT_TRUE(settle());
        }
        const int draws = scene.counter->draws;

        // From the test body: outside any tick, without the GL lock.
        c.change(scene);
        ASSERT_TRUE(waitTicks(2));
        EXPECT_GT(scene.counter->draws, draws);
        const QImage shot = screen();
        int wrong = 0;
        for (int y = c.y; y < c.y + c.side; ++y)
            for (int x = c.x; x < c.x + c.side; ++x) wrong += pixelAt(shot, x, y) != c.expected;
        EXPECT_EQ(0, wrong) << "first: " << std::hex << pixelAt(shot, c.x, c.y);
        CCDirector::sharedDirector()->setNotificationNode(nullptr);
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

// Counts the keys it hears; takes them or leaves them.
class KeyCounter : public CCKeyboardEventDelegate
{
public:
    explicit KeyCounter(bool takes) : m_takes(takes) {}
    unsigned int keyboardEventMethods() const override { return kCCImplementsKeyDown | kCCImplementsKeyUp; }
    bool ccKeyDown(QEvent*) override
    {
        ++downs;
        return m_takes;
    }
    bool ccKeyUp(QEvent*) override
    {
        ++ups;
        return m_takes;
    }

    int downs = 0;
    int ups = 0;

private:
    bool m_takes;
};

// Holds the right arrow key on the widget for about a second, as X reports
// it: a press, auto-repeated release and press pairs about 30 a second, and
// the release.
void holdKey(QWidget* widget, int repeats)
{
    auto send = [widget](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(widget, &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < repeats; ++i) {
        QTest::qWait(33);
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    QTest::qWait(33);
    send(QEvent::KeyRelease, false);
}

TEST_F(DrawOnRequestTest, AHeldKeyDrawsOnlyForAReceiverThatTakesIt)
{
    const int kRepeats = 30;
    ASSERT_TRUE(settle());
    CCDirector* director = CCDirector::sharedDirector();
    CCEventDispatcher* dispatcher = CCEventDispatcher::sharedDispatcher();

    // Nobody listens.
    unsigned int drawn = director->getDrawnFrames();
    holdKey(&m_engine->view(), kRepeats);
    ASSERT_TRUE(waitTicks(2));
    EXPECT_EQ(drawn, director->getDrawnFrames());

    // A receiver hears every press and one release; only one that takes
    // them has its frames drawn.
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "taken" : "left");
        KeyCounter keys(takes);
        dispatcher->addKeyboardDelegate(&keys, 0);
        drawn = director->getDrawnFrames();
        holdKey(&m_engine->view(), kRepeats);
        ASSERT_TRUE(waitTicks(2));
        dispatcher->removeKeyboardDelegate(&keys);
        EXPECT_EQ(kRepeats + 1, keys.downs);
        EXPECT_EQ(1, keys.ups);
        if (takes) {
            EXPECT_GE(director->getDrawnFrames() - drawn, 10u);
        } else {
            EXPECT_EQ(drawn, director->getDrawnFrames());
        }
    }
}

}  // namespace
