#include "ResultExport.h"

#include "CIImageMemory.h"
#include "CIRender.h"
#include "FullSizeComposition.h"
#include "ResultImageWriter.h"

#include <QPainter>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

void report(SaveOutcome* outcome, QString* error, SaveOutcome value, const QString& text = {}) {
    if (outcome)
        *outcome = value;
    if (error && !text.isEmpty())
        *error = text;
}

bool hasBackgroundImage(int mode) { return mode == 3 || mode == 4; }

// A y-up rectangle of an output of the given height, in QPainter's terms.
QRectF toTopDown(const QRectF& r, int height) {
    return QRectF(r.x(), height - r.y() - r.height(), r.width(), r.height());
}

QImage newSurface(QSize size) {
    QImage surface = newPooledImage(size, QImage::Format_ARGB32_Premultiplied);
    if (!surface.isNull())
        surface.fill(Qt::transparent);
    return surface;
}

void drawImage(QPainter& painter, const QImage& image, const QRectF& target) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image, QRectF(image.rect()));
}

}  // namespace

QSize resultImageFileSize(const QString& path) { return orientedImageFileSize(path); }

ResultOutputLayout resultOutputLayout(QSize outputSize, const ResultExportState& state) {
    ResultOutputLayout layout;
    layout.size = outputSize;
    const double W = outputSize.width(), H = outputSize.height();
    layout.backgroundRect = QRectF(0, 0, W, H);
    layout.foregroundRect = QRectF(0, 0, W, H);
    const QRectF& shown = state.scaleBgImageRect;
    if (hasBackgroundImage(state.backgroundMode) && shown.width() > 0 && shown.height() > 0) {
        const double kx = W / shown.width(), ky = H / shown.height();
        const QSizeF& V = state.viewSize;
        layout.foregroundRect = QRectF(W / 2 - (V.width() / 2 - state.imageRect.x()) * kx,
                                       H / 2 - (V.height() / 2 - state.imageRect.y()) * ky,
                                       state.imageRect.width() * kx, state.imageRect.height() * kx);
    }
    return layout;
}

QImage composeResultImage(const ResultExportState& state) {
    if (!state.hasForeground || state.foreground.isNull())
        return {};
    const QSize size = hasBackgroundImage(state.backgroundMode)
                           ? resultImageFileSize(state.backgroundPath)
                           : state.imageSize.toSize();
    if (size.isEmpty())
        return {};
    const ResultOutputLayout layout = resultOutputLayout(size, state);
    QImage surface = newSurface(size);
    if (surface.isNull())
        return {};
    QPainter painter(&surface);
    const QRectF background = toTopDown(layout.backgroundRect, size.height());
    if (hasBackgroundImage(state.backgroundMode))
        RenderCIImage(painter, state.filteredBackground, background, state.bgImageRect);
    else if (state.backgroundMode == 2)
        painter.fillRect(background, state.backgroundColor);
    drawImage(painter, state.foreground, toTopDown(layout.foregroundRect, size.height()));
    painter.end();
    return surface;
}

QImage composeOriginalResultImage(const ResultExportState& state, const std::atomic<bool>* stop,
                                  SaveOutcome* outcome, QString* error, SaveProgress* progress) {
    FullSizeComposition composition(state, stop, progress, false);
    if (!composition.open(outcome, error))
        return {};
    QImage out = newPooledImage(composition.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) {
        report(outcome, error, SaveOutcome::Failed, QStringLiteral("Not enough memory for the full-size image."));
        return {};
    }
    for (int band = 0; band < composition.bandCount(); ++band)
        if (!composition.composeBand(band, out.bits(), out.bytesPerLine(), outcome, error))
            return {};
    report(outcome, error, SaveOutcome::Written);
    return out;
}

SaveOutcome saveOriginalResultImage(const ResultExportState& state, const QString& path,
                                    const std::atomic<bool>* stop, QString* error, SaveProgress* progress) {
    SaveOutcome outcome = SaveOutcome::Failed;
    {
        FullSizeComposition composition(state, stop, progress, true);
        if (!composition.open(&outcome, error))
            return outcome;
        QImage out = newPooledImage(composition.size(), QImage::Format_ARGB32_Premultiplied);
        if (out.isNull()) {
            report(nullptr, error, SaveOutcome::Failed, QStringLiteral("Not enough memory for the full-size image."));
            return SaveOutcome::Failed;
        }
        // The maker writes through these alone once the file holds the image.
        uchar* const bits = out.bits();
        const qsizetype bytesPerLine = out.bytesPerLine();

        // The file takes each band as soon as it is done, on a thread of its own.
        std::mutex mutex;
        std::condition_variable changed;
        int ready = 0;
        bool finished = false;
        using Clock = std::chrono::steady_clock;
        double waited = 0.0;
        Clock::time_point since = Clock::now();
        int band = 0;
        GrowingImage growing;
        growing.rowsReady = [&](int wanted) {
            const Clock::time_point start = Clock::now();
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return ready >= wanted || finished; });
            waited += std::chrono::duration<double>(Clock::now() - start).count();
            return ready;
        };
        growing.rowsWritten = [&](int written) {
            while (band < composition.bandCount() && written >= composition.bandEnd(band)) {
                const Clock::time_point now = Clock::now();
                composition.encodingStepDone(std::chrono::duration<double>(now - since).count() - waited);
                since = now;
                waited = 0.0;
                ++band;
            }
        };
        SaveOutcome written = SaveOutcome::Failed;
        QString writeError;
        std::atomic<bool> encoderEnded{false};
        std::thread encoder([&] {
            written = saveBitmapImageToFile(out, path, stop, &writeError, &growing);
            encoderEnded = true;
        });

        bool made = true;
        QString makeError;
        // A file that failed early needs no more bands.
        for (int b = 0; made && !encoderEnded && b < composition.bandCount(); ++b) {
            made = composition.composeBand(b, bits, bytesPerLine, &outcome, &makeError);
            if (b + 1 == composition.bandCount())
                composition.releaseInputs();
            std::lock_guard<std::mutex> lock(mutex);
            if (made)
                ready = composition.bandEnd(b);
            finished = !made || b + 1 == composition.bandCount();
            changed.notify_all();
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
            changed.notify_all();
        }
        encoder.join();
        if (!made) {
            if (error && !makeError.isEmpty())
                *error = makeError;
        } else {
            outcome = written;
            if (error && !writeError.isEmpty())
                *error = writeError;
        }
    }
    // A full-size save is rare; its buffers go back to the system.
    trimImageMemory();
    return outcome;
}
