/*
 * Makes the full-size result in horizontal bands, so that the whole output need not be in memory
 * at once. After open has fixed the sizes, the placement and the photo rows that each band reads,
 * composeBand cuts out the band's rows, runs the filter chains and lays the cut-out over the
 * background in the caller's buffer. Bands go from top to bottom, because the photo's reader keeps
 * only the rows that the current or a later band needs. Failures and stops leave through fail, and
 * progress is counted in steps.
 */
#include "FullSizeComposition.h"

#include "CIRender.h"
#include "FullSizeCutOut.h"
#include "ParallelFor.h"
#include "ResultFilterChain.h"

#include <QFileInfo>
#include <QPainter>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>

namespace {

bool laysOverAnImage(int mode) { return mode == 3 || mode == 4; }

// Rows a parallel piece of the plain pixel work takes.
constexpr int kRowsPerPiece = 32;

// Splits the rows into pieces that run in parallel: 70 rows give 3 pieces, 0 to 32, 32 to 64 and
// 64 to 70. The body must write only to its own rows.
template <typename Body>
void forRows(int rows, Body body) {
    const int pieces = (rows + kRowsPerPiece - 1) / kRowsPerPiece;
    parallelFor(pieces, 1, [&](int begin, int end) {
        for (int p = begin; p < end; ++p)
            body(p * kRowsPerPiece, std::min(rows, (p + 1) * kRowsPerPiece));
    });
}

// The image as straight 32-bit pixels (what the cut-out and the filters read).
QImage straight32(QImage image) {
    if (image.isNull() || image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// A view of rows [y0, y1) of a 32-bit image's pixels, without a copy.
QImage rowsOf(uchar* bits, qsizetype bytesPerLine, int width, int y0, int y1, QImage::Format format) {
    return QImage(bits + y0 * bytesPerLine, width, y1 - y0, bytesPerLine, format);
}

// Source over destination, both premultiplied: d = s + d (1 - s.alpha).
inline QRgb over(QRgb s, QRgb d) {
    const uint rest = 255 - qAlpha(s);
    // Works on two channels at once, each with 16 bits of room, and divides by 255 with rounding.
    // With a source alpha of 128 the rest is 127; a channel of 200 gives 25400, and (25400 + 99 +
    // 128) >> 8 is 100.
    uint rb = (d & 0xff00ff) * rest;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint ag = ((d >> 8) & 0xff00ff) * rest;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return s + (ag | rb);
}

bool sameFile(const QString& a, const QString& b) {
    if (a == b)
        return true;
    // Resolves links and relative parts. The canonical path of a missing file is empty, so two
    // different missing paths do not count as the same file.
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

}  // namespace

FullSizeComposition::FullSizeComposition(const ResultExportState& state, const std::atomic<bool>* stop,
                                         SaveProgress* progress, bool written)
    : m_state(state), m_stop(stop), m_progress(progress), m_written(written) {}

bool FullSizeComposition::fail(SaveOutcome* outcome, QString* error, const QString& reason) {
    // A stop outranks the reason: whatever step noticed it, the outcome is Cancelled and the error
    // text stays untouched. The return value is false throughout, so callers can return this call
    // directly.
    if (outcome)
        *outcome = stopped() ? SaveOutcome::Cancelled : SaveOutcome::Failed;
    if (error && !stopped())
        *error = reason;
    return false;
}

void FullSizeComposition::stepDone(SavePhase phase, Clock::time_point since) {
    if (!m_progress)
        return;
    m_progress->seconds[int(phase)] += std::chrono::duration<double>(Clock::now() - since).count();
    const int done = ++m_done;
    if (m_progress->stepDone)
        m_progress->stepDone(phase, done, totalSteps());
}

void FullSizeComposition::encodingStepDone(double seconds) {
    if (!m_progress)
        return;
    // The caller measured the time itself, so this adds seconds instead of taking a start time,
    // but it advances the same step counter as stepDone.
    m_progress->seconds[int(SavePhase::Encoding)] += seconds;
    const int done = ++m_done;
    if (m_progress->stepDone)
        m_progress->stepDone(SavePhase::Encoding, done, totalSteps());
}

bool FullSizeComposition::open(SaveOutcome* outcome, QString* error) {
    // An empty result is an outcome of its own and leaves the error text alone.
    if (!m_state.hasForeground) {
        if (outcome)
            *outcome = SaveOutcome::NothingToSave;
        return false;
    }
    if (m_state.backgroundPending)
        return fail(outcome, error, backgroundPendingText());
    const FullSizeCutOut* cutOut = m_state.originalCutOut.get();
    if (!cutOut || cutOut->size().isEmpty())
        return fail(outcome, error, QStringLiteral("The full-size cut-out has not been made."));
    const bool backgroundImage = laysOverAnImage(m_state.backgroundMode);
    m_foregroundSize = cutOut->size();
    // An image background sets the output's size and the cut-out is placed in it; otherwise the
    // output is as large as the cut-out.
    m_size = backgroundImage ? resultImageFileSize(m_state.backgroundPath) : m_foregroundSize;
    if (m_size.isEmpty())
        return fail(outcome, error, QStringLiteral("The background image could not be read."));
    m_backgroundIsPhoto = backgroundImage && sameFile(m_state.backgroundPath, cutOut->photoPath());
    // Matches the reading steps reported below: one for the photo, and one more for a background
    // that is a separate file.
    m_readingSteps = backgroundImage && !m_backgroundIsPhoto ? 2 : 1;

    const ResultOutputLayout layout = resultOutputLayout(m_size, m_state);
    const QRectF& f = layout.foregroundRect;
    // The layout measures y from the bottom, while rows here count from the top. In an output 1000
    // high, a rectangle at y 100 with height 300 gets its top at 600.
    m_foregroundRect = QRectF(f.x(), m_size.height() - f.y() - f.height(), f.width(), f.height());
    m_identity = m_foregroundSize == m_size && m_foregroundRect == QRectF(QPointF(0, 0), QSizeF(m_size));
    // The context is the number of extra rows above and below that a chain reads, so that
    // neighbouring bands meet without a seam. It is at least the tile context and grows with the
    // reach of the records.
    if (!m_state.foregroundRecords.empty())
        m_foregroundContext = std::max(kFilterTileContext, filterRecordsReach(m_state.foregroundRecords));
    if (backgroundImage && !m_state.backgroundRecords.empty())
        m_backgroundContext = std::max(kFilterTileContext, filterRecordsReach(m_state.backgroundRecords));
    // Nothing lies under the cut-out and it fills the output pixel for pixel, so its rows can go
    // straight into the caller's buffer and the composition is skipped.
    m_direct = m_identity && !backgroundImage && m_state.backgroundMode != 2;
    // A larger context gets taller bands, which keeps the rows that are computed twice at the band
    // edges a smaller share of the work.
    m_bandRows = std::max(m_foregroundContext, m_backgroundContext) <= 2 * kFilterTileContext ? 1024 : 2048;

    // The photo's rows the bands read, top first: each band's reader keeps
    // the rows from the first one it or a later band reads, so the window is
    // the largest such span. The cut-out's rows and the background's (when
    // it is the photo) may lie far apart: then the photo is read whole.
    m_keptFrom.assign(bandCount(), -1);
    int window = 0, from = m_foregroundSize.height();
    // Runs from the last band up, so that from is the lowest row this or a later band reads. If
    // this band reads 900 to 2100 and a later one starts at 800, the rows are kept from 800 and
    // the window must hold 1300. A band that reads no photo rows keeps -1.
    for (int band = bandCount() - 1; band >= 0; --band) {
        int p0 = 0, p1 = 0;
        if (!photoRowsOf(band, &p0, &p1))
            continue;
        from = std::min(from, p0);
        m_keptFrom[band] = from;
        window = std::max(window, p1 - from);
    }
    Clock::time_point start = Clock::now();
    // A window of 0 asks for the whole photo, so a window that came out as 0 because no band reads
    // any rows is raised to 1. The size test also catches a photo that changed since the cut-out
    // was made.
    if (!m_photo.open(cutOut->photoPath(), window < m_foregroundSize.height() ? std::max(1, window) : 0, m_stop) ||
        m_photo.size() != m_foregroundSize)
        return fail(outcome, error, QStringLiteral("The full-size photo could not be read."));
    stepDone(SavePhase::Reading, start);
    if (backgroundImage && !m_backgroundIsPhoto) {
        start = Clock::now();
        m_background = straight32(readPooledImage(m_state.backgroundPath, m_stop));
        // A failed read gives a null image, whose size is empty and so differs from m_size, which
        // was found not to be empty above.
        if (m_background.size() != m_size)
            return fail(outcome, error, QStringLiteral("The background image could not be read."));
        stepDone(SavePhase::Reading, start);
    }
    return !stopped() || fail(outcome, error, QString());
}

const QImage* FullSizeComposition::photoRows(int y0, int y1) {
    // Reading the rows as they are needed counts as reading.
    const Clock::time_point start = Clock::now();
    const QImage& rows = m_photo.rows(y0, y1);
    if (m_progress)
        m_progress->seconds[int(SavePhase::Reading)] += std::chrono::duration<double>(Clock::now() - start).count();
    return rows.isNull() ? nullptr : &rows;
}

void FullSizeComposition::releaseInputs() {
    // For use after the last band, since makeBand reads from both.
    m_photo.close();
    m_background = QImage();
}

void FullSizeComposition::drawBackground(QImage& band, int y0, int y1, const QImage& source, int sourceTop,
                                         bool* ok) {
    *ok = true;
    const int W = m_size.width();
    // Taken once, before the parallel pieces start: bits() may detach the image, which must not
    // happen in several threads at once.
    uchar* const bits = band.bits();
    const qsizetype bytesPerLine = band.bytesPerLine();
    if (laysOverAnImage(m_state.backgroundMode)) {
        if (!m_state.backgroundRecords.empty()) {
            // The background's own pixels at its own size: its chain clamps the edges.
            *ok = replayFilterRecordsOnRows(source, sourceTop, m_size, y0, y1, m_state.backgroundRecords,
                                            m_backgroundContext, true, band, 0, m_stop);
            return;
        }
        forRows(y1 - y0, [&](int a, int b) {
            for (int y = a; y < b; ++y) {
                // The source may hold only some of the rows, the first being sourceTop: output row
                // 1029 with a top of 960 is its row 69.
                const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y0 + y - sourceTop));
                QRgb* out = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
                for (int x = 0; x < W; ++x)
                    out[x] = qPremultiply(in[x]);
            }
        });
        return;
    }
    // Modes without a colour or an image clear the band to transparent, because layForeground
    // blends with whatever the band already holds.
    const QRgb fill = m_state.backgroundMode == 2 ? qPremultiply(m_state.backgroundColor.rgba()) : 0;
    forRows(y1 - y0, [&](int a, int b) {
        for (int y = a; y < b; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(bits + y * bytesPerLine), W, fill);
    });
}

bool FullSizeComposition::foregroundRows(int y0, int y1, int* r0, int* r1) const {
    const int Hf = m_foregroundSize.height();
    if (m_identity) {
        *r0 = y0;
        *r1 = y1;
        return true;
    }
    // An empty rectangle, or one wholly above or below the band, needs no rows; the bounds are
    // then left unset and the caller must go by the return value.
    const QRectF& f = m_foregroundRect;
    if (f.width() <= 0 || f.height() <= 0 || f.bottom() <= y0 || f.top() >= y1)
        return false;
    // Output row y samples cut-out row (y + 0.5 - top) * k - 0.5 and the one below.
    const double k = Hf / f.height();
    *r0 = std::max(0, int(std::floor((y0 + 0.5 - f.top()) * k - 0.5)) - 2);
    *r1 = std::min(Hf, int(std::ceil((y1 - 0.5 - f.top()) * k - 0.5)) + 3);
    // The extra rows give the smooth scaling its neighbours. With 2000 cut-out rows shown in 1000
    // from top 0, k is 2, and output rows 100 to 200 need 200.5 to 398.5, widened to 198 to 402.
    // Clamping can leave the range empty, hence the test.
    return *r1 > *r0;
}

void FullSizeComposition::layForeground(QImage& band, int y0, const QImage& rows, int r0, int r1) const {
    const int W = m_size.width();
    uchar* const bits = band.bits();
    const qsizetype bytesPerLine = band.bytesPerLine();
    if (m_identity) {
        // Pixel for pixel: the cut-out over what the band holds.
        forRows(band.height(), [&](int a, int b) {
            for (int y = a; y < b; ++y) {
                const QRgb* in = reinterpret_cast<const QRgb*>(rows.constScanLine(y0 + y - r0));
                QRgb* out = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
                for (int x = 0; x < W; ++x) {
                    const QRgb s = in[x];
                    // Opaque and fully transparent pixels skip the blend, which would give the
                    // same result.
                    if (qAlpha(s) == 255)
                        out[x] = s;
                    else if (qAlpha(s) != 0)
                        out[x] = over(s, out[x]);
                }
            }
        });
        return;
    }
    // Placed and scaled as on the screen: the rows drawn where the whole
    // cut-out would put them, in strips painted in parallel.
    const QRectF& f = m_foregroundRect;
    const double k = f.height() / m_foregroundSize.height();
    // This k is the inverse of the one in foregroundRows. With 0.5, top 0, r0 198, r1 402 and y0
    // 100, the target starts at -1 and is 102 high, so it overlaps a band of 100 rows by one at
    // each end, and the painter clips the rest.
    const QRectF target(f.x(), f.top() + r0 * k - y0, f.width(), (r1 - r0) * k);
    forRows(band.height(), [&](int a, int b) {
        // Each piece has its own image and painter over its own rows, as one painter cannot be
        // shared by threads. The translation lets all of them use the band's target.
        QImage strip = rowsOf(bits, bytesPerLine, W, a, b, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.translate(0, -a);
        painter.drawImage(target, rows, QRectF(rows.rect()));
    });
}

bool FullSizeComposition::photoRowsOf(int band, int* p0, int* p1) const {
    const int y0 = bandStart(band), y1 = bandEnd(band);
    int r0 = 0, r1 = 0;
    const bool drawn = foregroundRows(y0, y1, &r0, &r1);
    if (drawn) {
        *p0 = std::max(0, r0 - m_foregroundContext);
        *p1 = std::min(m_foregroundSize.height(), r1 + m_foregroundContext);
    }
    // Output rows are photo rows here, because the background is the photo itself. The result is
    // one span that covers both needs, including the rows between them, since the reader holds a
    // single continuous window.
    if (m_backgroundIsPhoto) {
        const int b0 = std::max(0, y0 - m_backgroundContext), b1 = std::min(m_size.height(), y1 + m_backgroundContext);
        *p0 = drawn ? std::min(*p0, b0) : b0;
        *p1 = drawn ? std::max(*p1, b1) : b1;
    }
    return drawn || m_backgroundIsPhoto;
}

bool FullSizeComposition::composeBand(int band, uchar* bits, qsizetype bytesPerLine, SaveOutcome* outcome,
                                      QString* error) {
    // Memory can run out anywhere in a band (a filter's buffers): the save
    // fails with that reason and the application goes on.
    const QString noMemory = QStringLiteral("Not enough memory for the full-size image.");
    try {
        return makeBand(band, bits, bytesPerLine, outcome, error);
    } catch (const std::bad_alloc&) {
        // The handlers go from the specific to the general: both the memory error and OpenCV's
        // exception derive from std::exception, and the last handler would take them if it came
        // first.
        return fail(outcome, error, noMemory);
    } catch (const cv::Exception& e) {
        return fail(outcome, error,
                    e.code == cv::Error::StsNoMem
                        ? noMemory
                        : QStringLiteral("The picture could not be made: %1").arg(QString::fromStdString(e.msg)));
    } catch (const std::exception& e) {
        return fail(outcome, error, QStringLiteral("The picture could not be made: %1").arg(QString::fromUtf8(e.what())));
    }
}

bool FullSizeComposition::makeBand(int band, uchar* bits, qsizetype bytesPerLine, SaveOutcome* outcome,
                                   QString* error) {
    const int W = m_size.width();
    const int y0 = bandStart(band), y1 = bandEnd(band);
    // Wraps the caller's buffer without a copy, so whatever is drawn into this image is already
    // the band's output.
    QImage out(bits, W, y1 - y0, bytesPerLine, QImage::Format_ARGB32_Premultiplied);
    const QString noMemory = QStringLiteral("Not enough memory for the full-size image.");
    const bool chain = !m_state.foregroundRecords.empty();

    // The cut-out's rows this band needs, with the context its chain reads;
    // over transparency without a chain they are the output's rows.
    int r0 = 0, r1 = 0;
    const bool drawn = foregroundRows(y0, y1, &r0, &r1);
    const int Wf = m_foregroundSize.width(), Hf = m_foregroundSize.height();
    const int c0 = drawn ? std::max(0, r0 - m_foregroundContext) : 0;
    const int c1 = drawn ? std::min(Hf, r1 + m_foregroundContext) : 0;
    // The photo's rows for them, and for the background when it is the
    // photo, kept from the first row a later band reads.
    static const QImage noRows;
    const QImage* photo = &noRows;
    int p0 = 0, p1 = 0;
    if (photoRowsOf(band, &p0, &p1)) {
        // Asks from the kept row and not from p0, since rows given up now could not serve a later
        // band that starts higher up.
        photo = photoRows(m_keptFrom[band], p1);
        if (!photo)
            return fail(outcome, error, QStringLiteral("The full-size photo could not be read."));
    }
    // Read after photoRows, which can move the window and with it the top row.
    const int photoTop = m_photo.top();
    const QImage& background = m_backgroundIsPhoto ? *photo : m_background;
    const int backgroundTop = m_backgroundIsPhoto ? photoTop : 0;
    const QString noCutOut = QStringLiteral("The full-size cut-out could not be made from the photo's rows.");

    Clock::time_point start = Clock::now();
    QImage cut;
    if (m_direct && !chain) {
        if (!m_state.originalCutOut->makeRows(*photo, photoTop, y0, y1, bits, bytesPerLine))
            return fail(outcome, error, noCutOut);
    } else if (drawn) {
        cut = newPooledImage(QSize(Wf, c1 - c0), QImage::Format_ARGB32_Premultiplied);
        if (cut.isNull())
            return fail(outcome, error, noMemory);
        if (!m_state.originalCutOut->makeRows(*photo, photoTop, c0, c1, cut.bits(), cut.bytesPerLine()))
            return fail(outcome, error, noCutOut);
    }
    if (stopped())
        return fail(outcome, error, QString());
    stepDone(SavePhase::CutOut, start);

    // Both chains.
    start = Clock::now();
    bool ok = true;
    const bool filteredBackground = laysOverAnImage(m_state.backgroundMode) && !m_state.backgroundRecords.empty();
    // A filtered background is made here, so that its time counts as filtering; a plain one waits
    // for the composition below.
    if (filteredBackground)
        drawBackground(out, y0, y1, background, backgroundTop, &ok);
    QImage rows = cut;  // without a chain there is no context: the same rows
    if (ok && drawn && chain) {
        if (m_direct) {
            rows = QImage();
            ok = replayFilterRecordsOnRows(cut, c0, m_foregroundSize, y0, y1, m_state.foregroundRecords,
                                           m_foregroundContext, false, out, 0, m_stop);
        } else {
            rows = newPooledImage(QSize(Wf, r1 - r0), QImage::Format_ARGB32_Premultiplied);
            if (rows.isNull())
                return fail(outcome, error, noMemory);
            // Filters the rows in strips of one tile's height. The strip that starts at cut-out
            // row a lands at row a - r0 of the result, which therefore begins at r0, as
            // layForeground expects.
            for (int a = r0; ok && a < r1; a += kFilterTileSize)
                ok = replayFilterRecordsOnRows(cut, c0, m_foregroundSize, a, std::min(r1, a + kFilterTileSize),
                                               m_state.foregroundRecords, m_foregroundContext, false, rows, a - r0,
                                               m_stop);
        }
    }
    // Lets go of the unfiltered rows with their context before the composition; without a chain,
    // rows still shares the same pixels and keeps them alive.
    cut = QImage();
    if (!ok || stopped())
        return fail(outcome, error, QStringLiteral("The picture could not be filtered."));
    stepDone(SavePhase::Filters, start);

    // The cut-out over the background.
    start = Clock::now();
    // The background must be complete before the cut-out is laid over it. A band that the cut-out
    // does not touch ends up as background alone.
    if (!m_direct) {
        if (!filteredBackground)
            drawBackground(out, y0, y1, background, backgroundTop, &ok);
        if (drawn)
            layForeground(out, y0, rows, r0, r1);
    }
    if (stopped())
        return fail(outcome, error, QString());
    // A band reports its cut-out, filter and composition steps even when one had nothing to do, so
    // the number of steps does not depend on what the band shows.
    stepDone(SavePhase::Composition, start);
    return true;
}
