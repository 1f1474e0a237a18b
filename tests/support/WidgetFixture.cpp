#include "WidgetFixture.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTest>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace velmora::test {
namespace {

// On a loaded machine Xvfb now and then refuses a connection for a moment;
// Qt would abort on that. Wait until the display answers (for up to 10 s).
void waitForDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!std::getenv("DISPLAY") || (platform && std::strcmp(platform, "xcb") != 0)) return;
    for (int attempt = 0; attempt < 100; ++attempt) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool ok = !xcb_connection_has_error(connection);
        xcb_disconnect(connection);
        if (ok) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "widget tests: display %s does not answer\n", std::getenv("DISPLAY"));
}

}  // namespace

QApplication& widgetApplication() {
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
        QSurfaceFormat::setDefaultFormat(format);
        waitForDisplay();
        QCoreApplication::setOrganizationName("Velmora");
        QCoreApplication::setApplicationName("Velmora");
        return new QApplication(argc, argv);
    }();
    return *app;
}

QApplication& guiApplication() {
    if (!QCoreApplication::instance()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return widgetApplication();
}

bool showAndWait(QWidget& widget, int timeoutMs) {
    widget.show();
    const bool exposed = QTest::qWaitForWindowExposed(&widget, timeoutMs);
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
