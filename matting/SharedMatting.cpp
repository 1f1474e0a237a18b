/*
 * Computes the alpha matte and the foreground and background colours of a photo from a trimap.
 * solvePhases checks the images, then either fills the unknown pixels from the one side the trimap
 * knows or runs expansion, gathering, refinement and local smoothing, in that order. Expansion
 * lists the unknown pixels row by row in m_unknownPoints, and the later phases keep one record per
 * entry, reached from a pixel through m_ppTupleIndex. Phases free what later ones no longer read,
 * so they cannot be reordered or rerun singly. Loops poll the stop flag, and a stopped run leaves
 * partial data behind.
 */
#include "SharedMatting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <opencv2/imgproc.hpp>

#include "ParallelFor.h"
#include "RowWavefront.h"
#include "SharedMattingMath.h"
#include "TrimapClasses.h"

using namespace sharedmatting;

namespace {

// Divides raw clock() ticks without regard to CLOCKS_PER_SEC, so the printed figures serve to
// compare phases rather than to give seconds.
constexpr double kPhaseClockDivisor = 2500000;

// Colour-distance threshold (squared) under which a known pixel may label an
// unknown one during expansion.
constexpr float kExpandColorThreshold = 75.0f;

// Radius of the local-smoothing disc (10 / sqrt(pi)) and (R / 3)^2.
constexpr float kSmoothRadius = 5.641896f;
constexpr float kSmoothSigma2 = 3.5367765f;
// Rows of the smoothing window on each side of a pixel (int(x + R) - x).
constexpr int kSmoothReach = 5;

// Work per chunk handed to a thread: rows, and unknown pixels.
constexpr int kRowGrain = 8;
constexpr int kPointGrain = 256;

// Below these sizes a loop stays on the calling thread: waking the others
// costs more than it saves (pixels of the image, unknown pixels).
constexpr long long kParallelPixels = 300000;
constexpr int kParallelPoints = 4096;

// Unknown pixels per thread of the local smoothing.
constexpr int kSmoothPointsPerThread = 4096;

// Flushes so that the phase's name shows before its long work begins, not together with its time.
void beginPhase(const char* name, clock_t& start)
{
    printf("%s", name);
    fflush(stdout);
    start = clock();
}

// On POSIX systems clock() adds up the processor time of all threads, so spreading a phase over
// more threads does not lower its figure.
void endPhase(clock_t start)
{
    printf("    over!!!\n%f\n", static_cast<double>(clock() - start) / kPhaseClockDivisor);
    fflush(stdout);
}

} // namespace

// A grain of the full height makes a single chunk: 600 x 400 (240000 pixels) is one chunk of 400
// rows, while 1000 x 400 is cut into 50 chunks of 8. The result is at least 1 because expandKnown
// divides by it.
int SharedMatting::rowGrain() const
{
    return static_cast<long long>(m_nWidth) * m_nHeight < kParallelPixels ? std::max(1, m_nHeight)
                                                                           : kRowGrain;
}

// 4095 unknown pixels form one chunk; 4096 are cut into 16 chunks of 256.
int SharedMatting::pointGrain() const
{
    const int count = static_cast<int>(m_unknownPoints.size());
    return count < kParallelPoints ? std::max(1, count) : kPointGrain;
}

SharedMatting::SharedMatting(MattingResultCallback result, MattingMaskCallback trimapMask,
                             MattingMaskCallback expandTrimap, MattingStatusCallback status)
    : VirtualMatting(result, trimapMask, expandTrimap, status),
      m_nExpandRadius(10),
      m_nWidth(0),
      m_nHeight(0),
      m_pImageData(nullptr),
      m_nImageStep(0),
      m_nImageChannels(0)
{
}

SharedMatting::~SharedMatting()
{
    releaseLoadData();
}

// An index of -1 means the pixel has no tuple; refinePoint skips such pixels. Without an image the
// old sizes and arrays stay as they are.
void SharedMatting::initData()
{
    if (!m_pImage)
        return;
    m_nWidth = m_pImage->width;
    m_nHeight = m_pImage->height;
    const size_t count = static_cast<size_t>(m_nWidth) * m_nHeight;
    m_ppTupleIndex.assign(count, -1);
    m_ppTrimapValues.assign(count, 0);
    m_ppAlphaValues.assign(count, 0);
}

