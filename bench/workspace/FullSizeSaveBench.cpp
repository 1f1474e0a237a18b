// The full-size save of a big reduced photo, as the workspace runs it: a
// generated 12000 x 9000 photo opened and cut, a filter on the cut-out
// (Color Controls) and, over the "Photo" background, one on the background
// (Sepia Tone instead of the Disc Blur a new background starts with: a blur
// of the full-size photo costs what its radius, scaled up eightfold, makes
// it cost); request 5 on the worker, then the composition and the PNG. Measured in the same run: the PNG writer alone on
// the saved picture (read back, not timed), with the same settings. Printed:
// both times, their ratio, the time of each phase (summed over its steps; the
// photo is read and the file encoded while the bands are made) and the peak
// resident memory of the save. Targets: ratio at most 2, peak at most
// 2048 MiB.
// Arg: background mode (1 transparent, 3 the photo).

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QResizeEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include "CIImageMemory.h"
#include "CIRender.h"
#include "NotificationCenter.h"
#include "ResultExport.h"
#include "ResultImageWriter.h"
#include "ScribbleView.h"
#include "ShowImageView.h"
#include "WorkspaceBenchSupport.h"
#include "WorkspaceNotifications.h"

namespace {

constexpr int kWidth = 12000;
constexpr int kHeight = 9000;

using workspace_bench::application;
using workspace_bench::peakResidentMiB;
using workspace_bench::resetPeakResident;

// A phone-like photo: a warm disc on a graded, grainy ground, as JPEG.
QString generatedPhoto(const QString& folder) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const double cx = kWidth / 2.0, cy = kHeight / 2.0, r = kHeight * 0.3;
    for (int y = 0; y < kHeight; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const unsigned h = (unsigned(x) * 2654435761u) ^ (unsigned(y) * 40503u);
            const int grain = int((h >> 13) % 17) - 8;
            const double d = std::hypot(x - cx, y - cy);
            int R, G, B;
            if (d < r) {
                R = 225 - int(40 * d / r), G = 180 - int(30 * d / r), B = 40;
            } else {
                R = 40 + x * 60 / kWidth, G = 70 + y * 80 / kHeight, B = 150 + (x + y) * 50 / (kWidth + kHeight);
            }
            row[x] = qRgb(std::clamp(R + grain, 0, 255), std::clamp(G + grain, 0, 255), std::clamp(B + grain, 0, 255));
        }
    }
    const QString path = folder + "/photo.jpg";
    image.save(path, "jpg", 90);
    return path;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FullSizeSave(benchmark::State& state) {
    application();
    static QTemporaryDir folder;
    static const QString photo = generatedPhoto(folder.path());
    const int mode = int(state.range(0));

    ShowImageView view;
    view.resize(800, 600);
    QResizeEvent resized(QSize(800, 600), QSize());
    QCoreApplication::sendEvent(&view, &resized);
    ScribbleView surface;
    surface.resize(800, 600);
    surface.setShowImageView(&view);
    view.setScribbleView(&surface);
    if (surface.importImage(photo) != 0) {
        state.SkipWithError("the photo could not be opened");
        return;
    }
    surface.setVelmoraMode(1);
    surface.cutWithScribble();
    for (int i = 0; i < 4; ++i) {
        surface.waitUntilWorkerDrained();
        QCoreApplication::processEvents();
    }
    view.filterPopBtnForeground()->setCurrentIndex(5);  // Color Controls
    view.onForegroundFilter();
    if (mode == 3) {
        view.onImageBackground();
        while (view.filteredBackground().isNull())
            QCoreApplication::processEvents();
        view.filterPopBtn()->setCurrentIndex(0);  // Null, then Sepia Tone alone
        view.onFilter();
        view.filterPopBtn()->setCurrentIndex(18);
        view.onFilter();
        view.changeImageRect(view.scaleBgImageRect());  // the photo as the screen shows it
    }

    const QString out = folder.path() + "/cut.png";
    SaveProgress progress;
    std::atomic<bool> saved{false};
    SaveOutcome outcome = SaveOutcome::Failed;
    int observer = 0;
    velmora::NotificationCenter::defaultCenter().addObserver(
        &observer, workspace_notifications::kSaveOriginalImage, nullptr, [&](const velmora::Notification&) {
            outcome = view.saveOriginalImage(out, nullptr, &progress);
            saved = true;
        });
    double save = 0.0, png = 0.0, peak = 0.0;
    for (auto _ : state) {
        progress.seconds = {};
        saved = false;
        resetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        surface.sharemattingOriginalPath();
        while (!saved)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        surface.waitUntilWorkerDrained();
        save = secondsSince(start);
        peak = peakResidentMiB();
        if (outcome != SaveOutcome::Written) {
            state.SkipWithError("the save failed");
            break;
        }
        // The writer alone on the very picture saved.
        {
            const QImage written = readPooledImage(out).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const auto pngStart = std::chrono::steady_clock::now();
            saveBitmapImageToFile(written, folder.path() + "/reference.png");
            png = secondsSince(pngStart);
        }
        trimImageMemory();  // the next save starts as this one did
        state.SetIterationTime(save);
        const auto& s = progress.seconds;
        std::printf("mode %d: save %.2f s, PNG alone %.2f s, ratio %.2f; reading %.2f, cut-out %.2f, filters %.2f, "
                    "composition %.2f, encoding %.2f s; peak %.0f MiB\n",
                    mode, save, png, save / png, s[0], s[1], s[2], s[3], s[4], peak);
        std::fflush(stdout);
    }
    velmora::NotificationCenter::defaultCenter().removeObserver(&observer);
    state.counters["png_alone_s"] = png;
    state.counters["ratio"] = save / png;
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_FullSizeSave)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

}  // namespace
