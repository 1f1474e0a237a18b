/*
 * Supplies the process-wide QApplication and helpers for showing widgets. Both accessors end in
 * the same static instance, so the first call fixes the platform for the whole process.
 */
#include "WidgetFixture.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTest>

#include <cstdlib>

namespace velmora::test {

QApplication& widgetApplication() {
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "velmora-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 1);
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        format.setSwapInterval(1);
        // The default format must be in place before the application and its contexts are created.
        QSurfaceFormat::setDefaultFormat(format);
        QCoreApplication::setOrganizationName("Velmora");
        QCoreApplication::setApplicationName("Velmora");
        return new QApplication(argc, argv);
    }();
    return *app;
}

QApplication& guiApplication() {
    // Overwrite 0 keeps a platform set by the caller. widgetApplication() then finds the variable
    // set and does not choose xcb.
    if (!QCoreApplication::instance()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return widgetApplication();
}

bool showAndWait(QWidget& widget, int timeoutMs) {
    widget.show();
    const bool exposed = QTest::qWaitForWindowExposed(&widget, timeoutMs);
    // Handles events still queued after exposure, even when the wait timed out.
    QCoreApplication::processEvents();
    return exposed;
}

void ClearColorWidget::paintGL() {
    auto* f = context()->functions();
    f->glClearColor(m_color.redF(), m_color.greenF(), m_color.blueF(), m_color.alphaF());
    f->glClear(GL_COLOR_BUFFER_BIT);
    ++m_paints;
}

}  // namespace velmora::test
