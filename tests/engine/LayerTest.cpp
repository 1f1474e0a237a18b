// Layers and scenes: input registration that follows the running state,
// colour layers and gradients (vertex colours and real pixels from Mesa),
// the multiplex layer and the scene.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CCDirector.h"
#include "GLContext.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCSet.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "kazmath/GL/matrix.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCLayerGradient.h"
#include "layers_scenes_transitions_nodes/CCLayerMultiplex.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

using namespace cocos2d;
using velmora::test::rgba;

namespace {

// Checks how layers register for touch and key input, what vertex colours and pixels colour layers
// produce, and which child a multiplex layer shows. Input tests send touches or key messages
// through the shared director's dispatchers and count what arrives at a recording layer, entering
// and leaving the running state by hand or through a scene. Drawing tests extend the same fixture
// with a GL context and read vertex data or framebuffer pixels. The window size is set before a
// layer is created, because new layers and scenes take their size from it.
class LayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCPoolManager::purgePoolManager();
        CCDirector::sharedDirector()->setWinSizeInPoints(CCSize(480, 320));
    }

    void TearDown() override
    {
        // The pool lets go of its layers while the director and its dispatchers still exist.
        CCPoolManager::purgePoolManager();
        CCDirector::sharedDirector()->release();
    }

    static CCTouchDispatcher* touchDispatcher() { return CCDirector::sharedDirector()->getTouchDispatcher(); }

    // Null means that the layer is not registered, which the tests use to follow onEnter and
    // onExit.
    static CCTouchHandler* handlerOf(CCLayer* layer) { return touchDispatcher()->findHandler(layer); }

    // One began-and-ended touch through the director's dispatcher.
    static void tap()
    {
        CCTouch* t = new CCTouch();
        t->setTouchInfo(1, 0, 0);
        CCSet* set = new CCSet();
        set->addObject(t);
        touchDispatcher()->touchesBegan(set, nullptr);
        // Ending the touch closes any claim made on it, so the next tap starts afresh with the
        // same id.
        touchDispatcher()->touchesEnded(set, nullptr);
        // The set holds its own reference to the touch, so the test gives up both references it
        // got from new.
        set->release();
        t->release();
    }
};

// A layer that wants touches from its init and counts what reaches it.
class TouchLayer : public CCLayer
{
public:
    static TouchLayer* make(ccTouchesMode mode)
    {
        TouchLayer* layer = new TouchLayer();
        layer->init();
        layer->setTouchMode(mode);
        // The layer is not running yet, so this stores the wish; registration comes with onEnter.
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }

    bool ccTouchBegan(CCTouch* t, CCEvent* e) override
    {
        ++began;
        // The base class decides whether the touch is claimed, so the tests see the default
        // answer.
        return CCLayer::ccTouchBegan(t, e);
    }
    void ccTouchesBegan(CCSet*, CCEvent*) override
    {
        ++began;
        if (order)
        {
            order->push_back(this);
        }
    }
    void keyBackClicked() override { ++backs; }

    int began = 0;
    int backs = 0;
    // Borrowed from the test and null unless the order matters; the vector has to outlive every
    // tap that reaches the layer.
    std::vector<CCLayer*>* order = nullptr;
};

TEST_F(LayerTest, NewLayerFillsTheWindowWithInputOff)
{
    CCLayer* layer = CCLayer::create();
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 480.0f);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_FLOAT_EQ(layer->getAnchorPoint().x, 0.5f);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());
    EXPECT_EQ(layer->getTouchMode(), kCCTouchesAllAtOnce);
    EXPECT_EQ(layer->getTouchPriority(), 0);

    CCScene* scene = CCScene::create();
    EXPECT_FLOAT_EQ(scene->getContentSize().height, 320.0f);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
}

TEST_F(LayerTest, TouchRegistrationFollowsTheRunningState)
{
    CCScene* scene = CCScene::create();
    scene->onEnter();

    TouchLayer* layer = TouchLayer::make(kCCTouchesOneByOne);
    EXPECT_EQ(handlerOf(layer), nullptr); // not running yet
    // The scene is already running, so adding the layer enters it and registers it. Enabling
    // touches again on the next line must not add a second handler, or the tap would count 2.
    scene->addChild(layer);
    layer->setTouchEnabled(true);
    ASSERT_NE(handlerOf(layer), nullptr);
    tap();
    EXPECT_EQ(layer->began, 1); // registered once

    layer->removeFromParentAndCleanup(false);
    EXPECT_EQ(handlerOf(layer), nullptr);

    // Off while not running only changes the flag.
    touchDispatcher()->addTargetedDelegate(layer, 3, true);
    // The handler was added by hand while the layer is out of the scene. Switching touches off
    // must leave it in place, so the test removes it itself.
    layer->setTouchEnabled(false);
    EXPECT_NE(handlerOf(layer), nullptr);
    touchDispatcher()->removeDelegate(layer);
    scene->onExit();
}

