#pragma once
// The running application for window tests: the real controller, window,
// GL view, engine, root layer and canvas view, under Xvfb.

#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppController.h"
#include "cocoa/CCObject.h"

class DrawView;
class QAction;
namespace velmora {
class ScriptedDialogProvider;
}
class MainView;
class QMessageBox;

namespace velmora::test {

// Processes events until the condition holds; false after the timeout.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

// Clicks the button with this text on the next message box that shows;
// keeps the box's text and informative text in *text when given.
void answerNextMessageBox(const QString& buttonText, QString* text = nullptr);
// The visible message box whose text is this; null when none.
QMessageBox* visibleMessageBox(const QString& text);

// Installs open and save panels that answer these paths in turn, then
// cancel; the provider stays until the test's end.
ScriptedDialogProvider* scriptDialogs(std::initializer_list<QString> answers);

// Writes the image under the test artefacts folder; returns its path.
std::string keepArtefact(const QImage& image, const std::string& name);

// Records engine notifications of some names, with their objects (retained).
class NotificationRecorder : public cocos2d::CCObject {
public:
    explicit NotificationRecorder(std::vector<std::string> names);
    ~NotificationRecorder() override;

    struct Entry {
        std::string name;
        cocos2d::CCObject* object;
        bool onMainThread;
    };
    const std::vector<Entry>& entries() const { return m_entries; }
    int count(const std::string& name) const;
    void clear();

private:
    void onNotification(const std::string& name, cocos2d::CCObject* object);
    std::vector<std::string> m_names;
    std::vector<Entry> m_entries;
    std::vector<cocos2d::CCObject*> m_relays;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    AppController& controller() { return *m_controller; }
    MainView* mainView() const;
    DrawView* drawView() const;
    // The first of these canvas functions that is still a stub (or the
    // document itself when it is not open); empty when all are built, after
    // waiting for the working document to open.
    std::string canvasMissing(std::initializer_list<const char*> functions);
    // The menu bar's visible items of this text, in menu order.
    QList<QAction*> menuItems(const QString& text) const;
    // The one visible menu item of this text; fails the test when there is
    // not exactly one.
    QAction* menuItem(const QString& text) const;
    // The GL view's picture as on screen.
    QImage screen() const;

    int m_terminations = 0;
    std::unique_ptr<AppController> m_controller;
};

}  // namespace velmora::test

// Skips the test while a canvas function it needs is still a stub.
#define REQUIRE_CANVAS(...)                                                 \
    do {                                                                    \
        const std::string missing_ = canvasMissing({__VA_ARGS__});          \
        if (!missing_.empty()) GTEST_SKIP() << missing_ << " is not built yet"; \
    } while (0)
