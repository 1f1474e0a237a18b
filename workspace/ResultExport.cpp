#include "ResultExport.h"

#include "CIImageMemory.h"
#include "CIRender.h"
#include "FailureReason.h"
#include "FullSizeComposition.h"
#include "ResultImageWriter.h"

#include <QPainter>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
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

QString backgroundPendingText() {
    return QStringLiteral("The background image is being imported. Please wait a moment.");
}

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
    if (!state.hasForeground || state.foreground.isNull() || state.backgroundPending)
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

namespace {

// Every band into one full-size picture.
QImage composeWhole(FullSizeComposition& composition, SaveOutcome* outcome, QString* error) {
    QImage out = newPooledImage(composition.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) {
        report(outcome, error, SaveOutcome::Failed, QStringLiteral("Not enough memory for the full-size image."));
        return {};
    }
    uchar* const bits = out.bits();
    for (int band = 0; band < composition.bandCount(); ++band)
        if (!composition.composeBand(band, bits + composition.bandStart(band) * out.bytesPerLine(),
                                     out.bytesPerLine(), outcome, error))
            return {};
    composition.releaseInputs();
    report(outcome, error, SaveOutcome::Written);
    return out;
}

}  // namespace

QImage composeOriginalResultImage(const ResultExportState& state, const std::atomic<bool>* stop,
                                  SaveOutcome* outcome, QString* error, SaveProgress* progress) {
    FullSizeComposition composition(state, stop, progress, false);
    if (!composition.open(outcome, error))
        return {};
    return composeWhole(composition, outcome, error);
}

namespace {

// A PNG is written on a thread of its own while the bands are made: two band
// buffers take turns, one filled while the file takes the other.
SaveOutcome streamToPng(FullSizeComposition& composition, const QString& path, const std::atomic<bool>* stop,
                        QString* error) {
    const QSize size = composition.size();
    QImage buffers[2];
    for (QImage& buffer : buffers) {
        buffer = newPooledImage(QSize(size.width(), composition.bandRows()), QImage::Format_ARGB32_Premultiplied);
        if (buffer.isNull()) {
            report(nullptr, error, SaveOutcome::Failed, QStringLiteral("Not enough memory for the full-size image."));
            return SaveOutcome::Failed;
        }
    }
    uchar* const bits[2] = {buffers[0].bits(), buffers[1].bits()};
    const qsizetype bytesPerLine = buffers[0].bytesPerLine();

    std::mutex mutex;
    std::condition_variable changed;
    int made = 0;        // bands made
    int taken = 0;       // the band the file is on; it is done with those before
    bool ended = false;  // the making gave up, or the file ended
    using Clock = std::chrono::steady_clock;
    Clock::time_point since = Clock::now();
    double waited = 0.0;
    int counted = 0;  // bands whose rows the file has taken, as counted in steps

    PngRowStream stream;
    stream.size = size;
    stream.row = [&](int y) -> const uchar* {
        const int band = y / composition.bandRows();
        const Clock::time_point start = Clock::now();
        std::unique_lock<std::mutex> lock(mutex);
        if (band > taken) {
            taken = band;  // the band before is written: its buffer is free
            changed.notify_all();
        }
        changed.wait(lock, [&] { return made > band || ended; });
        waited += std::chrono::duration<double>(Clock::now() - start).count();
        if (made <= band)
            return nullptr;
        return bits[band % 2] + (y - composition.bandStart(band)) * bytesPerLine;
    };
    stream.rowsWritten = [&](int rows) {
        while (counted < composition.bandCount() && rows >= composition.bandEnd(counted)) {
            const Clock::time_point now = Clock::now();
            composition.encodingStepDone(std::chrono::duration<double>(now - since).count() - waited);
            since = now;
            waited = 0.0;
            ++counted;
        }
    };
    SaveOutcome written = SaveOutcome::Failed;
    QString writeError;
    std::thread encoder;
    try {
        encoder = std::thread([&] {
            try {
                written = savePngRowStream(stream, path, stop, &writeError);
            } catch (const std::bad_alloc&) {
                written = SaveOutcome::Failed;  // the temporary file went with its writer
                writeError = QStringLiteral("Not enough memory for the PNG encoder.");
            } catch (const std::exception& e) {
                written = SaveOutcome::Failed;
                writeError = QString::fromUtf8(e.what());
            }
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
            changed.notify_all();
        });
    } catch (const std::system_error&) {
        report(nullptr, error, SaveOutcome::Failed, QStringLiteral("Not enough memory for the PNG encoder."));
        return SaveOutcome::Failed;
    }

    SaveOutcome outcome = SaveOutcome::Written;
    QString makeError;
    bool ok = true;
    for (int band = 0; ok && band < composition.bandCount(); ++band) {
        {
            // The buffer is free once the file is past the band two before.
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return taken >= band - 1 || ended; });
            if (ended)
                break;  // the file failed or was stopped: no more bands
        }
        ok = composition.composeBand(band, bits[band % 2], bytesPerLine, &outcome, &makeError);
        if (band + 1 == composition.bandCount())
            composition.releaseInputs();
        std::lock_guard<std::mutex> lock(mutex);
        if (ok)
            made = band + 1;
        else
            ended = true;
        changed.notify_all();
    }
    encoder.join();
    if (!ok) {
        if (error && !makeError.isEmpty())
            *error = makeError;
        return outcome;
    }
    if (error && !writeError.isEmpty())
        *error = writeError;
    return written;
}

}  // namespace

SaveOutcome saveOriginalResultImage(const ResultExportState& state, const QString& path,
                                    const std::atomic<bool>* stop, QString* error, SaveProgress* progress) {
    SaveOutcome outcome = SaveOutcome::Failed;
    // A target no save may replace is said before the full-size work.
    const QString refused = resultSaveRefusal(path);
    if (!refused.isEmpty()) {
        report(&outcome, error, SaveOutcome::Failed, refused);
        return outcome;
    }
    // The bands never throw; reading the inputs or the whole picture's
    // encoders may, when memory runs out.
    try {
        const bool png = resultImageTypeForPath(path) == ResultImageType::PNG;
        FullSizeComposition composition(state, stop, progress, true);
        if (!composition.open(&outcome, error))
            return outcome;
        if (png) {
            outcome = streamToPng(composition, path, stop, error);
        } else {
            // The other encoders take the whole picture at once.
            const QImage image = composeWhole(composition, &outcome, error);
            if (!image.isNull()) {
                const auto start = std::chrono::steady_clock::now();
                outcome = saveBitmapImageToFile(image, path, stop, error);
                double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                for (int band = 0; outcome == SaveOutcome::Written && band < composition.bandCount(); ++band) {
                    composition.encodingStepDone(seconds);
                    seconds = 0.0;  // the whole write counts with the first band
                }
            }
        }
    } catch (const std::bad_alloc&) {
        outcome = SaveOutcome::Failed;
        report(nullptr, error, outcome, QStringLiteral("Not enough memory for the full-size image."));
    } catch (const std::exception& e) {
        // An encoder's buffers or threads (Qt's, OpenCV's) that could not be
        // had: the save fails with the reason, the target as it was.
        outcome = SaveOutcome::Failed;
        report(nullptr, error, outcome, failureReason(e));
    }
    // A full-size save is rare; its buffers go back to the system.
    trimImageMemory();
    return outcome;
}
