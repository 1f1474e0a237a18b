/*
 * Runs the real application for each test and supplies the helpers that drive it from outside.
 * SetUp launches a controller and waits for a running scene; TearDown destroys it and then removes
 * the scripted dialogs. Waiting is done by polling with the event loop running, so timers, frames
 * and queued events go on meanwhile. Answers to message boxes and file panels have to be arranged
 * before the action that opens them, because a modal box holds up the caller. The recorder keeps
 * notifications and their objects until it is cleared or destroyed.
 */
#include "ShellFixture.h"

#include <fstream>
#include <sstream>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "AppDelegate.h"
#include "CCDirector.h"
#include "CIEAGLView.h"
#include "DialogProvider.h"
#include "DrawView.h"
#include "MainView.h"
#include "MainWindow.h"
#include "Settings.h"
#include "WidgetFixture.h"
#include "support/CCNotificationCenter.h"
#include "TestArtefacts.h"

using namespace cocos2d;

namespace velmora::test {

// The condition is tried before the clock, so one that already holds returns true without any
// events being processed. The time limit is checked between tries and can be overrun by a pause or
// a slow condition.
bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

QMessageBox* visibleMessageBox(const QString& text) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && box->text() == text) return box;
    }
    return nullptr;
}

// Polls from a timer, which keeps firing inside the event loop of a modal box. The answer comes
// after this function has returned, so *text must outlive the box. Without a matching button the
// timer keeps looking.
void answerNextMessageBox(const QString& buttonText, QString* text) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, buttonText, text] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() != buttonText) continue;
                // Stopped before the click, which may run an event loop in which the timer would
                // fire again. deleteLater is needed because the timer's own slot is running.
                timer->stop();
                timer->deleteLater();
                // Read before the click, since the click closes the box and may destroy it.
                if (text) *text = box->text() + QLatin1Char('\n') + box->informativeText();
                button->click();
                return;
            }
        }
    });
    timer->start();
}

ScriptedDialogProvider* scriptDialogs(std::initializer_list<QString> answers) {
    auto provider = std::make_unique<ScriptedDialogProvider>();
    for (const QString& a : answers) provider->answers.push_back(a);
    // Taken before the move empties the unique_ptr. The installed provider owns the object, so the
    // pointer is good until the next install, at the latest the one in TearDown.
    ScriptedDialogProvider* raw = provider.get();
    DialogProvider::install(std::move(provider));
    return raw;
}

std::string keepArtefact(const QImage& image, const std::string& name) {
    return saveArtefact(image, QString::fromStdString(name) + ".png");
}

// ---- notification recorder ----------------------------------------------------

namespace {

// One observer object per name: the centre keeps one registration per
// target and name, and the handler must know which name it serves.
class Relay : public CCObject {
public:
    Relay(std::function<void(CCObject*)> fn) : m_fn(std::move(fn)) {}
    void fire(CCObject* object) { m_fn(object); }

private:
    std::function<void(CCObject*)> m_fn;
};

}  // namespace

NotificationRecorder::NotificationRecorder(std::vector<std::string> names) : m_names(std::move(names)) {
    for (const std::string& name : m_names) {
        // The relay captures this, so it must be unregistered before the recorder goes. The
        // recorder owns the reference that new gives.
        auto* relay = new Relay([this, name](CCObject* object) { onNotification(name, object); });
        CCNotificationCenter::sharedNotificationCenter()->addObserver(relay, callfuncO_selector(Relay::fire),
                                                                      name.c_str(), nullptr);
        m_relays.push_back(relay);
    }
}

NotificationRecorder::~NotificationRecorder() {
    for (CCObject* relay : m_relays) {
        // Unregistered before the release, so that the centre is not left with a freed target.
        CCNotificationCenter::sharedNotificationCenter()->removeAllObservers(relay);
        relay->release();
    }
    clear();
}

void NotificationRecorder::onNotification(const std::string& name, CCObject* object) {
    // The object may be released by its sender once the notification is over; clear() gives this
    // reference back.
    if (object) object->retain();
    m_entries.push_back({name, object, QThread::currentThread() == qApp->thread()});
}

int NotificationRecorder::count(const std::string& name) const {
    int n = 0;
    for (const Entry& e : m_entries) n += e.name == name;
    return n;
}

void NotificationRecorder::clear() {
    for (Entry& e : m_entries)
        if (e.object) e.object->release();
    m_entries.clear();
}

// ---- the running application ---------------------------------------------------

void ShellTest::SetUp() {
    widgetApplication();
    // The first-start sample window is modal: it would take the keyboard
    // and the menus a second after every launch.
    setSettingBool(QStringLiteral("hideSampleWindow"), true);
    m_controller = std::make_unique<AppController>();
    // Replaces the real exit, so that a quit is counted and the test process lives on.
    m_controller->terminate = [this] { ++m_terminations; };
    ASSERT_TRUE(m_controller->applicationDidFinishLaunching());
    ASSERT_TRUE(mainView());
    ASSERT_TRUE(drawView());
    // Layers take touches once the scene runs, from the first frame on.
    ASSERT_TRUE(waitFor([] { return cocos2d::CCDirector::sharedDirector()->getRunningScene() != nullptr; }));
}

void ShellTest::TearDown() {
    // The controller goes first, so a dialog asked for during its shutdown still meets the
    // scripted provider.
    m_controller.reset();
    DialogProvider::install(nullptr);
}

MainView* ShellTest::mainView() const { return AppController::sharedApplication().mainView(); }

DrawView* ShellTest::drawView() const { return mainView() ? mainView()->drawView() : nullptr; }

std::string ShellTest::canvasMissing(std::initializer_list<const char*> functions) {
    // The canvas keeps its functions that are not built yet in one file of
    // stubs, which goes once it is empty.
    std::ifstream pending(std::string(VELMORA_SOURCE_DIR) + "/canvas/STVDPending.cpp");
    std::stringstream text;
    text << pending.rdbuf();
    // An absent file leaves the text empty and nothing is found. The added bracket keeps
    // STVD_GetPos from matching a longer name that starts with it.
    for (const char* function : functions)
        if (text.str().find(std::string(function) + "(") != std::string::npos) return function;
    if (!drawView()->context()) return "the canvas document";
    // A document that does not open in time fails the test here, and the text returned below then
    // ends its body through REQUIRE_CANVAS.
    EXPECT_TRUE(waitFor([this] { return drawView()->isDocumentOpen(); }));
    return drawView()->isDocumentOpen() ? std::string() : "opening the working document";
}

QList<QAction*> ShellTest::menuItems(const QString& text) const {
    QList<QAction*> found;
    for (QAction* top : m_controller->window()->menuBar()->actions()) {
        if (!top->menu()) continue;
        // Looks one level deep: items inside submenus are not found.
        for (QAction* item : top->menu()->actions())
            if (item->isVisible() && item->text() == text) found << item;
    }
    return found;
}

QAction* ShellTest::menuItem(const QString& text) const {
    const QList<QAction*> found = menuItems(text);
    EXPECT_EQ(1, found.size()) << text.toStdString();
    return found.size() == 1 ? found.front() : nullptr;
}

QImage ShellTest::screen() const { return m_controller->glView()->grabFramebuffer(); }

}  // namespace velmora::test