// Swapping with an empty vector gives the memory back, which clear() would not. The zeroed size
// makes the next prepareRun allocate the arrays again.
void SharedMatting::releaseLoadData()
{
    std::vector<int>().swap(m_ppTupleIndex);
    std::vector<unsigned char>().swap(m_ppTrimapValues);
    std::vector<int>().swap(m_ppAlphaValues);
    m_nWidth = 0;
    m_nHeight = 0;
}

void SharedMatting::initTrimapData()
{
    m_unknownPoints.clear();
    m_ftuples.clear();
    std::vector<Tuple>().swap(m_tuples);
}

// Takes the row first. The -1 for a position outside the image, or before a trimap is held, cannot
// be confused with a trimap value of 0 to 255.
int SharedMatting::expandedTrimapValue(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_nHeight || column >= m_nWidth
        || m_ppTrimapValues.empty())
        return -1;
    return trimapValue(row, column);
}

// The fourth element is fixed at 0, so a fourth channel in the photo never enters a colour
// distance.
cv::Scalar SharedMatting::color(int row, int column) const
{
    const unsigned char* px = pixel(row, column);
    return cv::Scalar(px[0], px[1], px[2], 0);
}

// Checks what every step relies on; the trimap must cover the working image
// exactly or the loops would read outside it.
bool SharedMatting::prepareRun()
{
    // color() reads three bytes per pixel, so images with fewer channels are refused.
    if (!m_pImage || m_pImage->depth != IPL_DEPTH_8U || m_pImage->nChannels < 3)
        return false;
    if (!m_pTrimap || m_pTrimap->depth != IPL_DEPTH_8U || m_pTrimap->width != m_pImage->width
        || m_pTrimap->height != m_pImage->height)
        return false;
    // A photo of the same size reuses the arrays with their old contents; the phases overwrite
    // what they need.
    if (m_nWidth != m_pImage->width || m_nHeight != m_pImage->height
        || m_ppTrimapValues.size() != static_cast<size_t>(m_nWidth) * m_nHeight)
        initData();
    // The background is not required here: both solving branches create it on demand.
    if (!m_pAlpha || m_pAlpha->width != m_nWidth || m_pAlpha->height != m_nHeight
        || !m_pForeground || m_pForeground->width != m_nWidth
        || m_pForeground->height != m_nHeight)
        return false;
    // These point into m_pImage's own buffer and hold only while that image lives, so they are
    // taken afresh for each run.
    m_pImageData = reinterpret_cast<const unsigned char*>(m_pImage->imageData);
    m_nImageStep = m_pImage->widthStep;
    m_nImageChannels = m_pImage->nChannels;
    return true;
}

// Lets the trimap's known areas grow into similar colours first. Returns -1 when the images do not
// fit together; a stopped run still returns 0.
int SharedMatting::comAlpha()
{
    return solvePhases(&SharedMatting::expandKnown) ? 0 : -1;
}

// Takes the trimap's labels as they are: unknownPoint only lists the unknown pixels and spreads no
// label. Unlike comAlpha, it goes on to matteImage itself.
int SharedMatting::solveAlphaWithExpandTrimp()
{
    if (!solvePhases(&SharedMatting::unknownPoint))
        return -1;
    matteImage();
    return 0;
}

// The step passed as expand must fill both m_ppTrimapValues and m_unknownPoints, since all later
// phases work from them.
bool SharedMatting::solvePhases(void (SharedMatting::*expand)())
{
    if (!prepareRun())
        return false;

    // Without both kinds of known pixels there is nothing to sample.
    const TrimapClasses classes = classifyTrimap(m_pTrimap, 0, 255);
    if (!classes.foreground || !classes.background) {
        solveOneSided(classes);
    } else {
        solveSampled(expand);
        // After a stop m_ppAlphaValues is only partly computed, so it is not written to the matte.
        if (!isStopped())
            updateAlphaMatte();
    }
    smoothAlpha();
    // Pinning comes after the smoothing, so that the smoothing does not have the last word on
    // pixels the trimap already decides.
    if (!isStopped())
        pinKnownAlpha(m_pAlpha, m_pTrimap, 0, 255);
    return true;
}

