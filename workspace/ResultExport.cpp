#include "ResultExport.h"

#include "CIImageMemory.h"
#include "CIRender.h"
#include "ResultFilterChain.h"
#include "ResultImageWriter.h"

#include <QImageReader>
#include <QPainter>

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

// The full-size cut-out read from its file with the foreground chain replayed.
QImage fullSizeForeground(const ResultExportState& state, const std::atomic<bool>* stop, SaveOutcome* outcome,
                          QString* error) {
    QImage filtered;
    {
        const QImage file = readPooledImage(state.originalMatteImagePath);
        if (file.isNull()) {
            report(outcome, error, SaveOutcome::Failed, QStringLiteral("The full-size cut-out could not be read."));
            return {};
        }
        filtered = replayFilterRecords(file, state.foregroundRecords, stop);
    }
    const bool stopped = stop && stop->load();
    if (filtered.isNull() || stopped) {
        report(outcome, error, stopped ? SaveOutcome::Cancelled : SaveOutcome::Failed,
               QStringLiteral("The cut-out could not be filtered."));
        return {};
    }
    return filtered;
}

}  // namespace

QSize resultImageFileSize(const QString& path) {
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    return size.isValid() ? size : QSize();
}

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
                                  SaveOutcome* outcome, QString* error) {
    auto stopped = [stop] { return stop && stop->load(); };
    if (!state.hasForeground) {
        report(outcome, error, SaveOutcome::NothingToSave);
        return {};
    }
    const bool backgroundImage = hasBackgroundImage(state.backgroundMode);
    const QSize size = backgroundImage ? resultImageFileSize(state.backgroundPath) : state.originalSize;
    if (size.isEmpty()) {
        report(outcome, error, SaveOutcome::Failed,
               backgroundImage ? QStringLiteral("The background image could not be read.")
                               : QStringLiteral("The full-size photo has no size."));
        return {};
    }
    const ResultOutputLayout layout = resultOutputLayout(size, state);
    if (!backgroundImage) {
        // Nothing behind but a colour: the filtered cut-out, when it fills the
        // output at its size, is the output (no second full-size image).
        QImage foreground = fullSizeForeground(state, stop, outcome, error);
        if (foreground.isNull())
            return {};
        if (foreground.size() == size && layout.foregroundRect == QRectF(QPointF(0, 0), QSizeF(size))) {
            if (state.backgroundMode == 2) {
                QPainter painter(&foreground);
                painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
                painter.fillRect(foreground.rect(), state.backgroundColor);
            }
            report(outcome, error, SaveOutcome::Written);
            return foreground;
        }
        QImage surface = newSurface(size);
        if (surface.isNull()) {
            report(outcome, error, SaveOutcome::Failed, QStringLiteral("Not enough memory for the full-size image."));
            return {};
        }
        QPainter painter(&surface);
        if (state.backgroundMode == 2)
            painter.fillRect(toTopDown(layout.backgroundRect, size.height()), state.backgroundColor);
        drawImage(painter, foreground, toTopDown(layout.foregroundRect, size.height()));
        painter.end();
        report(outcome, error, SaveOutcome::Written);
        return surface;
    }

    QImage surface = newSurface(size);
    if (surface.isNull()) {
        report(outcome, error, SaveOutcome::Failed, QStringLiteral("Not enough memory for the full-size image."));
        return {};
    }
    QPainter painter(&surface);
    {
        QImage filtered;
        {
            const QImage file = readPooledImage(state.backgroundPath);
            if (file.isNull()) {
                report(outcome, error, SaveOutcome::Failed, QStringLiteral("The background image could not be read."));
                return {};
            }
            filtered = replayFilterRecords(file, state.backgroundRecords, stop);
        }
        if (filtered.isNull() || stopped()) {
            report(outcome, error, stopped() ? SaveOutcome::Cancelled : SaveOutcome::Failed,
                   QStringLiteral("The background could not be filtered."));
            return {};
        }
        drawImage(painter, filtered, toTopDown(layout.backgroundRect, size.height()));
    }
    const QImage foreground = fullSizeForeground(state, stop, outcome, error);
    if (foreground.isNull())
        return {};
    drawImage(painter, foreground, toTopDown(layout.foregroundRect, size.height()));
    painter.end();
    report(outcome, error, SaveOutcome::Written);
    return surface;
}

SaveOutcome saveOriginalResultImage(const ResultExportState& state, const QString& path,
                                    const std::atomic<bool>* stop, QString* error) {
    SaveOutcome outcome = SaveOutcome::Failed;
    {
        QImage image = composeOriginalResultImage(state, stop, &outcome, error);
        if (!image.isNull()) {
            image.convertTo(QImage::Format_ARGB32);  // in place: the writers want straight alpha
            outcome = saveBitmapImageToFile(image, path, stop, error);
        }
    }
    // A full-size save is rare; its buffers go back to the system.
    trimImageMemory();
    return outcome;
}