TEST_F(LayerTest, TouchPriorityAndModeReRegisterARunningLayer)
{
    TouchLayer* targeted = TouchLayer::make(kCCTouchesOneByOne);
    TouchLayer* standard = TouchLayer::make(kCCTouchesAllAtOnce);
    targeted->onEnter();
    standard->onEnter();

    targeted->setTouchPriority(5);
    standard->setTouchPriority(5);
    // Looked up after the priority changes, since registering again may replace the handler
    // object.
    CCTouchHandler* h = handlerOf(targeted);
    ASSERT_NE(dynamic_cast<CCTargetedTouchHandler*>(h), nullptr);
    EXPECT_EQ(h->getPriority(), 5);
    EXPECT_TRUE(((CCTargetedTouchHandler*)h)->isSwallowsTouches());
    h = handlerOf(standard);
    ASSERT_NE(dynamic_cast<CCStandardTouchHandler*>(h), nullptr);
    // The priority of 5 reaches the targeted handler, while an all-at-once layer registers with 0
    // whatever its own priority says.
    EXPECT_EQ(h->getPriority(), 0);

    // Changing the mode of a running layer swaps its kind of handler at once, without leaving and
    // entering again.
    standard->setTouchMode(kCCTouchesOneByOne);
    EXPECT_NE(dynamic_cast<CCTargetedTouchHandler*>(handlerOf(standard)), nullptr);
    targeted->onExit();
    standard->onExit();
}

TEST_F(LayerTest, DefaultTargetedLayerClaimsAndHidesEveryTouch)
{
    TouchLayer* front = TouchLayer::make(kCCTouchesOneByOne);
    // Lower numbers are served first, so -1 puts this layer ahead of the one at 0. It claims and
    // swallows the touch, which also keeps it from the all-at-once layer.
    front->setTouchPriority(-1);
    TouchLayer* back = TouchLayer::make(kCCTouchesOneByOne);
    TouchLayer* all = TouchLayer::make(kCCTouchesAllAtOnce);
    front->onEnter();
    back->onEnter();
    all->onEnter();

    tap();
    EXPECT_EQ(front->began, 1);
    EXPECT_EQ(back->began, 0);
    EXPECT_EQ(all->began, 0);

    front->onExit();
    tap();
    EXPECT_EQ(back->began, 1);
    back->onExit();
    all->onExit();
}

TEST_F(LayerTest, ChildLayerOfEqualPriorityIsServedBeforeItsParent)
{
    std::vector<CCLayer*> order;
    TouchLayer* parent = TouchLayer::make(kCCTouchesAllAtOnce);
    TouchLayer* child = TouchLayer::make(kCCTouchesAllAtOnce);
    parent->order = &order;
    child->order = &order;
    parent->addChild(child);

    // Entering the parent enters the child as well, so both are registered by this one call and
    // both leave again with onExit.
    parent->onEnter();
    tap();
    EXPECT_EQ(order, (std::vector<CCLayer*>{child, parent}));

    parent->onExit();
    EXPECT_EQ(handlerOf(child), nullptr);
    EXPECT_EQ(handlerOf(parent), nullptr);
}

TEST_F(LayerTest, KeypadRegistrationFollowsTheRunningState)
{
    TouchLayer* layer = TouchLayer::make(kCCTouchesAllAtOnce);
    layer->setKeypadEnabled(true);
    CCKeypadDispatcher* keypad = CCDirector::sharedDirector()->getKeypadDispatcher();
    // The flag is set but the layer has not entered, so the key must not arrive.
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(layer->backs, 0);

    layer->onEnter();
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(layer->backs, 1);

    layer->setKeypadEnabled(false);
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    // Enabled again just before leaving, so the last message tests that onExit unregisters, not
    // that the flag is off.
    layer->setKeypadEnabled(true);
    layer->onExit();
    keypad->dispatchKeypadMSG(kTypeBackClicked);
    EXPECT_EQ(layer->backs, 1);
}

