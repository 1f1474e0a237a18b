// What an idle window costs: the running application under Xvfb left alone
// for 10 s, once after its start-up (a new user's first start, the sample
// window up), once with a photo open and once with a key that nothing
// handles held down over the photo, the process's CPU time (every
// thread, Mesa's llvmpipe threads included) read from /proc/self/stat.
// "cores" is CPU seconds per second (1 = one core busy), "drawn/s" the frames
// the engine drew meanwhile. Argument 0 runs the frame loop as it is (frames
// on request); argument 1 requests a frame on every tick, as the loop did
// when it drew every frame, for comparison (the held key runs as it is
// only). Run under Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1 (scripts/bench.sh).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "AppController.h"
#include "AppDelegate.h"
#include "BenchApplication.h"
#include "CCDirector.h"
#include "CCScheduler.h"
#include "CIEAGLView.h"
#include "CorvaneView.h"
#include "DrawView.h"
#include "MainView.h"
#include "OverLayerWindow.h"
#include "ScribbleView.h"
#include "Settings.h"

using namespace cocos2d;
using velmora::bench::application;
using velmora::bench::waitFor;

namespace {

const int kSettleMs = 3000;
const int kIdleMs = 10000;

// User plus system time of the whole process, in seconds.
double processCpuSeconds() {
    std::ifstream in("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may
    // hold spaces; utime and stime are fields 14 and 15.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    unsigned long long ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14) ticks += std::stoull(field);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// The event loop as app.exec() runs it, with no input.
void runEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the key presses that reach a widget.
class KeyPresses : public QObject {
public:
    explicit KeyPresses(QObject* target) : m_target(target) { target->installEventFilter(this); }
    ~KeyPresses() override { m_target->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::KeyPress;
        return false;
    }
    int count = 0;

private:
    QObject* m_target;
};

// Holds the right arrow key down on the window for ms, as X reports a held
// key: a press, then auto-repeated release and press pairs about 30 a second,
// then the release, each through Qt's window-system path (shortcuts, the
// focus widget).
void holdKey(QWindow* window, int ms) {
    auto send = [window](QEvent::Type type, bool autoRepeat) {
        qt_handleKeyEvent(window, type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
    };
    send(QEvent::KeyPress, false);
    QTimer repeat;
    repeat.setInterval(33);
    QObject::connect(&repeat, &QTimer::timeout, [&send] {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    });
    repeat.start();
    runEventLoop(ms);
    repeat.stop();
    send(QEvent::KeyRelease, false);
}

// Asks for a frame on every tick: the frame loop as it was before it drew on
// request.
class EveryTick : public CCObject {
public:
    void update(float) override {}
};

// The application as launched from main(), with the workspace over the canvas.
class RunningApplication {
public:
    explicit RunningApplication(bool firstStart) {
        application();
        velmora::setSettingBool(QStringLiteral("hideSampleWindow"), !firstStart);
        m_controller.terminate = [] {};
        m_launched = m_controller.applicationDidFinishLaunching() &&
                     waitFor([] { return CCDirector::sharedDirector()->getRunningScene() != nullptr; }) &&
                     waitFor([this] { return drawView() && drawView()->isDocumentOpen(); });
    }
    ~RunningApplication() {
        if (!m_everyTick) return;
        CCDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(m_everyTick);
        m_everyTick->release();
    }

    bool launched() const { return m_launched; }
    CorvaneView* workspace() const {
        OverLayerWindow* overlay = m_controller.glView()->findChild<OverLayerWindow*>();
        return overlay ? overlay->findChild<CorvaneView*>() : nullptr;
    }
    bool openPhoto(const QString& path) {
        CorvaneView* view = workspace();
        ScribbleView* surface = view ? view->scribbleView() : nullptr;
        if (!surface || !m_controller.applicationOpenFile(path)) return false;
        if (!waitFor([surface] { return surface->getVelmoraMode() == 1; })) return false;
        surface->waitUntilWorkerDrained();
        return true;
    }
    // The GL view has the keyboard, as after a click on the canvas.
    QWindow* focusCanvas() {
        m_controller.glView()->activateWindow();
        m_controller.glView()->setFocus(Qt::MouseFocusReason);
        waitFor([this] { return m_controller.glView()->hasFocus(); }, 2000);
        return m_controller.glView()->window()->windowHandle();
    }
    QWidget* canvas() const { return m_controller.glView(); }
    void drawEveryTick() {
        m_everyTick = new EveryTick();
        CCDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(m_everyTick, 0, false);
    }

private:
    DrawView* drawView() const {
        MainView* root = AppController::sharedApplication().mainView();
        return root ? root->drawView() : nullptr;
    }

    AppController m_controller;
    EveryTick* m_everyTick = nullptr;
    bool m_launched = false;
};

// Runs what costs (the event loop left alone, or a key held) for kIdleMs
// after start-up and opening have finished their own work.
void measure(benchmark::State& state, const std::function<void(int)>& run) {
    CCDirector* director = CCDirector::sharedDirector();
    for (auto _ : state) {
        runEventLoop(kSettleMs);
        const unsigned drawn = director->getDrawnFrames();
        const double cpu = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        run(kIdleMs);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["cores"] = (processCpuSeconds() - cpu) / seconds;
        state.counters["drawn/s"] = double(director->getDrawnFrames() - drawn) / seconds;
    }
}

void measureIdle(benchmark::State& state, RunningApplication& app) {
    if (state.range(0) == 1) app.drawEveryTick();
    measure(state, runEventLoop);
}

// Started without the sample window, with a copy of a photo open (a copy, so
// no sample trimap lies beside it); false, with the benchmark skipped, when
// either fails.
bool openSamplePhoto(benchmark::State& state, RunningApplication& app, QTemporaryDir& folder) {
    if (!app.launched()) {
        state.SkipWithError("the application did not start");
        return false;
    }
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    if (!QFile::copy(QStringLiteral(VELMORA_BUILD_RESOURCES "/sample2.jpg"), photo) || !app.openPhoto(photo)) {
        state.SkipWithError("the photo did not open");
        return false;
    }
    return true;
}

void BM_IdleAfterStartUp(benchmark::State& state) {
    RunningApplication app(true);
    if (!app.launched()) {
        state.SkipWithError("the application did not start");
        return;
    }
    measureIdle(state, app);
}
BENCHMARK(BM_IdleAfterStartUp)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleWithAPhotoOpen(benchmark::State& state) {
    RunningApplication app(false);
    QTemporaryDir folder;
    if (openSamplePhoto(state, app, folder)) measureIdle(state, app);
}
BENCHMARK(BM_IdleWithAPhotoOpen)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleWithAKeyHeld(benchmark::State& state) {
    RunningApplication app(false);
    QTemporaryDir folder;
    if (!openSamplePhoto(state, app, folder)) return;
    QWindow* window = app.focusCanvas();
    KeyPresses presses(app.canvas());
    measure(state, [window](int ms) { holdKey(window, ms); });
    // Those that reached the canvas, against about 30 a second sent.
    state.counters["keys/s"] = double(presses.count) / (kIdleMs / 1000.0);
}
BENCHMARK(BM_IdleWithAKeyHeld)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
