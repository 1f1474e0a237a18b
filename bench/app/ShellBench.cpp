// The running application: from the controller's launch to the first frame
// the engine has drawn, and the steady frame of the canvas view drawing a
// four-layer document in a 1440 x 900 view. Run under Xvfb (scripts/bench.sh).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <GL/gl.h>

#include <fstream>
#include <sstream>
#include <string>
#include <memory>

#include "AppController.h"
#include "AppDelegate.h"
#include "BenchApplication.h"
#include "CCDirector.h"
#include "CIEAGLView.h"
#include "DrawView.h"
#include "MainView.h"
#include "STVD.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace cocos2d;

namespace {

using velmora::bench::application;
using velmora::bench::waitFor;

// Creating the QApplication stays outside the loop and is not timed. Each iteration times a new
// controller from its construction through the launch to the next counted frame; the time is
// recorded before reset(), so tearing the controller down is not included.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    application();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto controller = std::make_unique<AppController>();
        controller->terminate = [] {};
        if (!controller->applicationDidFinishLaunching()) {
            state.SkipWithError("no GL context");
            return;
        }
        // Read after the launch has returned and compared as a difference, so frames counted in
        // earlier iterations cannot end the wait.
        const unsigned frames = CCDirector::sharedDirector()->getTotalFrames();
        if (!waitFor([frames] { return CCDirector::sharedDirector()->getTotalFrames() > frames; })) {
            state.SkipWithError("no frame was drawn");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        controller.reset();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The launch path in a 1440 x 900 view: the canvas view sized to it.
class CanvasWindow {
public:
    CanvasWindow() {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The window owns the view as its child; m_view is a borrowed pointer, valid while
        // m_window lives.
        m_view = new CIEAGLView(QRect(0, 0, 1440, 900), m_window.get());
        layout->addWidget(m_view);
        m_window->resize(1440, 900);
        m_window->show();
        // Events are processed until the view reports itself valid, ahead of the guard and run(),
        // which work on its context.
        waitFor([this] { return m_view->isValid(); });
        CCGLContextGuard guard(m_view);
        AppController::sharedApplication().run();
    }
    // The body runs before the members are destroyed, so the guard still has a view. In cocos2d-x,
    // end() only marks the director for purging and the next mainLoop() does the work, hence that
    // call, made while the guard is held.
    ~CanvasWindow() {
        CCGLContextGuard guard(m_view);
        AppController::sharedApplication().shutdown();
        CCDirector::sharedDirector()->end();
        CCDirector::sharedDirector()->mainLoop();
    }
    CIEAGLView* view() const { return m_view; }

private:
    std::unique_ptr<QWidget> m_window;
    CIEAGLView* m_view = nullptr;
};

// Whether the canvas still keeps this function among its stubs.
bool canvasPending(const char* function) {
    // An unreadable file leaves the text empty, so the answer is then false.
    std::ifstream pending(std::string(VELMORA_SOURCE_DIR) + "/canvas/STVDPending.cpp");
    std::stringstream text;
    text << pending.rdbuf();
    // The bracket keeps a longer name with the same beginning from counting as a match.
    return text.str().find(std::string(function) + "(") != std::string::npos;
}

void BM_CanvasViewFrame1440x900FourLayers(benchmark::State& state) {
    for (const char* function : {"STVD_CanvasDisplay2", "STVD_Layer_Add", "STVD_Layer_SetActive"}) {
        if (canvasPending(function)) {
            state.SkipWithError((std::string(function) + " is not built yet").c_str());
            return;
        }
    }
    application();
    CanvasWindow window;
    MainView* root = AppController::sharedApplication().mainView();
    DrawView* canvas = root ? root->drawView() : nullptr;
    if (!canvas || !waitFor([canvas] { return canvas->isDocumentOpen(); }, 10000)) {
        state.SkipWithError("the canvas document is not built yet");
        return;
    }
    {
        // Four layers, each with painted cells across the view.
        CCGLContextGuard guard(window.view());
        STVD_CONTEXT ctx = canvas->context();
        // Three additions make four layers when the document opens with one; the loop below
        // addresses orders 0 to 3.
        for (int i = 0; i < 3; ++i) STVD_Layer_Add(ctx, STVD_Layer_GetCount(ctx));
        for (int order = 0; order < 4; ++order) {
            STVD_Layer_SetActive(ctx, STVD_Layer_GetIDWithOrder(ctx, order));
            STVD_BeginOneStroke(ctx);
            // 234 points from x = -700 to 698. The stroke of order 0 slopes from y = -440 to -161,
            // that of order 3 from 10 to 289.
            for (int x = -700; x <= 700; x += 6)
                STVD_StrokeTo(ctx, canvas->brush(), 0x202020u * unsigned(order + 1), x, (order - 2) * 150 + x / 5,
                              1.0f, 0.01f);
            STVD_EndOneStroke(ctx);
        }
        STVD_StartRefreshing(ctx);
        STVD_WaitRefreshed2(ctx);
    }
    CCDirector* director = CCDirector::sharedDirector();
    for (int i = 0; i < 10; ++i) {  // the refreshed cells reach the display
        CCGLContextGuard guard(window.view());
        director->drawScene();
    }
    for (auto _ : state) {
        CCGLContextGuard guard(window.view());
        director->drawScene();
        // drawScene() may return with GL work still queued; waiting here puts the rendering itself
        // inside the timed step.
        glFinish();
    }
}
BENCHMARK(BM_CanvasViewFrame1440x900FourLayers)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