TEST_F(LayerTest, MultiplexShowsOneLayerAndCanDropTheOutgoingOne)
{
    CCLayer* a = CCLayer::create();
    CCLayer* b = CCLayer::create();
    // The null pointer ends the variable argument list. Both layers are listed, but the first
    // alone becomes a child.
    CCLayerMultiplex* mux = CCLayerMultiplex::create(a, b, nullptr);
    ASSERT_NE(mux, nullptr);
    EXPECT_EQ(mux->getChildrenCount(), 1u);
    EXPECT_EQ(a->getParent(), mux);

    mux->switchTo(1);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), mux);

    // An own reference keeps b valid for the count below, whatever the multiplex layer drops.
    b->retain();
    unsigned int held = b->retainCount();
    mux->switchToAndReleaseMe(0);
    EXPECT_EQ(a->getParent(), mux);
    EXPECT_EQ(b->getParent(), nullptr);
    // The layer gives up two references, one held as the parent and one held by its list; a plain
    // switchTo would keep the second.
    EXPECT_EQ(b->retainCount(), held - 2); // neither child nor listed
    b->release();

    // The emptied slot and indices past the list are refused.
    mux->switchTo(1);
    mux->switchTo(9);
    EXPECT_EQ(a->getParent(), mux);
    EXPECT_EQ(mux->getChildrenCount(), 1u);

    CCLayerMultiplex* empty = CCLayerMultiplex::create();
    // Adding puts the layer in the list without showing it; switchTo then makes it a child, with
    // no earlier child to take out.
    empty->addLayer(CCLayer::create());
    empty->switchTo(0);
    EXPECT_EQ(empty->getChildrenCount(), 1u);
}

// ---- colour layers -------------------------------------------------------

// Reads the colour layer's vertex data.
class ProbeColorLayer : public CCLayerGradient
{
public:
    // Corners run bottom left, bottom right, top left, top right, for colours and vertices alike.
    const ccColor4F& corner(int i) const { return m_pSquareColors[i]; }
    const ccVertex2F& vertex(int i) const { return m_pSquareVertices[i]; }
};

class ColorLayerTest : public LayerTest
{
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        ASSERT_TRUE(gl.valid());
        ccGLInvalidateStateCache();
        // With the cache just invalidated, this puts a known vertex array binding in place before
        // anything is drawn.
        ccGLBindVAO(0);
    }

    void TearDown() override
    {
        // Layers are released first and the shader programs they use are purged afterwards.
        LayerTest::TearDown();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    static ProbeColorLayer* colorLayer(const ccColor4B& c, float w, float h)
    {
        ProbeColorLayer* layer = new ProbeColorLayer();
        // The qualified name picks the plain colour initialiser with a size, since the gradient's
        // own version takes two colours and a vector.
        layer->CCLayerColor::initWithColor(c, w, h);
        layer->autorelease();
        return layer;
    }

    static ProbeColorLayer* gradient(const ccColor4B& s, const ccColor4B& e, const CCPoint& v)
    {
        ProbeColorLayer* layer = new ProbeColorLayer();
        layer->initWithColor(s, e, v);
        layer->autorelease();
        return layer;
    }

    static void expectCorner(const ccColor4F& c, float r, float g, float b, float a)
    {
        EXPECT_NEAR(c.r, r, 1e-5f);
        EXPECT_NEAR(c.g, g, 1e-5f);
        EXPECT_NEAR(c.b, b, 1e-5f);
        EXPECT_NEAR(c.a, a, 1e-5f);
    }

    velmora::test::GLContext gl{64, 64};
};

TEST_F(ColorLayerTest, VertexColoursFollowOnlyTheLayersOwnSetters)
{
    ProbeColorLayer* layer = colorLayer(ccc4(255, 0, 0, 128), 200, 50);
    for (int i = 0; i < 4; ++i)
    {
        // Red stays at 1 while alpha is 128 / 255, about 0.502: the colour is not multiplied by
        // alpha, which fits the source-alpha blending checked below.
        expectCorner(layer->corner(i), 1, 0, 0, 128 / 255.0f);
    }
    EXPECT_EQ(layer->getBlendFunc().src, (GLenum)GL_SRC_ALPHA);
    EXPECT_NE(layer->getShaderProgram(), nullptr);

    layer->setOpacity(255);
    expectCorner(layer->corner(3), 1, 0, 0, 1);

    // A parent's cascade changes the displayed opacity, not the vertices.
    layer->setCascadeOpacityEnabled(true);
    layer->updateDisplayedOpacity(128);
    EXPECT_EQ(layer->getDisplayedOpacity(), 128);
    expectCorner(layer->corner(0), 1, 0, 0, 1);

    // The height stays 50 and the two right corners move from x = 200 to x = 100.
    layer->changeWidth(100);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, 50.0f);
    EXPECT_FLOAT_EQ(layer->vertex(1).x, 100.0f);
    EXPECT_FLOAT_EQ(layer->vertex(3).x, 100.0f);
    EXPECT_FLOAT_EQ(layer->vertex(3).y, 50.0f);
    EXPECT_FLOAT_EQ(layer->vertex(0).x, 0.0f);
}

