/*
 * Produces an alpha matte for a size-limited copy of a photo and derives a smoothed foreground
 * from it. A loaded buffer becomes a flipped full-size source and a fitted working image; comAlpha
 * packs that image and the trimap into 4-byte buffers, runs the solve and copies the outcome into
 * the alpha plane. comImgForeground then needs this alpha, so it has to run after comAlpha. The
 * raw solve pixels live in m_pResultBuffer between runs and are dropped at each image load,
 * because they only fit the working size they were solved for.
 */
#include "KNNMatting.h"

#include "GuidedFilter.h"
#include "KNNSolver.h"
#include "TrimapClasses.h"

#include <opencv2/imgproc.hpp>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

namespace {

// Longest side of the working image: a 1200 x 900 photo is solved at 600 x 450, while a 500 x 400
// one keeps its size.
constexpr int kWorkingBox = 600;
constexpr int kLambda = 100;
constexpr int kPositionScale = 1;
constexpr int kGuidedRadius = 10;
constexpr double kGuidedEps = 5.0;
// Trimap bytes below and above which the solve holds a pixel known.
constexpr int kBackgroundBelow = 20;
constexpr int kForegroundAbove = 240;

void freeBuffer(IMAGE_BUFFER* buffer)
{
    if (!buffer)
        return;
    // Both blocks come from malloc. data may be null when its own allocation failed, which free
    // accepts.
    free(buffer->data);
    free(buffer);
}

using BufferRef = std::unique_ptr<IMAGE_BUFFER, void (*)(IMAGE_BUFFER*)>;

// Memory that cannot be had throws std::bad_alloc, as the solve's own
// containers do, so the caller hears of it.
BufferRef newBuffer(int width, int height)
{
    BufferRef buffer(static_cast<IMAGE_BUFFER*>(malloc(sizeof(IMAGE_BUFFER))), freeBuffer);
    if (!buffer)
        throw std::bad_alloc();
    buffer->width = width;
    buffer->height = height;
    buffer->data = static_cast<unsigned char*>(malloc(static_cast<size_t>(width) * height * 4));
    if (!buffer->data)
        throw std::bad_alloc();
    // The callers fill only the first three bytes of each pixel, so the fourth stays at 255.
    memset(buffer->data, 255, static_cast<size_t>(width) * height * 4);
    return buffer;
}

} // namespace

KNNMatting::KNNMatting(MattingResultCallback result, MattingMaskCallback trimapMask,
                       MattingMaskCallback expandTrimap, MattingStatusCallback status)
    : VirtualMatting(result, trimapMask, expandTrimap, status), m_pResultBuffer(nullptr)
{
}

KNNMatting::~KNNMatting()
{
    // Inside a destructor the call resolves to this class's version, which frees the result
    // buffer; the base destructor could no longer reach it.
    releaseLoadData();
}

void KNNMatting::initData()
{
    // An old result must not survive a new image: updateAlphaMatte would read it with the new row
    // length. Nulling the pointer makes repeated calls harmless.
    free(m_pResultBuffer);
    m_pResultBuffer = nullptr;
}

void KNNMatting::releaseLoadData()
{
    VirtualMatting::releaseLoadData();
    free(m_pResultBuffer);
    m_pResultBuffer = nullptr;
}

void KNNMatting::initTrimapData()
{
}

int KNNMatting::loadImageWithBuffer(unsigned char* data, int width, int height, int channels)
{
    // The checks come before anything is released, so a refused buffer leaves the previous image
    // in place. The product is formed in 64 bits: 30000 x 30000 x 3 is 2.7 billion and would
    // overflow an int.
    if (!data || width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4)
        || static_cast<long long>(width) * height * channels > INT_MAX) {
        printf("Loading Image Failed!\n");
        return -1;
    }
    const cv::Mat buffer(height, width, CV_8UC(channels), data,
                         static_cast<size_t>(width) * channels);

    if (m_pSourceImage)
        cvReleaseImage(&m_pSourceImage);
    m_pSourceImage = cvCreateImage(cvSize(width, height), IPL_DEPTH_8U, channels);
    cv::Mat source = cv::cvarrToMat(m_pSourceImage);
    // Row 0 of the buffer becomes the last row. The working image is scaled from this flipped copy
    // and so has the same orientation.
    cv::flip(buffer, source, 0);

    int fittedWidth = width;
    int fittedHeight = height;
    resetImageSize(fittedWidth, fittedHeight, kWorkingBox, kWorkingBox);

    if (m_pImage) {
        // Runs while the old working image still exists, as the hook expects.
        releaseLoadData();
        cvReleaseImage(&m_pImage);
    }
    m_pImage = cvCreateImage(cvSize(fittedWidth, fittedHeight), IPL_DEPTH_8U, channels);
    cv::Mat working = cv::cvarrToMat(m_pImage);
    cv::resize(source, working, working.size(), 0, 0, cv::INTER_LINEAR);

    if (m_pAlpha)
        cvReleaseImage(&m_pAlpha);
    if (m_pForeground)
        cvReleaseImage(&m_pForeground);
    // Alpha and foreground must match the new working size, and start at zero so that nothing from
    // the previous photo shows before a solve.
    m_pAlpha = cvCreateImage(cvSize(fittedWidth, fittedHeight), IPL_DEPTH_8U, 1);
    m_pForeground = cvCreateImage(cvSize(fittedWidth, fittedHeight), IPL_DEPTH_8U, 3);
    cvZero(m_pAlpha);
    cvZero(m_pForeground);

    initData();
    return 0;
}

