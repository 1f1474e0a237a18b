#include "CorvaneController.h"

#include <QApplication>
#include <QMainWindow>

#include "CorvaneView.h"
#include "NotificationCenter.h"
#include "OverLayerWindow.h"
#include "STVD.h"
#include "Settings.h"
#include "WorkspaceNotifications.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace workspace_notifications;

CorvaneController::CorvaneController() { initData(); }

void CorvaneController::initData() {
    m_pluginID = 3;
    m_sPluginVersion = "1.0";
    m_bHideHelpWindow = velmora::settingBool(kHideHelpWindow);
    auto& center = velmora::NotificationCenter::defaultCenter();
    center.addObserver(this, kHideHelpWindow, nullptr, [this](const velmora::Notification& n) {
        setHiddenHelpWindow(n.userInfo.value(kNotificationObjectKey).toBool());
    });
    center.addObserver(this, kVelmoraWindowResize, nullptr,
                       [this](const velmora::Notification& n) { windowResized(n.object); });
}

CorvaneController::~CorvaneController() {
    velmora::NotificationCenter::defaultCenter().removeObserver(this);
    // The view owns the surface, whose temporary folder (reduced copies,
    // full-size matte) goes with it. Unless the layer holds it (and takes it
    // along), it is ours alone: stopped, or never laid over a host window.
    if (m_corvaneView && (!m_overLayerWindow || m_corvaneView->parentWidget() != m_overLayerWindow))
        delete m_corvaneView;
    delete m_overLayerWindow;
    m_corvaneView = nullptr;
    m_overLayerWindow = nullptr;
}

QWidget* CorvaneController::hostContentView() const {
    auto* window = static_cast<QWidget*>(m_parentWindow);
    if (!window) return nullptr;
    if (auto* main = dynamic_cast<QMainWindow*>(window)) {
        if (main->centralWidget()) return main->centralWidget();
    }
    return window;
}

void CorvaneController::run() {
    LumikotPluginBase::run();
    loadViews();
}

void CorvaneController::stop() {
    LumikotPluginBase::stop();
    unloadView();
}

// The workspace's own Undo and Redo: a step over the marks of its mode,
// with the cut it asks for and the commands' states after it.
void CorvaneController::undo(const void* eventRecord) {
    LumikotPluginBase::undo(eventRecord);
    if (m_corvaneView) m_corvaneView->onUndo();
}

void CorvaneController::redo(const void* eventRecord) {
    LumikotPluginBase::redo(eventRecord);
    if (m_corvaneView) m_corvaneView->onRedo();
}

void CorvaneController::play(const void* eventRecord) { LumikotPluginBase::play(eventRecord); }

void CorvaneController::setHiddenHelpWindow(bool hide) {
    m_bHideHelpWindow = hide;
    velmora::setSettingBool(kHideHelpWindow, hide);
}

void CorvaneController::loadViews() {
    QWidget* content = hostContentView();
    const QSize size = content ? content->size() : QSize();
    if (!m_corvaneView) {
        m_corvaneView = new CorvaneView();
        m_corvaneView->setGeometry(0, 0, size.width(), size.height());
        m_corvaneView->addTrackingArea();
        m_corvaneView->setLKContext(m_LKContext);
        m_corvaneView->setPluginID(3);
        m_corvaneView->setParentWindow(m_parentWindow);
    }
    addView();
}

void CorvaneController::addView() {
    QWidget* content = hostContentView();
    if (!m_overLayerWindow) {
        if (!content) {
            // No host window: nothing to lay the workspace over.
            return;
        }
        m_overLayerWindow = new OverLayerWindow(content);
        m_overLayerWindow->setGeometry(0, 0, content->width(), content->height());
    }
    if (m_corvaneView) {
        m_corvaneView->setParent(m_overLayerWindow);
        m_corvaneView->setGeometry(0, 0, m_overLayerWindow->width(), m_overLayerWindow->height());
        m_corvaneView->show();
    }
    m_overLayerWindow->raise();
    m_overLayerWindow->show();
}

void CorvaneController::unloadView() {
    if (m_corvaneView) {
        m_corvaneView->hide();
        m_corvaneView->setParent(nullptr);
    }
    if (m_overLayerWindow) m_overLayerWindow->hide();
}

void CorvaneController::windowResized(const void* sender) {
    QWidget* content = hostContentView();
    if (!content || (m_overLayerWindow && sender == m_overLayerWindow)) return;
    const QSize old = m_overLayerWindow ? m_overLayerWindow->size() : QSize(0, 0);
    if (m_overLayerWindow) m_overLayerWindow->setGeometry(0, 0, content->width(), content->height());
    // The view fills the layer whatever the focus; only the key window's
    // view moves its canvas with the change.
    if (m_corvaneView && m_corvaneView->parentWidget() == m_overLayerWindow)
        m_corvaneView->setGeometry(0, 0, content->width(), content->height());
    if (m_corvaneView && QApplication::activeWindow() == content->window())
        m_corvaneView->viewDidResize(QSizeF(old), QSizeF(content->size()));
}