TEST_F(ColorLayerTest, GradientCornersFollowTheVector)
{
    const ccColor4B red = ccc4(255, 0, 0, 255);
    const ccColor4B blue = ccc4(0, 0, 255, 255);

    // Left corners (0 and 2) start, right corners end.
    ProbeColorLayer* across = gradient(red, blue, CCPoint(1, 0));
    expectCorner(across->corner(0), 1, 0, 0, 1);
    expectCorner(across->corner(2), 1, 0, 0, 1);
    expectCorner(across->corner(1), 0, 0, 1, 1);
    expectCorner(across->corner(3), 0, 0, 1, 1);

    ProbeColorLayer* diagonal = gradient(red, blue, CCPoint(1, 1));
    expectCorner(diagonal->corner(0), 1, 0, 0, 1);
    expectCorner(diagonal->corner(3), 0, 0, 1, 1);
    // This corner lies halfway along the diagonal, so it gets half of each colour.
    expectCorner(diagonal->corner(1), 0.5f, 0, 0.5f, 1);

    // Default vector, uncompressed: 0.146 at the bottom, 0.854 at the top.
    ProbeColorLayer* down = gradient(red, blue, CCPoint(0, -1));
    down->setCompressedInterpolation(false);
    const float c = sqrtf(2.0f);
    // The start colour's share at the bottom. With c = 1.414 it is 0.414 / 2.828 = 0.146, so
    // without compression neither end reaches its pure colour. The vector points down, which is
    // why the top gets the larger share of red.
    const float bottom = (c - 1) / (2 * c);
    expectCorner(down->corner(0), bottom, 0, 1 - bottom, 1);
    expectCorner(down->corner(2), 1 - bottom, 0, bottom, 1);

    // No direction: the start colour at the displayed opacity everywhere.
    ProbeColorLayer* flat = gradient(ccc4(0, 255, 0, 0), ccc4(0, 0, 255, 0), CCPoint(0, 0));
    flat->setOpacity(51);
    for (int i = 0; i < 4; ++i)
    {
        // Alpha is 51 / 255 = 0.2 although the start colour's own opacity is 0, so that opacity
        // plays no part without a direction.
        expectCorner(flat->corner(i), 0, 1, 0, 0.2f);
    }

    // Opacities scale by the displayed opacity.
    ProbeColorLayer* fading = gradient(ccc4(255, 0, 0, 255), ccc4(255, 0, 0, 0), CCPoint(1, 0));
    fading->setOpacity(102);
    // Start: 255 / 255 * 102 / 255 = 0.4. The end opacity of 0 stays 0 at any layer opacity.
    expectCorner(fading->corner(0), 1, 0, 0, 0.4f);
    expectCorner(fading->corner(1), 1, 0, 0, 0.0f);
}

TEST_F(ColorLayerTest, ColourLayerDrawsItsRectangleIntoTheFramebuffer)
{
    // Window, projection and framebuffer are all 64 x 64, so one point is one pixel and the
    // positions below can be read as pixel coordinates.
    CCDirector::sharedDirector()->setWinSizeInPoints(CCSize(64, 64));
    kmGLMatrixMode(KM_GL_PROJECTION);
    // The matrix stacks are global, so both are reset; otherwise a transform left by earlier code
    // would shift the rectangles.
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, 64, 0, 64, -1024, 1024);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    CCScene* scene = CCScene::create();
    CCLayerColor* opaque = CCLayerColor::create(ccc4(255, 0, 0, 255), 32, 16);
    opaque->setPosition(CCPoint(8, 8));
    CCLayerColor* glass = CCLayerColor::create(ccc4(0, 0, 255, 128), 16, 64);
    glass->setPosition(CCPoint(48, 0));
    scene->addChild(opaque);
    scene->addChild(glass);

    // The counter is global and keeps adding up. The scene itself draws nothing, so one draw for
    // each colour layer makes 2.
    g_uNumberOfDraws = 0;
    scene->visit();
    glFinish();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(g_uNumberOfDraws, 2u);

    // The red layer starts at (8, 8) and is 32 x 16, so it covers x from 8 to 39 and y from 8 to
    // 23. The first two checks are its outermost corners, the next three lie just outside.
    EXPECT_EQ(gl.pixel(8, 8), rgba(255, 0, 0, 255));
    EXPECT_EQ(gl.pixel(39, 23), rgba(255, 0, 0, 255));
    EXPECT_EQ(gl.pixel(40, 8), rgba(0, 0, 0, 255));
    EXPECT_EQ(gl.pixel(8, 24), rgba(0, 0, 0, 255));
    EXPECT_EQ(gl.pixel(7, 7), rgba(0, 0, 0, 255));

    // Half-transparent blue over black with source-alpha blending.
    uint32_t blended = gl.pixel(56, 40);
    // Red is in the top byte and has to be 0 here, and blue is in the second lowest: 255 * 128 /
    // 255 = 128, with a tolerance of 1 for rounding.
    EXPECT_EQ(blended >> 24, 0u);
    EXPECT_NEAR(double((blended >> 8) & 0xff), 128.0, 1.0);
}

} // namespace
