/*
 * Hands functions to the application object's thread through Qt's event queue.
 */
#include "MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace velmora {

bool isMainThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runOnMainThread(std::function<void()> fn, bool wait) {
    auto* app = QCoreApplication::instance();
    // A blocking queued call to one's own thread would deadlock, so fn runs directly; without an
    // application it runs on the calling thread.
    if (!app || (wait && isMainThread())) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn),
                              wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void runOnMainThreadAfter(int delayMs, std::function<void()> fn) {
    // The timer needs the main event loop, so the delay starts there.
    runOnMainThread([delayMs, fn = std::move(fn)]() mutable {
        QTimer::singleShot(delayMs, QCoreApplication::instance(), std::move(fn));
    });
}

}  // namespace velmora
