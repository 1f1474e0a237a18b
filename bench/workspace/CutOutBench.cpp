// Speed of the workspace's requests on a 1472 x 981 photo: request 1 from the
// mouse-up (the cut queued) to its result posted for display, through the
// worker and the routing (a real photo, the default rectangle, no marks);
// the matting of requests 2 (low resolution) and 3
// (working size) on a trimap with a 10 % unknown band.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "MatteManager.h"
#include "NotificationCenter.h"
#include "PhotoImport.h"
#include "ScribbleBuffers.h"
#include "ScribbleView.h"
#include "WorkspaceBenchSupport.h"
#include "WorkspaceNotifications.h"

namespace {

// All three benchmarks share this size, which gives 1472 x 981 = 1,444,032 pixels and 5,776,128
// bytes for an RGBA buffer.
constexpr int kWidth = 1472;
constexpr int kHeight = 981;

using workspace_bench::application;

// The disc has radius 0.3 h (294.3 at h = 981) around the centre, the same circle trimapLayer
// measures from, so the unknown ring straddles the disc's edge.
QImage discPhoto(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A faint texture of 0, 6 or 12 keeps the background from being flat: x = 7, y = 5
            // gives (1 + 1) % 3 * 6 = 12, and x = 14, y = 5 gives 0.
            const int t = ((x / 7 + y / 5) % 3) * 6;
            image.setPixel(x, y, qRgb(30 + t, 60 + t, 140 + t));
        }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(235, 190, 40));
    painter.drawEllipse(QPointF(w / 2.0, h / 2.0), h * 0.3, h * 0.3);
    return image;
}

// Trimap layer pixels (RGBA, bottom row first): green inside, red outside,
// a transparent (unknown) ring of about 10 % of the photo between.
std::vector<unsigned char> trimapLayer(int w, int h) {
    // The zero fill matters: pixels that neither branch below writes keep alpha 0, and these form
    // the unknown ring.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 0);
    const double r = h * 0.3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - w / 2.0, y - h / 2.0);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // With r = 294.3, distances under 269.3 become green and those over 319.3 red, which
            // leaves a ring 50 pixels wide.
            if (d < r - 25) {
                p[1] = 255;
                p[3] = 255;
            } else if (d > r + 25) {
                p[0] = 255;
                p[3] = 255;
            }
        }
    return rgba;
}

// The mutex guards both results and at: the observer writes them and the timing loop reads them.
struct ResultWatch {
    std::mutex mutex;
    std::condition_variable arrived;
    int results = 0;
    std::chrono::steady_clock::time_point at;
};

