// The full-size save of a big reduced photo, as the workspace runs it: a
// generated 12000 x 9000 photo opened and cut, a filter on the cut-out
// (Color Controls) and one on the background (Sepia Tone instead of the Disc
// Blur a new background starts with: a blur of the full-size photo costs what
// its radius, scaled up eightfold, makes it cost); request 5 on the worker,
// then the composition and the PNG.
//
// BM_FullSizeSave measures in the same run the PNG writer alone on the saved
// picture (read back, not timed), with the same settings, and prints both
// times, their ratio, the time of each phase (summed over its steps; the
// photo is read and the file encoded while the bands are made) and the peak
// resident memory of the save. Targets: ratio at most 2, peak at most
// 2048 MiB; a run that misses one ends with an error.
// Arg: background mode (1 transparent, 3 the photo).
//
// BM_FullSizeSaveCancel cancels the save as the save sheet's Cancel does and
// measures how long the cancel takes to return (the worker is idle then).
// Arg 0: a PNG save, once a third of its steps are done; arg 1: a GIF save
// (encoded whole), once the picture is composed and the encoder has begun.
// Target: at most a second, and no file.

#include <QApplication>
#include <QComboBox>
#include <QFile>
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

using workspace_bench::generatedPhoto;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr double kRatioTarget = 2.0;
constexpr double kPeakTargetMiB = 2048.0;
constexpr double kCancelTargetSeconds = 1.0;

// The workspace's two views with the generated photo open and cut, the
// filters chosen, and the announced full-size save composing and writing out.
class SaveScene {
public:
    SaveScene(int mode, const QString& photo, QString out) : m_out(std::move(out)) {
        m_view.resize(800, 600);
        QResizeEvent resized(QSize(800, 600), QSize());
        QCoreApplication::sendEvent(&m_view, &resized);
        m_surface.resize(800, 600);
        m_surface.setShowImageView(&m_view);
        m_view.setScribbleView(&m_surface);
        if (m_surface.importImage(photo) != 0)
            return;
        m_surface.setVelmoraMode(1);
        m_surface.cutWithScribble();
        for (int i = 0; i < 4; ++i) {
            m_surface.waitUntilWorkerDrained();
            QCoreApplication::processEvents();
        }
        m_view.filterPopBtnForeground()->setCurrentIndex(5);  // Color Controls
        m_view.onForegroundFilter();
        m_view.onImageBackground();
        while (m_view.filteredBackground().isNull())
            QCoreApplication::processEvents();
        m_view.filterPopBtn()->setCurrentIndex(0);  // Null, then Sepia Tone alone
        m_view.onFilter();
        m_view.filterPopBtn()->setCurrentIndex(18);
        m_view.onFilter();
        m_view.changeImageRect(m_view.scaleBgImageRect());  // the photo as the screen shows it
        if (mode == 1)
            m_view.onTransparentBackground();
        velmora::NotificationCenter::defaultCenter().addObserver(
            this, workspace_notifications::kSaveOriginalImage, nullptr, [this](const velmora::Notification&) {
                outcome = m_view.saveOriginalImage(m_out, nullptr, &progress);
                saved = true;
            });
        progress.stepDone = [this](SavePhase phase, int done, int total) {
            if (phase == SavePhase::Reading)
                ++readingSteps;
            if (phase == SavePhase::Composition)
                ++composedBands;
            stepsDone = done;
            totalSteps = total;
        };
        m_ready = true;
    }
    ~SaveScene() { velmora::NotificationCenter::defaultCenter().removeObserver(this); }
    bool ready() const { return m_ready; }

    void start() {
        progress.seconds = {};
        stepsDone = 0;
        totalSteps = 0;
        readingSteps = 0;
        composedBands = 0;
        saved = false;
        outcome = SaveOutcome::Failed;
        m_surface.sharemattingOriginalPath();
    }
    void waitUntilSaved() {
        while (!saved)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        m_surface.waitUntilWorkerDrained();
    }
    // What the save sheet's Cancel does; returns once the worker is idle.
    void cancel() {
        m_view.cancelDrawFiltersInThread(true);
        m_surface.cancelCutOutImageThread();
    }