void SharedMatting::solveOneSided(const TrimapClasses& classes)
{
    if (isStopped())
        return;
    m_nExpandRadius = expansionRadius();
    copyTrimapValues();
    // Drops the records of an earlier run; this branch samples nothing and makes none.
    initTrimapData();
    // The unknown pixels take the only side the trimap knows; with no side
    // known the trimap's own values are the matte (a cut's trimap is its
    // soft mask).
    for (size_t k = 0; k < m_ppTrimapValues.size(); ++k) {
        const int t = m_ppTrimapValues[k];
        const bool isKnown = t == 0 || t == 255;
        // A trimap value of 128 becomes 255 if only foreground is known, 0 if only background is
        // known, and stays 128 if neither is.
        m_ppAlphaValues[k] = isKnown ? t : (classes.foreground ? 255 : (classes.background ? 0 : t));
    }
    updateAlphaMatte();
    // Nothing tells foreground and background colours apart: both are the
    // photo's.
    cv::Mat colour = threeChannelCopy(m_pImage);
    // cvarrToMat wraps the image's own pixels, so the copy lands in m_pForeground only while size
    // and type agree; otherwise copyTo would allocate a new buffer for the temporary header.
    colour.copyTo(cv::cvarrToMat(m_pForeground));
    if (m_pBackground
        && (m_pBackground->width != m_nWidth || m_pBackground->height != m_nHeight
            || m_pBackground->nChannels != 3))
        cvReleaseImage(&m_pBackground);
    // cvReleaseImage sets the pointer to null, so this test also covers a background just released
    // for its size or channels.
    if (!m_pBackground)
        m_pBackground = cvCreateImage(cvSize(m_nWidth, m_nHeight), IPL_DEPTH_8U, 3);
    colour.copyTo(cv::cvarrToMat(m_pBackground));
}

// Each phase reads what the one before left: the list of unknown pixels, then their tuples, then
// their refined records.
void SharedMatting::solveSampled(void (SharedMatting::*expand)())
{
    clock_t start;
    beginPhase("Expanding...", start);
    (this->*expand)();
    endPhase(start);

    beginPhase("Gathering...", start);
    gathering();
    endPhase(start);

    beginPhase("Refining...", start);
    refineSample();
    endPhase(start);

    beginPhase("LocalSmoothing...", start);
    localSmooth();
    endPhase(start);
}

void SharedMatting::unknownPoint()
{
    if (!m_pTrimap || m_ppTrimapValues.empty() || m_pTrimap->width != m_nWidth
        || m_pTrimap->height != m_nHeight)
        return;

    copyTrimapValues();
    m_unknownPoints.clear();
    // Points hold the row in x and the column in y, the reverse of OpenCV's habit. The row-major
    // order matters too: localSmooth derives each row's range of points from it.
    for (int i = 0; i < m_nHeight; ++i)
        for (int j = 0; j < m_nWidth; ++j)
            if (!known(i, j))
                m_unknownPoints.push_back(cv::Point(i, j));
}

int SharedMatting::callbackExpandTrimap()
{
    if (!m_expandTrimapCallback || m_ppTrimapValues.empty())
        return -1;

    // Tightly packed, m_nWidth bytes a row without padding. It is not freed here, so it outlives
    // the callback.
    char* buffer = static_cast<char*>(malloc(static_cast<size_t>(m_nWidth) * m_nHeight));
    if (!buffer)
        return -1;
    for (size_t k = 0; k < m_ppTrimapValues.size(); ++k)
        buffer[k] = static_cast<char>(m_ppTrimapValues[k] & 0xff);
    m_expandTrimapCallback(buffer, m_nWidth, m_nHeight);
    return 0;
}

