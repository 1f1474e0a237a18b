/*
 * application() builds the QApplication on its first call and does nothing on later ones;
 * waitFor() then polls a condition between short rounds of event processing, so application() has
 * to come first.
 */
#pragma once
// The one QApplication of the application benchmarks, made as main() makes
// it, and a wait that keeps Qt's events flowing.

#include <QApplication>
#include <QElapsedTimer>
#include <QSurfaceFormat>

#include <cstdlib>
#include <functional>

namespace velmora::bench {

inline void application() {
    static QApplication* app = [] {
        // QApplication keeps references to argc and argv, so these are static and outlive the
        // lambda.
        static int argc = 1;
        static char name[] = "bench_app";
        static char* argv[] = {name, nullptr};
        setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
        setenv("VELMORA_RESOURCES", VELMORA_BUILD_RESOURCES, 0);
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        QSurfaceFormat::setDefaultFormat(format);
        QCoreApplication::setOrganizationName("Velmora");
        QCoreApplication::setApplicationName("VelmoraBench");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds succeeds even with a
        // timeout of 0.
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace velmora::bench
