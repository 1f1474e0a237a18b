#include <QApplication>
#include <QImageReader>
#include <QSurfaceFormat>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "AppController.h"
#include "Paths.h"
#include "TerminationSignals.h"
#include "WorkerThreads.h"

int main(int argc, char** argv) {
    velmora::dropTemporaryFolderSettingThatNamesNoFolder();
    // One point is one framebuffer pixel, as the engine's arithmetic expects.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapInterval(1);
    QSurfaceFormat::setDefaultFormat(format);

    // A file size limit (ulimit -f) fails the write that passes it, which
    // says so, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    // Large photos are the point of the program.
    QImageReader::setAllocationLimit(1024);
    // Every thread the heavy work runs on, now, while memory is there.
    startWorkerThreads();

    // Made now, which also clears away what killed runs left behind.
    velmora::temporaryDirectory();
    AppController controller;
    if (!controller.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "Velmora: the window has no OpenGL context; cannot start.\n");
        return 1;
    }
    // A termination request ends the program as Quit does, without asking.
    velmora::quitOnTerminationSignals([&controller] { controller.quitWithoutAsking(); });
    // Files named on the command line arrive as the system would hand them over.
    for (int i = 1; i < argc; ++i) controller.openFileNamedAtLaunch(QString::fromLocal8Bit(argv[i]));
    return app.exec();
}
