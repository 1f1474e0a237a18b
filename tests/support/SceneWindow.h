#pragma once
// A top-level window whose content is the engine's GL view, launched the
// way the application shell launches it (2D projection, design resolution
// equal to the frame, 30 frames a second), running a scene that the test
// builds. For window tests under Xvfb; needs the engine library.

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

#include "CCDirector.h"
#include "WidgetFixture.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "platform/linux/CCApplication.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCGLContextGuard.h"
#include "platform/linux/EAGLView.h"

namespace velmora::test {

class SceneWindow {
public:
    // Runs in the launch hook, with the window size set and the context
    // current; returns the scene to run.
    using SceneFactory = std::function<cocos2d::CCScene*()>;

    SceneWindow(int width, int height, SceneFactory factory) : m_app(std::move(factory)) {
        widgetApplication();
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new cocos2d::EAGLView(QRect(0, 0, width, height), m_window.get());
        layout->addWidget(m_view);
        m_window->resize(width, height);
    }

    // Ends the director through a last tick, then closes the window.
    ~SceneWindow() {
        cocos2d::CCDirector::sharedDirector()->end();
        cocos2d::CCDirectorCaller::sharedDirectorCaller()->timerFired();
        m_window.reset();
    }

    // Shows the window and launches the engine in it; false when the window
    // was never exposed or the view has no GL context.
    bool start() {
        if (!showAndWait(*m_window)) return false;
        cocos2d::CCGLContextGuard guard(m_view);
        if (!guard.isLocked()) return false;
        m_app.run();
        return true;
    }

    // Waits until the director has drawn this many more frames.
    static bool waitFrames(unsigned int count) {
        cocos2d::CCDirector* director = cocos2d::CCDirector::sharedDirector();
        const unsigned int target = director->getTotalFrames() + count;
        return QTest::qWaitFor([&] { return director->getTotalFrames() >= target; }, 5000);
    }

    QWidget& window() { return *m_window; }
    cocos2d::EAGLView& view() { return *m_view; }

private:
    class Application : public cocos2d::CCApplication {
    public:
        explicit Application(SceneFactory factory) : m_factory(std::move(factory)) {}
        bool applicationDidFinishLaunching() override {
            cocos2d::CCDirector* director = cocos2d::CCDirector::sharedDirector();
            cocos2d::CCEGLView* view = cocos2d::CCEGLView::sharedOpenGLView();
            director->setOpenGLView(view);
            director->setProjection(cocos2d::kCCDirectorProjection2D);
            director->setContentScaleFactor(1.0f);
            const cocos2d::CCSize frame = view->getFrameSize();
            view->setDesignResolutionSize(frame.width, frame.height, cocos2d::kResolutionNoBorder);
            director->setDisplayStats(false);
            director->setAnimationInterval(1.0 / 30);
            director->runWithScene(m_factory());
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}

    private:
        SceneFactory m_factory;
    };

    std::unique_ptr<QWidget> m_window;
    cocos2d::EAGLView* m_view = nullptr;
    Application m_app;
};

}  // namespace velmora::test