// Searches square rings of growing half-width k around the pixel and returns the label of a match
// on the first ring that has one, or -1. Rings are not circles: a match at the corner of ring 3
// (distance 4.24) is taken before one straight across on ring 4 (distance 4).
int SharedMatting::expansionLabel(int i, int j, int K) const
{
    const float radius = static_cast<float>(K);
    const cv::Scalar cp = color(i, j);
    float best = 10000;

    // Known, within reach and close in colour; the caller decides what a
    // too-distant known pixel means.
    auto examine = [&](int r, int c, bool& tooFar) {
        tooFar = false;
        if (!known(r, c))
            return false;
        const float d = spatialDistance(i, j, r, c);
        if (d > radius) {
            tooFar = true;
            return false;
        }
        const cv::Scalar diff = color(r, c) - cp;
        const float colorDistance = static_cast<float>(norm2Sq(diff));
        // The colour limit is on the squared distance: a difference of (5, 5, 5) gives 75 and
        // passes, (5, 5, 6) gives 86 and fails. An equal spatial distance is accepted, so of two
        // equally near matches the later one wins.
        if (colorDistance > kExpandColorThreshold || d > best)
            return false;
        best = d;
        return true;
    };

    int label = -1;
    for (int k = 0; k <= K && label < 0; ++k) {
        // Clamped to the image: at a border the ring's cut-off side falls back on the edge row or
        // column.
        const int r1 = std::max(0, i - k);
        const int r2 = std::min(m_nHeight - 1, i + k);
        const int c1 = std::max(0, j - k);
        const int c2 = std::min(m_nWidth - 1, j + k);
        bool tooFar = false;

        // The ring's left and right columns come first, then its top and bottom rows.
        for (int r = r1; r <= r2 && label < 0; ++r) {
            if (examine(r, c1, tooFar)) {
                label = trimapValue(r, c1);
                break;
            }
            // Away from the borders both columns are equally far, so a too-distant left pixel
            // settles this row.
            if (tooFar)
                continue;
            if (examine(r, c2, tooFar)) {
                label = trimapValue(r, c2);
                break;
            }
        }
        if (label >= 0)
            break;

        for (int c = c1; c <= c2; ++c) {
            if (examine(r1, c, tooFar))
                label = trimapValue(r1, c);
            if (tooFar)
                continue;
            if (examine(r2, c, tooFar))
                label = trimapValue(r2, c);
            if (label >= 0)
                break;
        }
    }
    return label;
}

// Reads only the first channel of the trimap. After a stop the remaining rows keep what they held
// before.
void SharedMatting::copyTrimapValues()
{
    const unsigned char* trimap = reinterpret_cast<const unsigned char*>(m_pTrimap->imageData);
    for (int i = 0; i < m_nHeight; ++i) {
        if (isStopped())
            break;
        const unsigned char* row = trimap + static_cast<size_t>(i) * m_pTrimap->widthStep;
        for (int j = 0; j < m_nWidth; ++j)
            trimapValue(i, j) = row[static_cast<size_t>(j) * m_pTrimap->nChannels];
    }
}

int SharedMatting::expansionRadius() const
{
    // Ten pixels for 800 x 600, in proportion to the area: 1920 x 1080 would give 43 and is capped
    // at 40, and 200 x 200 gives 0, with which no label spreads, because ring 0 is the unknown
    // pixel itself.
    return std::min(40, static_cast<int>(static_cast<float>(m_nWidth * m_nHeight) / 480000 * 10));
}

void SharedMatting::expandKnown()
{
    const int w = m_nWidth;
    const int h = m_nHeight;

    m_nExpandRadius = expansionRadius();
    const int K = m_nExpandRadius;
    copyTrimapValues();
    m_unknownPoints.clear();

    // Every pixel is decided on the trimap as loaded; bands of rows are
    // searched at once and their findings joined in row order.
    struct Band {
        std::vector<cv::Point> unknown;
        std::vector<labelPoint> pending;
    };
    const int grain = rowGrain();
    // Rounded up so that the last, shorter chunk has a band: 20 rows at a grain of 8 make 3 bands,
    // starting at rows 0, 8 and 16.
    std::vector<Band> bands(static_cast<size_t>((h + grain - 1) / grain));
    parallelFor(h, grain, [&](int begin, int end) {
        // Chunks start at multiples of the grain, so each gets a band of its own and needs no
        // lock.
        Band& band = bands[begin / grain];
        for (int i = begin; i < end; ++i) {
            if (isStopped())
                break;
            for (int j = 0; j < w; ++j) {
                if (known(i, j))
                    continue;
                const int label = expansionLabel(i, j, K);
                if (label >= 0)
                    band.pending.push_back(labelPoint{i, j, label});
                else
                    band.unknown.push_back(cv::Point(i, j));
            }
        }
    });

    std::vector<labelPoint> pending;
    // Bands are joined by position, not by which finished first; this keeps m_unknownPoints in
    // row-major order.
    for (Band& band : bands) {
        m_unknownPoints.insert(m_unknownPoints.end(), band.unknown.begin(), band.unknown.end());
        pending.insert(pending.end(), band.pending.begin(), band.pending.end());
    }

    // Applied afterwards, so labels given here never spread further this pass.
    for (const labelPoint& lp : pending) {
        if (isStopped())
            break;
        // As with the points, x is the row and y the column.
        trimapValue(lp.x, lp.y) = static_cast<unsigned char>(lp.label);
    }
}

