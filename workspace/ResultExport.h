#pragma once
#include "CIImage.h"
#include "ResultFilterRecord.h"
#include "ResultSaveOutcome.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <atomic>

// Composing the cut-out over its background into the image that is saved or
// copied, at working size or, for a reduced photo, at full size. Rectangles
// are in the result view's bottom-left-origin coordinates (y up) as it keeps
// them; the output's own rectangles are also y-up, in output pixels.

// What a composition reads of the result view, taken in one piece.
struct ResultExportState {
    bool hasForeground = false;
    int backgroundMode = 0;
    QColor backgroundColor;
    QString backgroundPath;            // modes 3 and 4: the background file
    QSizeF viewSize;                   // the result view's frame size
    QSizeF imageSize;                  // working size of the foreground
    QRectF imageRect;                  // where the foreground is shown
    QRectF bgImageRect;                // source rectangle of the shown background
    QRectF scaleBgImageRect;           // where the background is shown
    QImage foreground;                 // working size, filtered when a filter is chosen
    CIImageRef filteredBackground;     // the background chain's output (shown size)
    // Full size.
    QString originalMatteImagePath;    // the full-size cut-out file
    QSize originalSize;                // the full photo's size
    FilterRecords foregroundRecords;
    FilterRecords backgroundRecords;
};

struct ResultOutputLayout {
    QSize size;            // output pixels
    QRectF backgroundRect; // y up
    QRectF foregroundRect; // y up
};

// The output rectangles for an output of outputSize: the background fills
// it; the foreground fills it too, except over a background image (modes 3
// and 4), where it keeps its place relative to the background as shown:
// kx = W / shown background width, ky = H / shown background height,
// x = W/2 - (view width/2 - imageRect.x) kx, y = H/2 - (view height/2 - imageRect.y) ky,
// size = imageRect's size times kx.
ResultOutputLayout resultOutputLayout(QSize outputSize, const ResultExportState& state);

// The pixel size of an image file as the reader sees it; empty when unreadable.
QSize resultImageFileSize(const QString& path);

// Working size: the output is the background file's size in modes 3 and 4,
// else the working foreground size. Null without a foreground (or when the
// background file cannot be read).
QImage composeResultImage(const ResultExportState& state);

// Full size: the cut-out file and the background file read at full size, the
// recorded chains replayed on them (in tiles when large). Null with the
// outcome (Cancelled, Failed with a reason, NothingToSave) when it cannot
// be made.
QImage composeOriginalResultImage(const ResultExportState& state, const std::atomic<bool>* stop,
                                  SaveOutcome* outcome, QString* error);

// composeOriginalResultImage, then the file written; nothing is written when
// the composition fails or is cancelled.
SaveOutcome saveOriginalResultImage(const ResultExportState& state, const QString& path,
                                    const std::atomic<bool>* stop, QString* error);
