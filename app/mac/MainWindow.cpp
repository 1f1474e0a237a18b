#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>

MainWindow::MainWindow() { setAttribute(Qt::WA_DeleteOnClose, false); }

bool MainWindow::event(QEvent* e) {
    // Without a window manager the keyboard can reach this window while Qt
    // counts no window as active (after a dialog closed, say): the keys
    // arrive, but no shortcut matches without an active window. The
    // override comes before the shortcut is looked up.
    if (e->type() == QEvent::ShortcutOverride && !QApplication::activeWindow() && !QApplication::activeModalWidget() &&
        isVisible())
        QApplication::setActiveWindow(this);
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (!shouldClose || shouldClose()) e->accept();
    else e->ignore();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // X11 has no notion of a live resize beginning: the first resize after
    // a pause stands for it.
    if (!m_lastResize.isValid() || m_lastResize.elapsed() > kLiveResizeGapMs) {
        if (willStartLiveResize) willStartLiveResize();
    }
    m_lastResize.start();
    if (didResize) didResize();
}