    SaveProgress progress;
    std::atomic<bool> saved{false};
    std::atomic<SaveOutcome> outcome{SaveOutcome::Failed};
    std::atomic<int> stepsDone{0}, totalSteps{0};
    std::atomic<int> readingSteps{0}, composedBands{0};
    // Every band composed: a whole-picture encoder runs (each band counts
    // four steps: cut-out, filters, composition, encoding).
    bool composed() const {
        return totalSteps > 0 && readingSteps + 4 * composedBands >= totalSteps;
    }

private:
    QString m_out;
    ShowImageView m_view;
    ScribbleView m_surface;
    bool m_ready = false;
};

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

const QString& photo() {
    static const QString path = generatedPhoto(folder().path() + "/photo.jpg", kWidth, kHeight);
    return path;
}

void BM_FullSizeSave(benchmark::State& state) {
    application();
    const int mode = int(state.range(0));
    const QString out = folder().path() + "/cut.png";
    SaveScene scene(mode, photo(), out);
    if (!scene.ready()) {
        state.SkipWithError("the photo could not be opened");
        return;
    }
    double save = 0.0, png = 0.0, peak = 0.0;
    for (auto _ : state) {
        resetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        scene.start();
        scene.waitUntilSaved();
        save = secondsSince(start);
        peak = peakResidentMiB();
        if (scene.outcome != SaveOutcome::Written) {
            state.SkipWithError("the save failed");
            break;
        }
        // The writer alone on the very picture saved.
        {
            const QImage written = readPooledImage(out).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const auto pngStart = std::chrono::steady_clock::now();
            saveBitmapImageToFile(written, folder().path() + "/reference.png");
            png = secondsSince(pngStart);
        }
        trimImageMemory();  // the next save starts as this one did
        state.SetIterationTime(save);
        const auto& s = scene.progress.seconds;
        std::printf("mode %d: save %.2f s, PNG alone %.2f s, ratio %.2f; reading %.2f, cut-out %.2f, filters %.2f, "
                    "composition %.2f, encoding %.2f s; peak %.0f MiB\n",
                    mode, save, png, save / png, s[0], s[1], s[2], s[3], s[4], peak);
        std::fflush(stdout);
        if (save / png > kRatioTarget || peak > kPeakTargetMiB) {
            state.SkipWithError("a target is missed: the save takes more than twice the PNG writer alone, "
                                "or more than 2048 MiB");
            break;
        }
    }
    state.counters["png_alone_s"] = png;
    state.counters["ratio"] = save / png;
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_FullSizeSave)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

void BM_FullSizeSaveCancel(benchmark::State& state) {
    application();
    const bool gif = state.range(0) == 1;
    const QString out = folder().path() + (gif ? "/cancelled.gif" : "/cancelled.png");
    SaveScene scene(1, photo(), out);
    if (!scene.ready()) {
        state.SkipWithError("the photo could not be opened");
        return;
    }
    double cancel = 0.0;
    for (auto _ : state) {
        scene.start();
        while (!scene.saved && (gif ? !scene.composed() : scene.totalSteps == 0 || scene.stepsDone * 3 < scene.totalSteps))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (gif)  // well into the palette's reading of the picture
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int at = scene.stepsDone;
        const auto start = std::chrono::steady_clock::now();
        scene.cancel();
        cancel = secondsSince(start);
        state.SetIterationTime(cancel);
        std::printf("cancel at step %d of %d: %.3f s\n", at, scene.totalSteps.load(), cancel);
        std::fflush(stdout);
        if (scene.outcome != SaveOutcome::Cancelled || QFile::exists(out)) {
            state.SkipWithError("the cancelled save was not cancelled, or wrote a file");
            break;
        }
        if (cancel > kCancelTargetSeconds) {
            state.SkipWithError("a target is missed: the cancel takes more than a second");
            break;
        }
        trimImageMemory();
    }
    state.counters["cancel_s"] = cancel;
}
BENCHMARK(BM_FullSizeSaveCancel)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