// Picks, from the tuples of the unknown pixels in an 11 x 11 window, the three that best explain
// this pixel's colour, and stores their averaged colours, a confidence and a first alpha in the
// pixel's record. It writes nothing else, so points can be refined in parallel.
void SharedMatting::refinePoint(int point)
{
    const cv::Point& p = m_unknownPoints[point];
    const int w = m_nWidth;
    const int h = m_nHeight;
    const int xi = p.x;
    const int yj = p.y;
    const cv::Scalar cp = color(xi, yj);

    float minvalue[3] = {1e10f, 1e10f, 1e10f};
    // Points into m_tuples, which must not change while points are being refined.
    const Tuple* kept[3] = {nullptr, nullptr, nullptr};
    int num = 0;
    for (int k = std::max(0, xi - 5); k <= std::min(h - 1, xi + 5); ++k) {
        for (int l = std::max(0, yj - 5); l <= std::min(w - 1, yj + 5); ++l) {
            if (known(k, l))
                continue;
            const int t = m_ppTupleIndex[index(k, l)];
            if (t < 0 || static_cast<size_t>(t) >= m_tuples.size())
                continue;
            const Tuple& candidate = m_tuples[t];
            if (candidate.found == -1)
                continue;
            const float m = chromaticDistortion(cp, candidate.fg, candidate.bg);
            // Keeps the three smallest distortions sorted; the lower places move down before the
            // new one goes in. A NaN fails all three comparisons and is never kept.
            if (m < minvalue[0]) {
                minvalue[2] = minvalue[1];
                kept[2] = kept[1];
                minvalue[1] = minvalue[0];
                kept[1] = kept[0];
                minvalue[0] = m;
                kept[0] = &candidate;
                ++num;
            } else if (m < minvalue[1]) {
                minvalue[2] = minvalue[1];
                kept[2] = kept[1];
                minvalue[1] = m;
                kept[1] = &candidate;
                ++num;
            } else if (m < minvalue[2]) {
                minvalue[2] = m;
                kept[2] = &candidate;
                ++num;
            }
        }
    }

    // num counts insertions, including those that pushed an earlier candidate out, so it can
    // exceed 3. The places fill from the front, so the first n pointers are set.
    const int n = std::min(num, 3);
    float fb[3] = {0, 0, 0};
    float bb[3] = {0, 0, 0};
    float sf = 0;
    float sb = 0;
    for (int m = 0; m < n; ++m) {
        for (int c = 0; c < 3; ++c) {
            fb[c] += static_cast<float>(kept[m]->fg[c]);
            bb[c] += static_cast<float>(kept[m]->bg[c]);
        }
        sf += kept[m]->fgSigma2;
        sb += kept[m]->bgSigma2;
    }
    // The tiny term only matters for n = 0, where it avoids a division by zero and leaves the
    // means and variances at 0.
    const float scale = 1.0f / (static_cast<float>(n) + 1e-10f);
    const cv::Scalar fMean(fb[0] * scale, fb[1] * scale, fb[2] * scale, 0);
    const cv::Scalar bMean(bb[0] * scale, bb[1] * scale, bb[2] * scale, 0);
    sf *= scale;
    sb *= scale;

    // A pixel whose squared distance to the mean is within the averaged variance counts as that
    // colour itself, which keeps its detail instead of the average.
    const cv::Scalar fHat =
        static_cast<float>(norm2Sq(cp - fMean)) < sf ? cp : fMean;
    const cv::Scalar bHat =
        static_cast<float>(norm2Sq(cp - bMean)) < sb ? cp : bMean;

    Ftuple& record = m_ftuples[point];
    bool differ = fHat[0] != bHat[0] || fHat[1] != bHat[1] || fHat[2] != bHat[2];
    // The floor keeps a pixel without a usable pair from having zero weight in the smoothing.
    // Otherwise confidence falls quickly with distortion: 0 gives 1, 0.1 gives about 0.37.
    record.confidence = 1e-8f;
    if (n > 0 && differ) {
        // Averaged pairs that collapse to one colour say nothing.
        const float distortion = chromaticDistortion(cp, fMean, bMean);
        if (std::isfinite(distortion))
            record.confidence = std::exp(-10 * distortion);
    }
    record.fg = fHat;
    record.bg = bHat;
    const float alpha = static_cast<float>(projection(cp, fHat, bHat, true));
    // A NaN projection fails the comparison in std::min and ends up as 1.
    record.alpha = std::max(0.0f, std::min(1.0f, alpha));
}

