/*
 * Builds the demo scene and runs the engine inside a real Qt window for the GL view tests.
 * EngineWindow's constructor only creates the widgets; start() shows them, takes the GL context
 * and runs DemoApplication, whose launch hook sets up the shared director and hands it a scene.
 * The destructor ends that director while the view still exists.
 */
#include "DemoScene.h"

#include <cstdlib>
#include <vector>

#include <QDir>
#include <QVBoxLayout>

#include "WidgetFixture.h"

#include "CCDirector.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCGLContextGuard.h"
#include "platform/linux/EAGLView.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "TestArtefacts.h"

using namespace cocos2d;

namespace velmora::test {

std::string keepArtefact(const QImage& image, const std::string& name)
{
    return saveArtefact(image, QString::fromStdString(name) + ".png");
}

CCScene* createDemoScene(const CCSize& winSize, CCSprite** spriteOut)
{
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), winSize.width, winSize.height));

    // The vector starts zeroed, so setting bytes 0 and 3 of each four gives opaque red.
    std::vector<unsigned char> red(kDemoSpriteSide * kDemoSpriteSide * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(red.data(), kCCTexture2DPixelFormat_RGBA8888, kDemoSpriteSide, kDemoSpriteSide,
                          CCSize(kDemoSpriteSide, kDemoSpriteSide));
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    // Drops the reference from new; the sprite's own reference keeps the texture alive.
    texture->release();
    sprite->setPosition(CCPoint(winSize.width / 2, winSize.height / 2));
    scene->addChild(sprite, 1);
    // The caller gets a borrowed pointer, valid only while something such as the scene retains the
    // sprite.
    if (spriteOut) *spriteOut = sprite;
    return scene;
}

bool DemoApplication::applicationDidFinishLaunching()
{
    ++m_launches;
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    director->setProjection(kCCDirectorProjection2D);
    director->setContentScaleFactor(1.0f);
    const CCSize frame = view->getFrameSize();
    view->setDesignResolutionSize(frame.width, frame.height, kResolutionNoBorder);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 30);

    // With a factory, m_sprite is not set here and sprite() stays null. The window size is read
    // only after the design resolution is set.
    CCScene* scene = m_factory ? m_factory() : createDemoScene(director->getWinSize(), &m_sprite);
    director->runWithScene(scene);
    return true;
}

EngineWindow::EngineWindow(int width, int height, DemoApplication::SceneFactory factory)
    : m_app(std::move(factory))
{
    widgetApplication();
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The parent widget owns the view, so m_view dangles once m_window is reset.
    m_view = new EAGLView(QRect(0, 0, width, height), m_window.get());
    layout->addWidget(m_view);
    m_window->resize(width, height);
}

EngineWindow::~EngineWindow()
{
    // end() only requests the tear-down; the tick fired next carries it out.
    CCDirector::sharedDirector()->end();
    CCDirectorCaller::sharedDirectorCaller()->timerFired();
    m_window.reset();
}

bool EngineWindow::start()
{
    if (!showAndWait(*m_window)) return false;
    CCGLContextGuard guard(m_view);
    if (!guard.isLocked()) return false;
    m_app.run();
    return true;
}

}  // namespace velmora::test
