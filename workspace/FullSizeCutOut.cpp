/*
 * Makes rows of a photo's cut-out at full size, sampling a smaller matte and background bilinearly
 * for each output pixel. The constructor works out the sampling positions along both axes once.
 * makeRows then looks them up by absolute row and column, so bands can be made in any order and
 * still meet without a seam. It keeps nothing between calls: the caller passes the photo's rows
 * each time, already at full size.
 */
#include "FullSizeCutOut.h"

#include "ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

inline int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Rows of work for one parallel piece: enough to outweigh the hand-over.
constexpr int kCutOutRowsPerPiece = 16;

}  // namespace

FullSizeCutOut::FullSizeCutOut(QString photoPath, QSize size, cv::Mat alpha, cv::Mat background,
                               std::shared_ptr<const void> photoFiles)
    : m_photoPath(std::move(photoPath)),
      m_photoFiles(std::move(photoFiles)),
      m_size(size),
      m_alpha(std::move(alpha)),
      m_background(std::move(background)) {
    // makeRows steps through the matte one byte a pixel and through the background three, so any
    // other layout has to be refused here.
    CV_Assert(m_alpha.type() == CV_8UC1 && m_background.type() == CV_8UC3);
    m_alphaX = taps(m_alpha.cols, size.width());
    m_alphaY = taps(m_alpha.rows, size.height());
    m_backgroundX = taps(m_background.cols, size.width());
    m_backgroundY = taps(m_background.rows, size.height());
}

// Maps each output pixel's centre back onto the smaller axis and splits it into a first sample and
// the weight of the next. From 2 to 4 samples the scale is 0.5: pixel 1 lands at 1.5 * 0.5 - 0.5 =
// 0.25, so first 0 and weight 0.25. Pixel 0 lands at -0.25 and pixel 3 at 1.25; both are held at
// the edge sample with weight 0.
FullSizeCutOut::Taps FullSizeCutOut::taps(int from, int to) {
    Taps t;
    t.first.resize(std::max(0, to));
    t.weight.resize(std::max(0, to));
    const double scale = double(from) / double(std::max(1, to));
    for (int i = 0; i < to; ++i) {
        const double f = (i + 0.5) * scale - 0.5;
        int s = int(std::floor(f));
        float w = float(f - s);
        if (s < 0) {
            s = 0;
            w = 0.0f;
        }
        if (s >= from - 1) {
            s = from - 1;
            w = 0.0f;
        }
        t.first[i] = s;
        t.weight[i] = w;
    }
    return t;
}

bool FullSizeCutOut::makeRows(const QImage& photo, int photoTop, int y0, int y1, uchar* dst,
                              qsizetype bytesPerLine) const {
    const int W = m_size.width();
    // All rows are counted in the whole photo. With photoTop 100 and 50 rows held, a band from 100
    // to 150 passes and one ending at 151 is refused.
    if (y0 < 0 || y1 > m_size.height() || y1 < y0 || photo.width() != W || photo.depth() != 32 || y0 < photoTop ||
        y1 > photoTop + photo.height())
        return false;
    // Rounded up so a short last piece is kept: 40 rows give pieces of 16, 16 and 8. Pieces share
    // no output row, so they need no lock.
    const int pieces = (y1 - y0 + kCutOutRowsPerPiece - 1) / kCutOutRowsPerPiece;
    parallelFor(pieces, 1, [&](int begin, int end) {
        for (int piece = begin; piece < end; ++piece) {
            const int r0 = y0 + piece * kCutOutRowsPerPiece, r1 = std::min(y1, r0 + kCutOutRowsPerPiece);
            for (int y = r0; y < r1; ++y) {
                const QRgb* in = reinterpret_cast<const QRgb*>(photo.constScanLine(y - photoTop));
                quint32* out = reinterpret_cast<quint32*>(dst + (y - y0) * bytesPerLine);
                const int ay = m_alphaY.first[y];
                const float wy = m_alphaY.weight[y];
                const uchar* a0 = m_alpha.ptr<uchar>(ay);
                // On the last row the second tap has weight 0 but is still read, so its row must
                // stay inside the matte.
                const uchar* a1 = m_alpha.ptr<uchar>(std::min(ay + 1, m_alpha.rows - 1));
                const int by = m_backgroundY.first[y];
                const float wby = m_backgroundY.weight[y];
                const uchar* b0 = m_background.ptr<uchar>(by);
                const uchar* b1 = m_background.ptr<uchar>(std::min(by + 1, m_background.rows - 1));
                const int lastAlpha = m_alpha.cols - 1, lastBackground = m_background.cols - 1;
                for (int x = 0; x < W; ++x) {
                    const int ax = m_alphaX.first[x], ax1 = std::min(ax + 1, lastAlpha);
                    const float wx = m_alphaX.weight[x];
                    const float top = a0[ax] + (a0[ax1] - a0[ax]) * wx;
                    const float bottom = a1[ax] + (a1[ax1] - a1[ax]) * wx;
                    const int a = int(top + (bottom - top) * wy + 0.5f);
                    // Dropping the faintest matte values also keeps the division by af below away
                    // from zero.
                    if (a <= 5) {
                        out[x] = 0;
                        continue;
                    }
                    const QRgb p = in[x];
                    const int sA = qAlpha(p);
                    // A nearly full matte counts as full: the photo's own alpha is used, and the
                    // colours are only premultiplied by it.
                    if (a >= 250) {
                        out[x] = (uint(sA) << 24) | (uint(int(qRed(p) * sA / 255.0)) << 16) |
                                 (uint(int(qGreen(p) * sA / 255.0)) << 8) | uint(int(qBlue(p) * sA / 255.0));
                        continue;
                    }
                    // The background under a partial matte, then the colour it hides.
                    const int bx = m_backgroundX.first[x], bx1 = std::min(bx + 1, lastBackground);
                    const float wbx = m_backgroundX.weight[x];
                    const int photoColour[3] = {qRed(p), qGreen(p), qBlue(p)};
                    const float af = a / 255.0f, rest = 1.0f - a / 255.0f;
                    const int v = clampByte(int(sA * a / 255.0));
                    int o[3];
                    for (int c = 0; c < 3; ++c) {
                        const float t = b0[bx * 3 + c] + (b0[bx1 * 3 + c] - b0[bx * 3 + c]) * wbx;
                        const float u = b1[bx * 3 + c] + (b1[bx1 * 3 + c] - b1[bx * 3 + c]) * wbx;
                        const int b = int(t + (u - t) * wby + 0.5f);
                        // With a 128, photo 150 and background 100 this is (150 - 49.8) / 0.502 =
                        // 199.6, cut to 199. For an opaque photo v is 128, so the stored byte is
                        // 199 * 128 / 255 = 99. Clamping before the multiplication keeps each
                        // colour at or below v, as premultiplied pixels require.
                        const double value = (photoColour[c] - b * double(rest)) / double(af);
                        o[c] = int(clampByte(int(value)) * v / 255.0);
                    }
                    out[x] = (uint(v) << 24) | (uint(o[0]) << 16) | (uint(o[1]) << 8) | uint(o[2]);
                }
            }
        }
    });
    return true;
}