void SharedMatting::refineSample()
{
    const int w = m_nWidth;
    const int h = m_nHeight;
    // Records of the unknown pixels, by their place in m_unknownPoints; a
    // known pixel's record follows from its colour and label (knownRecord).
    m_ftuples.assign(m_unknownPoints.size(), Ftuple{cv::Scalar(), cv::Scalar(), 0, 0});

    // Only known pixels get their alpha here; those of the unknown pixels are written by
    // smoothPoint.
    parallelFor(h, rowGrain(), [&](int begin, int end) {
        for (int i = begin; i < end && !isStopped(); ++i) {
            for (int j = 0; j < w; ++j) {
                const int v = trimapValue(i, j);
                if (v == 0 || v == 255)
                    m_ppAlphaValues[index(i, j)] = v;
            }
        }
    });

    // Each unknown pixel reads only the gathering results.
    parallelFor(static_cast<int>(m_unknownPoints.size()), pointGrain(), [&](int begin, int end) {
        for (int n = begin; n < end; ++n) {
            if (isStopped())
                break;
            refinePoint(n);
        }
    });

    // m_ppTupleIndex stays: smoothing uses the same index to find a pixel's record in m_ftuples.
    std::vector<Tuple>().swap(m_tuples);
    std::vector<unsigned short>().swap(m_distanceToForeground);
    std::vector<unsigned short>().swap(m_distanceToBackground);
}

