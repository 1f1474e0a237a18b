// The result view's compositions: saved or copied at working size, or saved
// at full size for a reduced photo.
#include "ShowImageView.h"

#include "ResultExport.h"
#include "ResultImageWriter.h"
#include "ScribbleSurfaceLink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

ResultExportState ShowImageView::exportState() const {
    ResultExportState state;
    // The surface's full-size state is read first: the surface guards it itself.
    if (m_scribbleView)
        state.originalCutOut = m_scribbleView->fullSizeCutOut();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The worker reads the size the view last had; the main thread its own.
    state.viewSize = QThread::currentThread() == thread() ? QSizeF(size()) : m_viewSize;
    state.hasForeground = !m_showImage.isNull();
    state.backgroundPending = m_bBackgroundReadPending;
    state.backgroundMode = m_nBackgroundMode;
    state.backgroundColor = m_backgroundColor;
    // What the window shows was read from this file: never the chosen file
    // itself, which another program may have changed since.
    state.backgroundPath = m_sBackgroundFile;
    state.backgroundFiles = m_backgroundFiles;
    state.imageSize = m_imageSize;
    state.imageRect = m_imageRect;
    state.bgImageRect = m_bgImageRect;
    state.scaleBgImageRect = m_scaleBgImageRect;
    state.foreground = m_bForegroundFilterShown && !m_cgFilterImageForeground.isNull() ? m_cgFilterImageForeground
                                                                                       : m_showImage;
    state.filteredBackground = m_filterCiimage;
    state.foregroundRecords = m_arrForegroundFiltersInfo;
    state.backgroundRecords = m_arrBackgroundFiltersInfo;
    return state;
}

QImage ShowImageView::composeImage() const { return composeResultImage(exportState()); }

SaveOutcome ShowImageView::saveImage(const QString& path, QString* error) {
    const ResultExportState state = exportState();
    if (state.hasForeground && state.backgroundPending) {
        if (error)
            *error = backgroundPendingText();
        return SaveOutcome::Failed;
    }
    const QImage image = composeResultImage(state);
    if (image.isNull()) {
        if (!state.hasForeground)
            return SaveOutcome::NothingToSave;
        if (error)
            *error = QStringLiteral("The result could not be composed (is the background image still there?).");
        return SaveOutcome::Failed;
    }
    return saveBitmapImageToFile(image, path, nullptr, error);
}

bool ShowImageView::copyToClipboard() {
    const QImage image = composeImage();
    if (image.isNull())
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setImage(image);
    return true;
}

SaveOutcome ShowImageView::saveOriginalImage(const QString& path, QString* error, SaveProgress* progress) {
    if (m_bTreadStopFlag)
        return SaveOutcome::Cancelled;
    return saveOriginalResultImage(exportState(), path, &m_bTreadStopFlag, error, progress);
}
