#include "ScribbleCut.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "OneCut.h"
#include "VirtualMatting.h"

namespace {

// Parameters of the OneCut energy.
const float kSmoothWeight = 20.0f;
const float kSeparationWeight = 1.0f;
const int kNeighbourRadius = 1;
const int kGrabCutIterations = 3;

}  // namespace

INT_RECT VirtualMatting::setRectInMask(cv::Mat& mask, INT_RECT rect)
{
    CV_Assert(!mask.empty());
    mask.setTo(cv::Scalar(cv::GC_BGD));

    // The last column and row stay background: they are always a safe
    // background sample for the models.
    const long long x0 = std::max(rect.x, 0);
    const long long y0 = std::max(rect.y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(rect.x) + rect.width, mask.cols - 1);
    const long long y1 = std::min<long long>(static_cast<long long>(rect.y) + rect.height, mask.rows - 1);
    INT_RECT clipped = {0, 0, 0, 0};
    if (x0 >= x1 || y0 >= y1)
        return clipped;
    clipped.x = static_cast<int>(x0);
    clipped.y = static_cast<int>(y0);
    clipped.width = static_cast<int>(x1 - x0);
    clipped.height = static_cast<int>(y1 - y0);
    mask(cv::Rect(clipped.x, clipped.y, clipped.width, clipped.height)).setTo(cv::Scalar(cv::GC_PR_FGD));
    return clipped;
}

int VirtualMatting::changeCutInputMask(cv::Mat& mask, unsigned char* scribbles, int width, int height)
{
    const cv::Mat source(height, width, CV_8UC1, scribbles);
    cv::Mat labels;
    // Labels are codes, not intensities: interpolating between background (0)
    // and unmarked (3) would invent foreground (1).
    cv::resize(source, labels, mask.size(), 0, 0, cv::INTER_NEAREST_EXACT);

    for (int y = 0; y < mask.rows; ++y) {
        if (isStopped())
            break;
        const uchar* l = labels.ptr<uchar>(y);
        uchar* m = mask.ptr<uchar>(y);
        for (int x = 0; x < mask.cols; ++x) {
            if (l[x] == kScribbleBackground)
                m[x] = cv::GC_BGD;
            else if (l[x] == kScribbleForeground)
                m[x] = cv::GC_FGD;
        }
    }
    return 0;
}

int VirtualMatting::mapMaskTo255(cv::Mat mask, cv::Mat& trimap)
{
    trimap = cv::Mat::zeros(mask.size(), CV_8UC1);
    for (int y = 0; y < mask.rows; ++y) {
        if (isStopped())
            break;
        const uchar* m = mask.ptr<uchar>(y);
        uchar* t = trimap.ptr<uchar>(y);
        for (int x = 0; x < mask.cols; ++x)
            t[x] = (m[x] == cv::GC_BGD || m[x] == cv::GC_PR_BGD) ? 0 : 255;
    }
    return 0;
}

int VirtualMatting::callbackTrimapMask(cv::Mat trimap)
{
    if (!m_trimapMaskCallback || !m_pSourceImage)
        return -1;
    // A stopped cut's mask is partial (often all zero) and would overwrite
    // the caller's trimap.
    if (isStopped())
        return -1;
    const int width = m_pSourceImage->width;
    const int height = m_pSourceImage->height;
    cv::Mat full;
    cv::resize(trimap, full, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);

    char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(width) * height));
    if (!buffer)
        return -1;
    for (int y = 0; y < height; ++y)
        std::memcpy(buffer + static_cast<size_t>(y) * width, full.ptr<uchar>(y), width);
    m_trimapMaskCallback(buffer, width, height);
    return 0;
}

int VirtualMatting::cutWithScibbleInRect(int x, int y, int width, int height, unsigned char* scribbles,
                                         int scribbleWidth, int scribbleHeight, int algorithm)
{
    m_cutFailure = nullptr;
    if (!m_pImage || !scribbles)
        return -1;
    const IplImage* photo = m_pSourceImage ? m_pSourceImage : m_pImage;
    const int sourceWidth = photo->width;
    const int sourceHeight = photo->height;
    // The buffer must cover the photo exactly; 0 x 0 stands for "the photo's
    // size" from callers that do not pass it.
    if (!(scribbleWidth == 0 && scribbleHeight == 0) &&
        (scribbleWidth != sourceWidth || scribbleHeight != sourceHeight))
        return -1;

    const int W = m_pImage->width;
    const int H = m_pImage->height;
    cv::Mat mask(H, W, CV_8UC1, cv::Scalar(cv::GC_BGD));

    const float scale = m_pSourceImage ? static_cast<float>(sourceHeight) / static_cast<float>(H) : 1.0f;
    INT_RECT working = {static_cast<int>(x / scale), static_cast<int>(y / scale),
                        static_cast<int>(width / scale), static_cast<int>(height / scale)};
    const INT_RECT clipped = setRectInMask(mask, working);
    changeCutInputMask(mask, scribbles, sourceWidth, sourceHeight);

    if (!isStopped()) {
        cv::Mat colour = threeChannelCopy(m_pImage);
        if (clipped.width != 0 && clipped.height != 0) {
            try {
                const cv::Rect rect(clipped.x, clipped.y, clipped.width, clipped.height);
                if (algorithm == kCutOneCut) {
                    oneCut(colour, mask, m_binIndex, m_nBinCount, m_fEdgeVariance, rect, kSmoothWeight,
                           kSeparationWeight, kNeighbourRadius, &m_nStop);
                } else if (algorithm == kCutGrabCut) {
                    // The colour models are learnt from the rectangle and
                    // the scribbles first: evaluating from empty models fits
                    // one Gaussian per side, and the cut then keeps only the
                    // part of the object nearest that single colour.
                    cv::Mat backgroundModel;
                    cv::Mat foregroundModel;
                    cv::grabCut(colour, mask, rect, backgroundModel, foregroundModel, 0,
                                cv::GC_INIT_WITH_MASK);
                    cv::grabCut(colour, mask, rect, backgroundModel, foregroundModel, kGrabCutIterations,
                                cv::GC_EVAL);
                }
            } catch (...) {
                printf("grabCut error\n");
                m_cutFailure = std::current_exception();
                return -1;
            }
        }
    }

    cv::Mat trimap;
    mapMaskTo255(mask, trimap);
    if (!isStopped())
        cv::GaussianBlur(trimap, trimap, cv::Size(3, 3), 0, 0, cv::BORDER_DEFAULT);

    // Each step honours the stop flag itself.
    loadTrimap(trimap.data, W, H, 1, true);
    comAlpha();
    matteImage();
    callbackTrimapMask(trimap);
    return 0;
}