// Averages colours and alpha over a disc around the pixel, then blends the averaged alpha with the
// one its smoothed colours imply. Only the colours go back into the record; its alpha keeps the
// refined value, so neighbours read the same alpha whether visited before or after.
void SharedMatting::smoothPoint(const cv::Point& p)
{
    const int w = m_nWidth;
    const int h = m_nHeight;
    const int xi = p.x;
    const int yj = p.y;
    const cv::Scalar cp = color(xi, yj);
    Ftuple& record = m_ftuples[m_ppTupleIndex[index(xi, yj)]];
    const float alphaP = record.alpha;

    // For row 10 this gives rows 4 to 15; row 4 is 6 away and fails the disc test below, so the
    // true reach is kSmoothReach on both sides.
    const int i1 = std::max(0, static_cast<int>(static_cast<float>(xi) - kSmoothRadius));
    const int i2 = std::min(h - 1, static_cast<int>(static_cast<float>(xi) + kSmoothRadius));
    const int j1 = std::max(0, static_cast<int>(static_cast<float>(yj) - kSmoothRadius));
    const int j2 = std::min(w - 1, static_cast<int>(static_cast<float>(yj) + kSmoothRadius));

    cv::Scalar fSum(0, 0, 0, 0);
    cv::Scalar bSum(0, 0, 0, 0);
    double fWeight = 0;
    double bWeight = 0;
    double spreadSum = 0;
    double spreadWeight = 0;
    double alphaSum = 0;
    double alphaWeight = 0;

    for (int k = i1; k <= i2; ++k) {
        for (int l = j1; l <= j2; ++l) {
            const float d = spatialDistance(xi, yj, k, l);
            if (d > kSmoothRadius)
                continue;
            // A known pixel's record: its colour for both, alpha 0 or 1,
            // full confidence.
            const int v = trimapValue(k, l);
            const bool isKnown = v == 0 || v == 255;
            const Ftuple* stored = isKnown ? nullptr : &m_ftuples[m_ppTupleIndex[index(k, l)]];
            const cv::Scalar colour = isKnown ? color(k, l) : cv::Scalar();
            const cv::Scalar& qfg = isKnown ? colour : stored->fg;
            const cv::Scalar& qbg = isKnown ? colour : stored->bg;
            const float qConfidence = isKnown ? 1.0f : stored->confidence;
            const double alphaQ = isKnown ? (v == 255 ? 1.0f : 0.0f) : stored->alpha;
            const double g = std::exp(-static_cast<double>(d) * d / kSmoothSigma2) * qConfidence;
            // Neighbours weigh more the further their alpha is from this pixel's. That factor
            // would be 0 for the pixel itself, so it enters with its plain weight.
            const double wc = d == 0 ? g : g * std::fabs(alphaQ - alphaP);

            fSum += wc * alphaQ * qfg;
            fWeight += wc * alphaQ;
            bSum += wc * (1 - alphaQ) * qbg;
            bWeight += wc * (1 - alphaQ);

            // Largest at alpha 0.5 and zero for known pixels, so only mixed pixels tell how far
            // apart the two colours usually lie here.
            const double spread = qConfidence * alphaQ * (1 - alphaQ);
            spreadSum += spread * std::sqrt(norm2Sq(qfg - qbg));
            spreadWeight += spread;

            // The extra 1 lets known pixels dominate the averaged alpha: at distance 5 the
            // Gaussian alone gives under 0.001.
            const double delta = isKnown ? 1 : 0;
            alphaWeight += g + delta;
            alphaSum += alphaQ * (g + delta);
        }
    }

    cv::Scalar fp;
    cv::Scalar bp;
    for (int c = 0; c < 3; ++c) {
        // With no weight on one side this is 0 / 1e-200, hence black rather than NaN.
        double fv = fSum[c] / (fWeight + 1e-200);
        double bv = bSum[c] / (bWeight + 1e-200);
        fp[c] = std::isnan(fv) ? 0 : std::max(0.0, std::min(255.0, fv));
        bp[c] = std::isnan(bv) ? 0 : std::max(0.0, std::min(255.0, bv));
    }
    fp[3] = 0;
    bp[3] = 0;
    // Later points see the smoothed colours of earlier ones.
    record.fg = fp;
    record.bg = bp;

    const double spreadMean = spreadSum / (spreadWeight + 1e-200);
    // Without mixed neighbours the mean is 0: the division gives infinity, cut to 1, or NaN for
    // equal colours, also taken as 1.
    double ratio = std::sqrt(norm2Sq(fp - bp)) / spreadMean;
    ratio = std::isnan(ratio) ? 1 : std::min(1.0, ratio);
    const float distortion = chromaticDistortion(cp, fp, bp);
    // A collapsed pair carries no confidence.
    double confidence = std::isfinite(distortion) ? ratio * std::exp(-10.0 * distortion) : 0;

    double alphaL = alphaSum / (alphaWeight + 1e-200);
    alphaL = std::isnan(alphaL) ? 1 : std::max(0.0, std::min(1.0, alphaL));
    const double alphaF = projection(cp, fp, bp, true);

    // With alphaL 0.5, alphaF 0.9 and confidence 0.5 the value is 0.7 * 255 = 178.5, stored as
    // 178.
    const double value = (alphaL * (1 - confidence) + alphaF * confidence) * 255;
    int alpha = 0;
    // A NaN fails both tests and leaves 0, and the cast only sees values between 0 and 255.
    if (value >= 255)
        alpha = 255;
    else if (value > 0)
        alpha = static_cast<int>(value);
    m_ppAlphaValues[index(xi, yj)] = alpha;
}

