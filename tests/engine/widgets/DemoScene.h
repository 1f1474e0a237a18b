#pragma once
// A small scene for the GL view tests: a blue colour layer over the whole
// window and a solid red 64 x 64 sprite in its centre.

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "cocoa/CCGeometry.h"
#include "platform/linux/CCApplication.h"

namespace cocos2d {
class CCScene;
class CCSprite;
class EAGLView;
}  // namespace cocos2d

namespace velmora::test {

constexpr int kDemoSpriteSide = 64;

// Writes a screenshot as <name>.png into $VELMORA_TEST_ARTEFACTS, or into
// build/test-artefacts; returns the path, empty when it could not be written.
std::string keepArtefact(const QImage& image, const std::string& name);

// Builds the scene for a window of the given size (the director's window
// size must already be set). Needs the GL context current.
cocos2d::CCScene* createDemoScene(const cocos2d::CCSize& winSize, cocos2d::CCSprite** spriteOut = nullptr);

// The launch path the application shell takes: the shared GL view, a 2D
// projection, the design resolution equal to the frame, statistics off,
// 30 frames a second, then the demo scene (or the given one).
class DemoApplication : public cocos2d::CCApplication {
public:
    // The factory, when given, makes the scene instead of the demo; it runs
    // in the launch hook, with the window size set and the context current.
    using SceneFactory = std::function<cocos2d::CCScene*()>;
    explicit DemoApplication(SceneFactory factory = nullptr) : m_factory(std::move(factory)) {}

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    cocos2d::CCSprite* sprite() const { return m_sprite; }
    int launches() const { return m_launches; }

private:
    SceneFactory m_factory;
    cocos2d::CCSprite* m_sprite = nullptr;
    int m_launches = 0;
};


// A top-level window whose content is the GL view, run by DemoApplication
// the way the application shell runs it. Under Xvfb.
class EngineWindow {
public:
    explicit EngineWindow(int width = 320, int height = 240, DemoApplication::SceneFactory factory = nullptr);
    // Ends the director through a last tick (its tear-down), then closes
    // the window.
    ~EngineWindow();

    // Shows the window and launches the engine in it. False when the
    // window never got exposed or the view has no GL context.
    bool start();

    QWidget& window() { return *m_window; }
    cocos2d::EAGLView& view() { return *m_view; }
    DemoApplication& application() { return m_app; }

private:
    std::unique_ptr<QWidget> m_window;
    cocos2d::EAGLView* m_view = nullptr;
    DemoApplication m_app;
};

}  // namespace velmora::test
