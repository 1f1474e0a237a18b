#include "MainWindow.h"

#include <QCloseEvent>
#include <QResizeEvent>

MainWindow::MainWindow() { setAttribute(Qt::WA_DeleteOnClose, false); }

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
