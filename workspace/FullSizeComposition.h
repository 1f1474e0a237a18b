#pragma once
#include "PhotoRows.h"
#include "ResultExport.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <atomic>
#include <chrono>
#include <vector>

// The full-size composition of a save, made band by band of rows (top
// first) into an output the caller owns, so the file can take each band as
// soon as it is done. Per band: the cut-out's rows made from the photo and
// the working matte, the cut-out's chain replayed on them and the
// background's on its rows (in tiles with context), then the cut-out laid
// over the background. Only the photo, a background file and the output are
// held whole; the rest lives for one band.
class FullSizeComposition {
public:

    // written: the composition goes to a file, whose steps count too.
    FullSizeComposition(const ResultExportState& state, const std::atomic<bool>* stop, SaveProgress* progress,
                         bool written);

    // Reads the photo (and a background file) and lays the output out. False
    // with the outcome and its reason when it cannot be made.
    bool open(SaveOutcome* outcome, QString* error);
    QSize size() const { return m_size; }
    // Bands of 2048 rows, or of 1024 when the chains reach little: context
    // rows are made twice, and smaller bands start the file sooner.
    int bandRows() const { return m_bandRows; }
    int bandCount() const { return (m_size.height() + m_bandRows - 1) / m_bandRows; }
    int bandStart(int band) const { return band * m_bandRows; }
    int bandEnd(int band) const { return std::min(m_size.height(), (band + 1) * m_bandRows); }
    // Steps of the whole save: reading, three per band, and one per band for
    // the file when it is written.
    int totalSteps() const { return m_readingSteps + bandCount() * (m_written ? 4 : 3); }
    // Makes band's rows at bits, the band's first row (the layout of
    // Format_ARGB32_Premultiplied, bytesPerLine apart). False when stopped
    // or failed (memory running out included), with the outcome and its
    // reason; never throws.
    bool composeBand(int band, uchar* bits, qsizetype bytesPerLine, SaveOutcome* outcome, QString* error);
    // Drops the photo and the background once every band is done.
    void releaseInputs();
    // Counts a step of the encoding (called by the encoder's thread).
    void encodingStepDone(double seconds);

private:
    using Clock = std::chrono::steady_clock;
    bool stopped() const { return m_stop && m_stop->load(); }
    void stepDone(SavePhase phase, Clock::time_point since);
    bool fail(SaveOutcome* outcome, QString* error, const QString& reason);
    // The background's rows into band; source holds them from row sourceTop on.
    void drawBackground(QImage& band, int y0, int y1, const QImage& source, int sourceTop, bool* ok);
    bool foregroundRows(int y0, int y1, int* r0, int* r1) const;
    // The photo's rows band reads: the cut-out's with their context and the
    // background's when it is the photo. False when it reads none.
    bool photoRowsOf(int band, int* p0, int* p1) const;
    bool makeBand(int band, uchar* bits, qsizetype bytesPerLine, SaveOutcome* outcome, QString* error);
    const QImage* photoRows(int y0, int y1);
    void layForeground(QImage& band, int y0, const QImage& rows, int r0, int r1) const;

    ResultExportState m_state;
    const std::atomic<bool>* m_stop;
    SaveProgress* m_progress;
    bool m_written;
    std::atomic<int> m_done{0};
    int m_readingSteps = 1;
    QSize m_size;
    PhotoRows m_photo;
    bool m_backgroundIsPhoto = false;  // the "Photo" background: its rows are the photo's
    QImage m_background;               // another background file, straight 32-bit, as shown
    QSize m_foregroundSize;
    QRectF m_foregroundRect;  // top-down, in output pixels
    bool m_identity = false;  // the cut-out covers the output pixel for pixel
    bool m_direct = false;    // ... over transparency: the cut-out's rows are the output's
    int m_bandRows = 2048;
    // Per band, the first photo row it or any later band reads: the rows the
    // photo's reader keeps from then on (-1 when the band reads none).
    std::vector<int> m_keptFrom;
    int m_foregroundContext = 0;
    int m_backgroundContext = 0;
};
