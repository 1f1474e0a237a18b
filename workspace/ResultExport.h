#pragma once
#include "CIImage.h"
#include "ResultFilterRecord.h"
#include "ResultSaveOutcome.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class FullSizeCutOut;

// Composing the cut-out over its background into the image that is saved or
// copied, at working size or, for a reduced photo, at full size. Rectangles
// are in the result view's bottom-left-origin coordinates (y up) as it keeps
// them; the output's own rectangles are also y-up, in output pixels.

// What a composition reads of the result view, taken in one piece.
struct ResultExportState {
    bool hasForeground = false;
    // A background chosen is still being read: the rest is the one shown
    // before, so nothing is composed from it (see backgroundPendingText).
    bool backgroundPending = false;
    int backgroundMode = 0;
    QColor backgroundColor;
    QString backgroundPath;            // modes 3 and 4: the file the background shown was read from
    std::shared_ptr<const void> backgroundFiles;  // keeps that file while a composition reads it
    QSizeF viewSize;                   // the result view's frame size
    QSizeF imageSize;                  // working size of the foreground
    QRectF imageRect;                  // where the foreground is shown
    QRectF bgImageRect;                // source rectangle of the shown background
    QRectF scaleBgImageRect;           // where the background is shown
    QImage foreground;                 // working size, filtered when a filter is chosen
    CIImageRef filteredBackground;     // the background chain's output (shown size)
    // Full size.
    std::shared_ptr<const FullSizeCutOut> originalCutOut;  // the full-size cut-out, made as it is needed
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

// What a save or a copy asked for while a chosen background is still being
// read is told.
QString backgroundPendingText();

// The pixel size of an image file as it is shown (orientation applied);
// empty when unreadable.
QSize resultImageFileSize(const QString& path);

// The phases of a full-size save.
enum class SavePhase { Reading, CutOut, Filters, Composition, Encoding };
constexpr int kSavePhaseCount = 5;

// What a full-size save tells as it goes. The work is a fixed number of
// steps, known at the start: reading the photo (and a background file), then
// for each band of rows its cut-out, its filters and its composition, and the
// band's rows taken by the file. stepDone is called on the saving threads
// (the caller's and the encoder's) after each step. seconds sums the time
// spent in each phase; each slot is written by one thread only.
struct SaveProgress {
    std::function<void(SavePhase phase, int done, int total)> stepDone;
    std::array<double, kSavePhaseCount> seconds{};
};

// Working size: the output is the background file's size in modes 3 and 4,
// else the working foreground size. Null without a foreground, while a
// background is pending, or when the background file cannot be read.
QImage composeResultImage(const ResultExportState& state);

// Full size: the photo (and a background file) read at full size, then band
// by band of at most 2048 rows: the cut-out made from the photo and the
// working matte, the recorded chains replayed on it and on the background (in
// tiles of at most 2048 x 2048), the cut-out laid over the background. Null
// with the outcome (Cancelled, Failed with a reason, NothingToSave) when it
// cannot be made; Failed while a background is pending.
QImage composeOriginalResultImage(const ResultExportState& state, const std::atomic<bool>* stop,
                                  SaveOutcome* outcome, QString* error, SaveProgress* progress = nullptr);

// The same composition written to path; a PNG is encoded on a thread of its
// own as the bands are done. Nothing is written when the composition fails
// or is cancelled; a target no save may replace fails before any of it.
SaveOutcome saveOriginalResultImage(const ResultExportState& state, const QString& path,
                                    const std::atomic<bool>* stop, QString* error,
                                    SaveProgress* progress = nullptr);
