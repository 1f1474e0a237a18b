#include "WorkerThreads.h"

#include "OpenCLProbe.h"
#include "ParallelFor.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace {

// How long the start waits for Qt's threads; a thread not there by then
// never comes (it could not be started).
constexpr int kStartWaitMs = 5000;

// Every thread Qt's pool may run, started now and kept: each start holds its
// thread until all have started, so none is handed two.
void startQtPoolThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    // Shared with the starts, which may outlive this call.
    struct Gate {
        QSemaphore started, released;
    };
    const auto gate = std::make_shared<Gate>();
    for (int i = 0; i < count; ++i)
        pool->start([gate] {
            gate->started.release();
            gate->released.acquire();
        });
    gate->started.tryAcquire(count, kStartWaitMs);
    gate->released.release(count);
}

}  // namespace

void startWorkerThreads() {
    startMattingThreads();
    startQtPoolThreads();
    startOpenCLDevices();
}