// The loop blocks on the condition variable without processing events, so the result has to be
// posted without help from this thread's event loop.
void BM_CutRequestToResultShown(benchmark::State& state) {
    application();
    QTemporaryDir dir;
    // A real photo: the cut's speed depends on the photo's colours.
    const QString path = dir.filePath("photo.png");
    QImage(QStringLiteral(VELMORA_SOURCE_DIR "/resources/files/photos/coffee.png"))
        .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(path);
    ScribbleView surface;
    surface.resize(800, 600);
    if (surface.importImage(path) != 0) {
        state.SkipWithError("import failed");
        return;
    }
    surface.setVelmoraMode(1);
    ResultWatch watch;
    int observer = 0;
    // The lambda holds watch by reference, so the observer must be removed before this function
    // returns; the address of the local int serves only as the key for that removal.
    velmora::NotificationCenter::defaultCenter().addObserver(
        &observer, workspace_notifications::kDisplayMattImage, nullptr, [&](const velmora::Notification&) {
            std::lock_guard<std::mutex> lock(watch.mutex);
            // Only the first result after a reset sets the time; later ones raise the count and
            // leave the measurement alone.
            if (++watch.results == 1) watch.at = std::chrono::steady_clock::now();
            watch.arrived.notify_all();
        });
    for (auto _ : state) {
        {
            // The count is cleared before the cut is queued; otherwise the previous iteration's
            // result would satisfy the wait at once.
            std::lock_guard<std::mutex> lock(watch.mutex);
            watch.results = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        surface.cutWithScribble();
        std::unique_lock<std::mutex> lock(watch.mutex);
        // The predicate also covers a result that arrives before the wait begins, whose
        // notification would otherwise be missed.
        watch.arrived.wait(lock, [&] { return watch.results >= 1; });
        // The end time is the one stamped in the observer, so the delay in waking this thread is
        // not counted.
        state.SetIterationTime(std::chrono::duration<double>(watch.at - start).count());
        // The observer takes this mutex too; holding it through the cancel could leave a worker
        // stuck posting while the cancel waits for it.
        lock.unlock();
        // Not timed: the cut's mask is handed over and request 4 is dropped.
        surface.cancelCutOutImageThread();
        QCoreApplication::processEvents();
        // Handling the events can queue further work, and this second cancel keeps it out of the
        // next iteration's time.
        surface.cancelCutOutImageThread();
    }
    velmora::NotificationCenter::defaultCenter().removeObserver(&observer);
}
BENCHMARK(BM_CutRequestToResultShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The cut alone, through the matte manager: what request 1 adds on top of it
// is the worker hop, the label conversion and the routing.
void BM_CutAloneInTheMatteManager(benchmark::State& state) {
    application();
    const QImage image = QImage(QStringLiteral(VELMORA_SOURCE_DIR "/resources/files/photos/coffee.png"))
                             .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    std::vector<unsigned char> photo(static_cast<size_t>(kWidth) * kHeight * 4);
    // Rows are copied in reverse, image row 0 to buffer row 980, because the buffer holds the
    // bottom row first.
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&photo[static_cast<size_t>(kHeight - 1 - y) * kWidth * 4], image.constScanLine(y), kWidth * 4);
    MattingCallbacks callbacks;
    // The callback owns the mask it receives and has to release it with std::free, or each cut
    // would leak one.
    callbacks.trimapMask = [](const char* data, int, int) { std::free(const_cast<char*>(data)); };
    MatteManager manager;
    manager.createMattingInstances(callbacks);
    manager.loadImageBuffer(photo.data(), kWidth, kHeight);
    std::vector<unsigned char> labels(static_cast<size_t>(kWidth) * kHeight, 3);
    for (auto _ : state) {
        // The rectangle leaves a sixth of the photo free at each side: origin 245.3, 163.5 and
        // size 981.3 x 654.
        manager.cutWithScibbleInRect(kWidth / 6.0, kHeight / 6.0, kWidth * 2 / 3.0, kHeight * 2 / 3.0, labels.data(),
                                     kWidth, kHeight, 2);
    }
}
BENCHMARK(BM_CutAloneInTheMatteManager)->Unit(benchmark::kMillisecond)->Iterations(15);

int g_benchResults = 0;
void countResult(IplImage*) { ++g_benchResults; }

// One body serves both requests: argument 1 selects the low-resolution matting and 0 the working
// size, on identical photo and trimap data.
void BM_TrimapMatting(benchmark::State& state) {
    const bool small = state.range(0) == 1;
    application();
    std::vector<unsigned char> photo(static_cast<size_t>(kWidth) * kHeight * 4);
    {
        const QImage image = discPhoto(kWidth, kHeight).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&photo[static_cast<size_t>(kHeight - 1 - y) * kWidth * 4], image.constScanLine(y), kWidth * 4);
    }
    MattingCallbacks callbacks;
    callbacks.result = countResult;
    MatteManager manager;
    manager.createMattingInstances(callbacks);
    manager.loadImageBuffer(photo.data(), kWidth, kHeight);
    const std::vector<unsigned char> layer = trimapLayer(kWidth, kHeight);
    std::vector<unsigned char> trimap(static_cast<size_t>(kWidth) * kHeight);
    g_benchResults = 0;
    for (auto _ : state) {
        // The conversion is inside the loop, so its cost is part of the reported time, and each
        // matting starts from a freshly written trimap.
        convertTrimp32To8(layer.data(), trimap.data(), kWidth, kHeight, true);
        manager.dealMattingWithTrimp(trimap.data(), kWidth, kHeight, small);
    }
    // This is the total over the whole run, not an average: one result per call would show 10 for
    // request 2 and 3 for request 3.
    state.counters["results"] = g_benchResults;
}
BENCHMARK(BM_TrimapMatting)->Arg(1)->Name("BM_Request2_LowResolutionMatting")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TrimapMatting)->Arg(0)->Name("BM_Request3_WorkingSizeMatting")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