int KNNMatting::comAlpha()
{
    if (!m_pImage || !m_pTrimap)
        return -1;
    // The solve reads the trimap pixel for pixel against the image.
    if (m_pImage->nChannels < 3 || m_pTrimap->width != m_pImage->width
        || m_pTrimap->height != m_pImage->height)
        return -1;

    const int width = m_pImage->width;
    const int height = m_pImage->height;

    const BufferRef image = newBuffer(width, height);
    // After a stop the remaining rows keep their white fill; the solve below is then skipped.
    for (int y = 0; y < height && !isStopped(); ++y) {
        const unsigned char* src = reinterpret_cast<const unsigned char*>(m_pImage->imageData)
            + static_cast<size_t>(y) * m_pImage->widthStep;
        unsigned char* dst = image->data + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const unsigned char* px = src + static_cast<size_t>(x) * m_pImage->nChannels;
            dst[x * 4] = px[0];
            dst[x * 4 + 1] = px[1];
            dst[x * 4 + 2] = px[2];
        }
    }

    const BufferRef trimap = newBuffer(m_pTrimap->width, m_pTrimap->height);
    for (int y = 0; y < height && !isStopped(); ++y) {
        const unsigned char* src = reinterpret_cast<const unsigned char*>(m_pTrimap->imageData)
            + static_cast<size_t>(y) * m_pTrimap->widthStep;
        unsigned char* dst = trimap->data + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            // Only the first channel counts, so grey and colour trimaps are both accepted.
            const unsigned char t = src[static_cast<size_t>(x) * m_pTrimap->nChannels];
            dst[x * 4] = t;
            dst[x * 4 + 1] = t;
            dst[x * 4 + 2] = t;
        }
    }

    printf("knnmatting solveAlpha...");
    fflush(stdout);
    const clock_t start = clock();
    IMAGE_BUFFER* result = nullptr;
    KnnSolveStats stats;
    if (!isStopped())
        result = knnMatting(image.get(), trimap.get(), kLambda, kPositionScale, &m_nStop, &stats);
    printf("    over!!!\n%f\n", static_cast<double>(clock() - start) / 2500000);
    fflush(stdout);

    if (result) {
        if (result->data) {
            free(m_pResultBuffer);
            // Takes over the pixel block, so only the struct is freed afterwards. A null result
            // leaves the earlier block in use.
            m_pResultBuffer = result->data;
        }
        free(result);
    }

    // A failed solve keeps the previous matte and says so.
    if (stats.notANumber)
        return -1;
    if (!isStopped())
        updateAlphaMatte();
    smoothAlpha();
    // Smoothing blurs the matte across the borders of the known areas, so pinning has to follow
    // it. The limits passed are 19 and 241, the outermost bytes that still count as known. A
    // stopped run skips this step and also returns 0.
    if (!isStopped())
        pinKnownAlpha(m_pAlpha, m_pTrimap, kBackgroundBelow - 1, kForegroundAbove + 1);
    return 0;
}

// Takes the first byte of each 4-byte result pixel. Result rows are packed while alpha rows may be
// padded: at width 5 with a widthStep of 8, pixel x = 2, y = 1 is read at byte 28 and written at
// byte 10.
void KNNMatting::updateAlphaMatte()
{
    if (!m_pResultBuffer || !m_pAlpha)
        return;
    for (int y = 0; y < m_pAlpha->height; ++y) {
        unsigned char* dst = reinterpret_cast<unsigned char*>(m_pAlpha->imageData)
            + static_cast<size_t>(y) * m_pAlpha->widthStep;
        const unsigned char* src = m_pResultBuffer + static_cast<size_t>(y) * m_pAlpha->width * 4;
        for (int x = 0; x < m_pAlpha->width; ++x)
            dst[x] = src[x * 4];
    }
}

int KNNMatting::comImgForeground()
{
    if (!m_pImage || !m_pAlpha || !m_pForeground)
        return -1;
    // Without a background of the working size the photo itself is taken.
    comForegroundWithAlphaAndBackground(m_pImage, m_pAlpha, m_pBackground, m_pForeground);
    if (isStopped())
        return 0;

    const cv::Mat working = cv::cvarrToMat(m_pImage);
    cv::Mat guide;
    if (working.channels() == 4)
        cv::cvtColor(working, guide, cv::COLOR_BGRA2BGR);
    else
        guide = working;

    cv::Mat foreground = cv::cvarrToMat(m_pForeground);
    cv::Mat filtered = guidedFilter(guide, foreground, kGuidedRadius, kGuidedEps, -1);
    // foreground is a header over m_pForeground's pixels, so the copy reaches the member only
    // while size and type agree; otherwise copyTo would allocate new storage for the header alone.
    filtered.copyTo(foreground);
    return 0;
}

// Scales a 3-channel image into a member this instance owns; the argument stays with the caller. A
// target of the wrong shape is released, which also nulls the pointer and so leads to the
// allocation below. The working image must be loaded first, as it sets the size.
int KNNMatting::setWorkingSizeCopy(IplImage* image, IplImage*& target)
{
    if (!m_pImage || !image || image->depth != IPL_DEPTH_8U || image->nChannels != 3)
        return -1;
    if (target && (target->width != m_pImage->width || target->height != m_pImage->height
                   || target->nChannels != 3))
        cvReleaseImage(&target);
    if (!target)
        target = cvCreateImage(cvSize(m_pImage->width, m_pImage->height), IPL_DEPTH_8U, 3);
    const cv::Mat src = cv::cvarrToMat(image);
    cv::Mat dst = cv::cvarrToMat(target);
    cv::resize(src, dst, dst.size(), 0, 0, cv::INTER_LINEAR);
    return 0;
}

int KNNMatting::setForegound(IplImage* foreground)
{
    return setWorkingSizeCopy(foreground, m_pForeground);
}

int KNNMatting::setBackgound(IplImage* background)
{
    return setWorkingSizeCopy(background, m_pBackground);
}
