#include "ResultExport.h"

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
    QImage surface(size, QImage::Format_ARGB32_Premultiplied);
    if (!surface.isNull())
        surface.fill(Qt::transparent);
    return surface;
}

QImage readImage(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}

void drawImage(QPainter& painter, const QImage& image, const QRectF& target) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image, QRectF(image.rect()));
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
    QImage surface = newSurface(size);
    if (surface.isNull()) {
        report(outcome, error, SaveOutcome::Failed, QStringLiteral("Not enough memory for the full-size image."));
        return {};
    }
    QPainter painter(&surface);
    const QRectF background = toTopDown(layout.backgroundRect, size.height());
    if (backgroundImage) {
        QImage filtered;
        {
            const QImage file = readImage(state.backgroundPath);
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
        drawImage(painter, filtered, background);
    } else if (state.backgroundMode == 2) {
        painter.fillRect(background, state.backgroundColor);
    }
    QImage foreground;
    {
        const QImage file = readImage(state.originalMatteImagePath);
        if (file.isNull()) {
            report(outcome, error, SaveOutcome::Failed, QStringLiteral("The full-size cut-out could not be read."));
            return {};
        }
        foreground = replayFilterRecords(file, state.foregroundRecords, stop);
    }
    if (foreground.isNull() || stopped()) {
        report(outcome, error, stopped() ? SaveOutcome::Cancelled : SaveOutcome::Failed,
               QStringLiteral("The cut-out could not be filtered."));
        return {};
    }
    drawImage(painter, foreground, toTopDown(layout.foregroundRect, size.height()));
    painter.end();
    report(outcome, error, SaveOutcome::Written);
    return surface;
}

SaveOutcome saveOriginalResultImage(const ResultExportState& state, const QString& path,
                                    const std::atomic<bool>* stop, QString* error) {
    SaveOutcome outcome = SaveOutcome::Failed;
    const QImage image = composeOriginalResultImage(state, stop, &outcome, error);
    if (image.isNull())
        return outcome;
    return saveBitmapImageToFile(image, path, stop, error);
}