void SharedMatting::localSmooth()
{
    const int h = m_nHeight;

    // A pixel's smoothing sees the smoothed colours of the unknown pixels
    // before it (row-major) and the unsmoothed ones of those after it, within
    // kSmoothReach rows and columns.
    std::vector<int> rowStart(static_cast<size_t>(h) + 1, 0);
    for (const cv::Point& p : m_unknownPoints)
        ++rowStart[p.x + 1];
    // Turns the counts into offsets: rows with 2, 0 and 3 points give 0, 2, 2, 5, so row r owns
    // the points from rowStart[r] up to rowStart[r + 1].
    for (int r = 0; r < h; ++r)
        rowStart[r + 1] += rowStart[r];
    // Rows wait on each other: a few thousand pixels are not worth it.
    const int points = static_cast<int>(m_unknownPoints.size());
    // 10000 points allow two threads; fewer than 8192 leave one, which simply visits the points in
    // order.
    const int threads = std::max(1, std::min(mattingThreads(), points / kSmoothPointsPerThread));
    runRowWavefront(
        h, rowStart, [this](int n) { return m_unknownPoints[n].y; }, kSmoothReach, threads,
        [this](int n) { smoothPoint(m_unknownPoints[n]); }, m_nStop);

    // Both images are written from the records, so this must come before the records and points
    // are freed.
    setForegoundData();
    setBackgoundData();

    std::vector<Ftuple>().swap(m_ftuples);
    std::vector<cv::Point>().swap(m_unknownPoints);
}

void SharedMatting::setForegoundData()
{
    if (m_ftuples.size() != m_unknownPoints.size())
        return;
    writeRecordColours(m_pForeground, &Ftuple::fg);
}

// The member pointer selects the foreground or background colour of each record. The target must
// have three channels and the working size, as bytes are addressed at j * 3.
void SharedMatting::writeRecordColours(IplImage* image, cv::Scalar Ftuple::*colour)
{
    parallelFor(m_nHeight, rowGrain(), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            if (isStopped())
                break;
            unsigned char* row = reinterpret_cast<unsigned char*>(image->imageData)
                + static_cast<size_t>(i) * image->widthStep;
            for (int j = 0; j < m_nWidth; ++j) {
                // A known pixel has no record; it takes the photo's own colour in both images.
                if (known(i, j)) {
                    const unsigned char* px = pixel(i, j);
                    for (int c = 0; c < 3; ++c)
                        row[j * 3 + c] = px[c];
                    continue;
                }
                const cv::Scalar& value = m_ftuples[m_ppTupleIndex[index(i, j)]].*colour;
                for (int c = 0; c < 3; ++c)
                    row[j * 3 + c] = cv::saturate_cast<unsigned char>(static_cast<int>(value[c]));
            }
        }
    });
}

void SharedMatting::setBackgoundData()
{
    // A background left from an earlier photo of another size is replaced.
    if (m_pBackground
        && (m_pBackground->width != m_nWidth || m_pBackground->height != m_nHeight
            || m_pBackground->nChannels != 3))
        cvReleaseImage(&m_pBackground);
    if (!m_pBackground) {
        m_pBackground = cvCreateImage(cvSize(m_nWidth, m_nHeight), IPL_DEPTH_8U, 3);
        // Rows that a stop keeps from being written then show black instead of uninitialised
        // memory.
        cvZero(m_pBackground);
    }
    if (m_ftuples.size() != m_unknownPoints.size())
        return;
    writeRecordColours(m_pBackground, &Ftuple::bg);
}

// Does not poll the stop flag, so once begun the matte is replaced as a whole. m_pAlpha is written
// one byte per pixel.
void SharedMatting::updateAlphaMatte()
{
    for (int i = 0; i < m_nHeight; ++i) {
        unsigned char* row = reinterpret_cast<unsigned char*>(m_pAlpha->imageData)
            + static_cast<size_t>(i) * m_pAlpha->widthStep;
        for (int j = 0; j < m_nWidth; ++j)
            row[j] = static_cast<unsigned char>(m_ppAlphaValues[index(i, j)] & 0xff);
    }
}
