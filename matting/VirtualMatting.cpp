/*
 * Holds the images that the matting solvers share and turns their result into a cut-out. A load
 * replaces the working image, recreates alpha and foreground at its size and ends with the
 * initData() hook; reduced loads also keep the full-size photo and compute statistics for the
 * small one. After a trimap load a solver can fill alpha and foreground, and matteImage() blends
 * them with the photo into a four-channel image for the result callback. The instance owns its
 * images and frees them in the destructor. Long loops poll a shared stop flag.
 */
#include "VirtualMatting.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/imgproc/imgproc_c.h>

namespace {

const char kLoadFailed[] = "Loading Image Failed!\n";

// Working sizes of the reduced instances.
const int kReducedLong = 320;
const int kReducedShort = 240;
const int kBinLevels = 64;

IplImage* createImage(cv::Size size, int channels)
{
    return cvCreateImage(cvSize(size.width, size.height), IPL_DEPTH_8U, channels);
}

// Takes the pointer by reference and clears it, so a second release of the same member does
// nothing.
void releaseImage(IplImage*& image)
{
    if (image)
        cvReleaseImage(&image);
    image = nullptr;
}

// The returned header shares the pixels of the image: writing through it changes the image, and it
// must not be used after the image is released.
cv::Mat matOf(const IplImage* image)
{
    return cv::cvarrToMat(image);
}

cv::Size sizeOf(const IplImage* image)
{
    return cv::Size(image->width, image->height);
}

// Views a caller's packed buffer; false for arguments no image can have.
bool wrapBuffer(unsigned char* data, int width, int height, int channels, cv::Mat& out)
{
    if (!data || width <= 0 || height <= 0)
        return false;
    if (channels != 1 && channels != 3 && channels != 4)
        return false;
    // The first test bounds width * channels, so the second product cannot overflow long long. A
    // one-channel 50000 x 50000 buffer has 2.5e9 bytes and is refused, as INT_MAX is 2147483647.
    if (static_cast<long long>(width) * channels > INT_MAX ||
        static_cast<long long>(width) * height * channels > INT_MAX)
        return false;
    // No pixels are copied here, so the caller's buffer has to stay alive until a loader has made
    // its own copy.
    out = cv::Mat(height, width, CV_8UC(channels), data,
                  static_cast<size_t>(width) * channels);
    return true;
}

// Copy of the buffer with its rows in reverse order.
IplImage* flippedCopy(const cv::Mat& buffer)
{
    IplImage* image = createImage(buffer.size(), buffer.channels());
    cv::Mat dst = matOf(image);
    // dst already has the size and type of the result, so OpenCV writes into the image's memory
    // instead of allocating a new buffer. The copy and resize helpers below depend on the same
    // thing.
    cv::flip(buffer, dst, 0);
    return image;
}

IplImage* copyOfMat(const cv::Mat& m)
{
    IplImage* image = createImage(m.size(), m.channels());
    cv::Mat dst = matOf(image);
    m.copyTo(dst);
    return image;
}

IplImage* resizedCopy(const IplImage* source, cv::Size size)
{
    IplImage* image = createImage(size, source->nChannels);
    cv::Mat dst = matOf(image);
    cv::resize(matOf(source), dst, size, 0, 0, cv::INTER_LINEAR);
    return image;
}

// Bilinear resize into an existing image; false when the two cannot share
// a pixel layout (the destination is left as it was).
bool resizeInto(const IplImage* source, IplImage* destination)
{
    // With another channel count or depth, cv::resize would give dst a new buffer and the
    // destination image would never receive the pixels.
    if (!source || !destination || source->nChannels != destination->nChannels ||
        source->depth != destination->depth)
        return false;
    cv::Mat dst = matOf(destination);
    cv::resize(matOf(source), dst, dst.size(), 0, 0, cv::INTER_LINEAR);
    return true;
}

// Decodes a file in colour; empty on any failure.
cv::Mat decodeColour(const char* path)
{
    if (!path)
        return cv::Mat();
    try {
        // imread reports most failures by an empty matrix but can also throw, so both end as an
        // empty result.
        return cv::imread(path, cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
        return cv::Mat();
    }
}

inline int clampByte(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace

VirtualMatting::VirtualMatting(MattingResultCallback result, MattingMaskCallback trimapMask,
                               MattingMaskCallback expandTrimap, MattingStatusCallback status)
    : m_resultCallback(result),
      m_trimapMaskCallback(trimapMask),
      m_statusCallback(status),
      m_expandTrimapCallback(expandTrimap),
      m_pImage(nullptr),
      m_pSourceImage(nullptr),
      m_pTrimap(nullptr),
      m_pMatteResult(nullptr),
      m_pAlpha(nullptr),
      m_pForeground(nullptr),
      m_pBackground(nullptr),
      m_nStop(0),
      m_nBinCount(0),
      m_fEdgeVariance(0.0f)
{
}

VirtualMatting::~VirtualMatting()
{
    releaseImage(m_pImage);
    releaseImage(m_pSourceImage);
    releaseImage(m_pTrimap);
    releaseImage(m_pAlpha);
    releaseImage(m_pMatteResult);
    releaseImage(m_pForeground);
    releaseImage(m_pBackground);
    m_binIndex.release();
}

cv::Mat VirtualMatting::threeChannelCopy(const IplImage* image)
{
    cv::Mat src = matOf(image);
    cv::Mat out;
    switch (src.channels()) {
    case 1:
        cv::cvtColor(src, out, cv::COLOR_GRAY2BGR);
        break;
    case 4:
        // Drops the fourth channel and keeps the order of the other three.
        cv::cvtColor(src, out, cv::COLOR_BGRA2BGR);
        break;
    default:
        // cvarrToMat only wraps the image, so a clone is needed to give the caller pixels of its
        // own.
        out = src.clone();
        break;
    }
    return out;
}

// Takes ownership of image. releaseLoadData() runs while the old image still exists, so a solver
// can drop what it derived from it; on the first load there is nothing to drop and the hook is
// skipped.
void VirtualMatting::replaceWorkingImage(IplImage* image)
{
    if (m_pImage) {
        releaseLoadData();
        releaseImage(m_pImage);
    }
    m_pImage = image;
}

// Sizes come from m_pImage, so this has to follow replaceWorkingImage(). The planes are cleared
// because cvCreateImage leaves the pixels uninitialised.
void VirtualMatting::recreateAlphaAndForeground()
{
    releaseImage(m_pAlpha);
    releaseImage(m_pForeground);
    m_pAlpha = createImage(sizeOf(m_pImage), 1);
    m_pForeground = createImage(sizeOf(m_pImage), 3);
    cvZero(m_pAlpha);
    cvZero(m_pForeground);
}

void VirtualMatting::computeCutStatistics()
{
    m_binIndex.release();
    m_binIndex.create(m_pImage->height, m_pImage->width, CV_32FC1);
    cv::Mat colour = threeChannelCopy(m_pImage);
    getBinPerPixel(m_binIndex, colour, kBinLevels, m_nBinCount);
    getEdgeVariance(colour, 1, m_fEdgeVariance);
}

// width and height are written only on success. The rows keep the order of the decoded file,
// whereas the buffer loaders reverse theirs.
int VirtualMatting::loadImage(const char* path, int& width, int& height)
{
    // Decode first: a failed decode leaves the instance as it was.
    cv::Mat decoded = decodeColour(path);
    if (decoded.empty()) {
        fputs(kLoadFailed, stdout);
        return -1;
    }
    replaceWorkingImage(copyOfMat(decoded));
    // A source from an earlier reduced load is another photo: the composite
    // must not show it.
    releaseImage(m_pSourceImage);
    recreateAlphaAndForeground();
    width = m_pImage->width;
    height = m_pImage->height;
    initData();
    return 0;
}

int VirtualMatting::loadImageWithBuffer(unsigned char* data, int width, int height, int channels)
{
    cv::Mat buffer;
    if (!wrapBuffer(data, width, height, channels, buffer)) {
        fputs(kLoadFailed, stdout);
        return -1;
    }
    replaceWorkingImage(flippedCopy(buffer));
    // A source from an earlier reduced load is another photo: the composite
    // must not show it.
    releaseImage(m_pSourceImage);
    recreateAlphaAndForeground();
    // Runs last, when the working image, alpha and foreground are all in place for the solver's
    // own set-up.
    initData();
    return 0;
}

// Keeps the photo at full size in m_pSourceImage and solves on a copy that fits the reduced box.
// The presence of m_pSourceImage later tells matteImage() to enlarge the result and smoothAlpha()
// to use its fixed kernel.
int VirtualMatting::loadSmallImageWithBuffer(unsigned char* data, int width, int height,
                                             int channels)
{
    cv::Mat buffer;
    if (!wrapBuffer(data, width, height, channels, buffer)) {
        fputs(kLoadFailed, stdout);
        return -1;
    }
    releaseImage(m_pSourceImage);
    m_pSourceImage = flippedCopy(buffer);

    int fittedWidth = width;
    int fittedHeight = height;
    resetImageSize(fittedWidth, fittedHeight, kReducedLong, kReducedShort);
    replaceWorkingImage(resizedCopy(m_pSourceImage, cv::Size(fittedWidth, fittedHeight)));
    recreateAlphaAndForeground();
    computeCutStatistics();
    initData();
    return 0;
}

int VirtualMatting::loadImageWithLowResolution(const char* path)
{
    cv::Mat decoded = decodeColour(path);
    if (decoded.empty()) {
        fputs(kLoadFailed, stdout);
        return -1;
    }
    releaseImage(m_pSourceImage);
    m_pSourceImage = copyOfMat(decoded);

    int fittedWidth = decoded.cols;
    int fittedHeight = decoded.rows;
    resetImageSize(fittedWidth, fittedHeight, kReducedLong, kReducedShort);
    replaceWorkingImage(resizedCopy(m_pSourceImage, cv::Size(fittedWidth, fittedHeight)));
    recreateAlphaAndForeground();
    computeCutStatistics();
    initData();
    return 0;
}

// Shrinks a size to fit the box while keeping its proportions, and never enlarges it. The box
// turns with the image: its long side limits the width of landscape and square images and the
// height of portrait ones. In a 320 x 240 box, 1920 x 1080 becomes 320 x 180 and 1080 x 1920
// becomes 180 x 320.
void VirtualMatting::resetImageSize(int& width, int& height, int boxLong, int boxShort)
{
    if (width <= 0 || height <= 0 || boxLong <= 0 || boxShort <= 0)
        return;
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    // The products below are formed before the division, so they are kept in 64 bits to avoid
    // overflowing int.
    long long w = width;
    long long h = height;
    if (width < height) {
        if (ratio > static_cast<float>(boxShort) / static_cast<float>(boxLong)) {
            if (w > boxShort) {
                h = h * boxShort / w;
                w = boxShort;
            }
        } else if (h > boxLong) {
            w = w * boxLong / h;
            h = boxLong;
        }
    } else {
        if (ratio > static_cast<float>(boxLong) / static_cast<float>(boxShort)) {
            if (w > boxLong) {
                h = h * boxLong / w;
                w = boxLong;
            }
        } else if (h > boxShort) {
            w = w * boxShort / h;
            h = boxShort;
        }
    }
    // Extreme aspect ratios truncate the short side to 0; an empty image is
    // useless to every solver, so keep at least one pixel.
    width = static_cast<int>(std::max<long long>(w, 1));
    // For 5000 x 10 in the 320 x 240 box the height comes out as 10 * 320 / 5000 = 0 and is raised
    // to 1.
    height = static_cast<int>(std::max<long long>(h, 1));
}

// Keeps the row order of the buffer, unlike the photo buffer loaders. Without fitToWorking the
// trimap stays at its own size, and no working image is needed. The initTrimapData() hook runs
// even if the load then fails.
int VirtualMatting::loadTrimap(unsigned char* data, int width, int height, int channels,
                               bool fitToWorking)
{
    initTrimapData();
    cv::Mat buffer;
    if (!wrapBuffer(data, width, height, channels, buffer))
        return -1;
    cv::Size target(width, height);
    if (fitToWorking) {
        if (!m_pImage)
            return -1;
        target = sizeOf(m_pImage);
    }
    // A stop counts as success: 0 is returned and the earlier trimap stays in place.
    if (isStopped())
        return 0;
    IplImage* trimap = createImage(target, channels);
    cv::Mat dst = matOf(trimap);
    // Interpolating between 0 and 255 can yield values in between, which shared matting reads as
    // unknown.
    cv::resize(buffer, dst, target, 0, 0, cv::INTER_LINEAR);
    releaseImage(m_pTrimap);
    m_pTrimap = trimap;
    return 0;
}

int VirtualMatting::loadTrimap(const char* path)
{
    initTrimapData();
    if (isStopped())
        return 0;
    cv::Mat decoded = decodeColour(path);
    if (decoded.empty())
        return -1;
    releaseImage(m_pTrimap);
    m_pTrimap = copyOfMat(decoded);
    return 0;
}

// Relaxed order is enough because the flag only asks loops to end and publishes no other data.
// Passing false clears it again.
int VirtualMatting::stopThread(bool stop)
{
    const int value = stop ? 1 : 0;
    m_nStop.store(value, std::memory_order_relaxed);
    return value;
}

int VirtualMatting::comImgForeground()
{
    if (!m_pImage)
        return -1;
    return comForegroundWithAlphaAndBackground(m_pImage, m_pAlpha, m_pBackground, m_pForeground);
}

// Composes at the size of the full photo if one is kept, else at the working size. The colours are
// stored multiplied by the output alpha. A null alpha or foreground gives -1, while a stopped run
// still returns 0.
int VirtualMatting::matteImage()
{
    if (!m_pImage || !m_pAlpha || !m_pForeground)
        return -1;
    const IplImage* photoImage = m_pSourceImage ? m_pSourceImage : m_pImage;
    const cv::Size size = sizeOf(photoImage);

    releaseImage(m_pMatteResult);
    m_pMatteResult = createImage(size, 4);
    cvZero(m_pMatteResult);

    cv::Mat alpha;
    cv::Mat foreground;
    // Alpha and foreground exist only at the working size, so after a reduced load they are
    // enlarged to the photo. Otherwise the headers share the members' pixels without a copy.
    if (m_pSourceImage) {
        cv::resize(matOf(m_pAlpha), alpha, size, 0, 0, cv::INTER_LINEAR);
        cv::resize(matOf(m_pForeground), foreground, size, 0, 0, cv::INTER_LINEAR);
    } else {
        alpha = matOf(m_pAlpha);
        foreground = matOf(m_pForeground);
    }
    const cv::Mat photo = matOf(photoImage);
    cv::Mat result = matOf(m_pMatteResult);
    const int pc = photo.channels();

    for (int y = 0; y < size.height && !isStopped(); ++y) {
        const uchar* a = alpha.ptr<uchar>(y);
        const uchar* s = photo.ptr<uchar>(y);
        const uchar* f = foreground.ptr<uchar>(y);
        uchar* out = result.ptr<uchar>(y);
        for (int x = 0; x < size.width; ++x) {
            const uchar* sp = s + x * pc;
            // Photos without an alpha channel are opaque.
            const int sA = pc == 4 ? sp[3] : 255;
            const int s0 = sp[0];
            const int s1 = pc >= 3 ? sp[1] : sp[0];
            const int s2 = pc >= 3 ? sp[2] : sp[0];
            const int av = a[x];
            uchar* o = out + x * 4;
            // Alpha up to 5 becomes fully transparent and from 250 the photo's own colour and
            // opacity are used. Between them the estimated foreground replaces the photo colour,
            // which still contains background.
            if (av <= 5) {
                o[0] = o[1] = o[2] = o[3] = 0;
            } else if (av >= 250) {
                o[0] = static_cast<uchar>(static_cast<int>(s0 * sA / 255.0));
                o[1] = static_cast<uchar>(static_cast<int>(s1 * sA / 255.0));
                o[2] = static_cast<uchar>(static_cast<int>(s2 * sA / 255.0));
                o[3] = static_cast<uchar>(sA);
            } else {
                // Combines the photo's opacity with the matte. For sA = 255 and av = 128, v is
                // 128, and a foreground value of 200 is stored as 200 * 128 / 255 = 100.
                const int v = clampByte(static_cast<int>(sA * av / 255.0));
                const uchar* fp = f + x * 3;
                o[0] = static_cast<uchar>(static_cast<int>(fp[0] * v / 255.0));
                o[1] = static_cast<uchar>(static_cast<int>(fp[1] * v / 255.0));
                o[2] = static_cast<uchar>(static_cast<int>(fp[2] * v / 255.0));
                o[3] = static_cast<uchar>(v);
            }
            if (isStopped())
                break;
        }
    }

    // A stopped composite may be incomplete and is not sent. The callback receives the instance's
    // own image, which the next matteImage() call releases.
    if (!isStopped() && m_resultCallback)
        m_resultCallback(m_pMatteResult);
    return 0;
}

// The base class has no solver, so this does nothing and reports success; a solver overrides it.
int VirtualMatting::solveAlphaWithExpandTrimp()
{
    return 0;
}

void VirtualMatting::initData()
{
}

// Hook called by replaceWorkingImage() just before the old working image is freed.
void VirtualMatting::releaseLoadData()
{
}

void VirtualMatting::initTrimapData()
{
}

// Blurs alpha in place, with a fixed 3 x 3 kernel after a reduced load and otherwise one that
// grows with the side length of the image.
void VirtualMatting::smoothAlpha()
{
    if (!m_pAlpha)
        return;
    int kernel = 3;
    if (!m_pSourceImage) {
        const float pixels = static_cast<float>(m_pAlpha->width) * static_cast<float>(m_pAlpha->height);
        // A Gaussian kernel must have an odd size, so even results drop by one. At 1280 x 960 the
        // pixel ratio is 16, its root 4 and the kernel 8, reduced to 7; at 320 x 240 it is 2,
        // reduced to 1.
        kernel = static_cast<int>(std::ceil(2.0f * std::sqrt(pixels / 76800.0f)));
        if (kernel % 2 == 0)
            --kernel;
    }
    if (kernel <= 0)
        return;
    cvSmooth(m_pAlpha, m_pAlpha, CV_GAUSSIAN, kernel, kernel, 0, 0);
}

// Composes with an alpha and a background supplied by the caller, which are only read and stay the
// caller's. Both may have another size but must match the members' channel count and depth, or the
// call returns -1.
int VirtualMatting::matteWithAlphaAndBackground(IplImage* alpha, IplImage* background)
{
    if (!m_pImage || !m_pAlpha || !m_pForeground || !alpha || !background)
        return -1;
    if (!m_pBackground) {
        m_pBackground = createImage(sizeOf(m_pImage), 3);
        cvZero(m_pBackground);
    }
    if (!resizeInto(alpha, m_pAlpha) || !resizeInto(background, m_pBackground))
        return -1;
    // Has to come before matteImage(), which takes the colours of partly transparent pixels from
    // m_pForeground.
    comForegroundWithAlphaAndBackground(m_pImage, m_pAlpha, m_pBackground, m_pForeground);
    matteImage();
    return 0;
}

// Here the foreground is supplied, so it goes straight into the composite without being derived
// from a background.
int VirtualMatting::matteWithAlphaAndForeground(IplImage* alpha, IplImage* foreground)
{
    if (!m_pImage || !m_pAlpha || !alpha || !foreground)
        return -1;
    if (!m_pForeground) {
        m_pForeground = createImage(sizeOf(m_pImage), 3);
        cvZero(m_pForeground);
    }
    if (!resizeInto(alpha, m_pAlpha) || !resizeInto(foreground, m_pForeground))
        return -1;
    matteImage();
    return 0;
}

// Solves I = a * F + (1 - a) * B for F at each pixel. Image, alpha and foreground must have equal
// sizes, as nothing is resized here; a background that does not fit is treated as missing.
int VirtualMatting::comForegroundWithAlphaAndBackground(IplImage* image, IplImage* alpha,
                                                        IplImage* background,
                                                        IplImage* foreground)
{
    if (!image || !alpha || !foreground || image->nChannels < 3 || alpha->nChannels != 1 ||
        foreground->nChannels != 3)
        return -1;
    const cv::Size size = sizeOf(image);
    if (sizeOf(alpha) != size || sizeOf(foreground) != size)
        return -1;
    // Without a background estimate the best foreground guess is the photo
    // itself (the formula gives exactly that when B equals I).
    const bool hasBackground =
        background && background->nChannels == 3 && sizeOf(background) == size;

    const cv::Mat I = matOf(image);
    const cv::Mat A = matOf(alpha);
    cv::Mat F = matOf(foreground);
    cv::Mat B;
    if (hasBackground)
        B = matOf(background);
    const int ic = I.channels();

    for (int y = 0; y < size.height && !isStopped(); ++y) {
        const uchar* ip = I.ptr<uchar>(y);
        const uchar* ap = A.ptr<uchar>(y);
        const uchar* bp = hasBackground ? B.ptr<uchar>(y) : nullptr;
        uchar* fp = F.ptr<uchar>(y);
        for (int x = 0; x < size.width; ++x) {
            const uchar* i = ip + x * ic;
            uchar* f = fp + x * 3;
            const int a = ap[x];
            // The band keeps the divisor away from zero, where small errors in the photo or
            // background would be greatly magnified. Outside it the photo colour is copied.
            if (hasBackground && a > 5 && a < 250) {
                const float af = a / 255.0f;
                const float rest = 1.0f - a / 255.0f;
                const uchar* b = bp + x * 3;
                for (int c = 0; c < 3; ++c) {
                    // For a = 128, i = 120 and b = 100 this is (120 - 49.8) / 0.502 = 139.8,
                    // stored as 139. With i = 10 it is negative and is clamped to 0.
                    const double value = (i[c] - b[c] * static_cast<double>(rest)) /
                                         static_cast<double>(af);
                    f[c] = static_cast<uchar>(clampByte(static_cast<int>(value)));
                }
            } else {
                f[0] = i[0];
                f[1] = i[1];
                f[2] = i[2];
            }
            if (isStopped())
                break;
        }
    }
    return 0;
}

// The same formula for a single colour with alpha as a fraction. Outside the band, and for the
// fourth component, the image value is returned unchanged.
CvScalar VirtualMatting::comForeground(CvScalar image, CvScalar background, float alpha)
{
    CvScalar result = image;
    // The band is decided on the 8-bit alpha the fraction came from.
    const long a255 = std::lround(alpha * 255.0f);
    if (a255 > 5 && a255 < 250) {
        const float rest = 1.0f - alpha;
        for (int c = 0; c < 3; ++c) {
            const double value = (image.val[c] - background.val[c] * static_cast<double>(rest)) /
                                 static_cast<double>(alpha);
            result.val[c] = clampByte(static_cast<int>(value));
        }
    }
    return result;
}
