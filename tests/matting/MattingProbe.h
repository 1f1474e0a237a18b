#pragma once

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <opencv2/core.hpp>

#include "VirtualMatting.h"

namespace mattingtest {

// Records what the matting callbacks delivered. The callbacks are plain
// function pointers, so the record is process-wide; reset() it per test.
struct CallbackLog {
    int results = 0;
    cv::Mat lastResult;     // copy of the last composite
    int masks = 0;
    cv::Mat lastMask;       // copy of the last trimap mask
    int maskWidth = 0;
    int maskHeight = 0;

    static CallbackLog& get()
    {
        static CallbackLog log;
        return log;
    }
    static void reset() { get() = CallbackLog(); }

    static void onResult(IplImage* image)
    {
        CallbackLog& log = get();
        ++log.results;
        log.lastResult = cv::cvarrToMat(image).clone();
    }
    static void onMask(const char* data, int width, int height)
    {
        CallbackLog& log = get();
        ++log.masks;
        log.maskWidth = width;
        log.maskHeight = height;
        log.lastMask = cv::Mat(height, width, CV_8UC1, const_cast<char*>(data)).clone();
        std::free(const_cast<char*>(data));
    }
};

// A solver whose alpha is the trimap itself, so the cut's trimap shows
// through the alpha and the composite. Exposes the base's state.
class ProbeMatting : public VirtualMatting {
public:
    explicit ProbeMatting(MattingResultCallback result = &CallbackLog::onResult,
                          MattingMaskCallback trimapMask = &CallbackLog::onMask)
        : VirtualMatting(result, trimapMask, nullptr, nullptr)
    {
    }

    int comAlpha() override
    {
        ++comAlphaCalls;
        if (!m_pTrimap || !m_pAlpha || isStopped())
            return 0;
        cv::Mat trimap = cv::cvarrToMat(m_pTrimap);
        cv::Mat alpha = cv::cvarrToMat(m_pAlpha);
        if (trimap.size() != alpha.size())
            return -1;
        std::vector<cv::Mat> planes;
        cv::split(trimap, planes);
        planes[0].copyTo(alpha);
        return 0;
    }

    cv::Mat image() const { return m_pImage ? cv::cvarrToMat(m_pImage) : cv::Mat(); }
    cv::Mat source() const { return m_pSourceImage ? cv::cvarrToMat(m_pSourceImage) : cv::Mat(); }
    cv::Mat trimap() const { return m_pTrimap ? cv::cvarrToMat(m_pTrimap) : cv::Mat(); }
    cv::Mat result() const { return m_pMatteResult ? cv::cvarrToMat(m_pMatteResult) : cv::Mat(); }
    cv::Mat alpha() const { return m_pAlpha ? cv::cvarrToMat(m_pAlpha) : cv::Mat(); }
    cv::Mat foreground() const { return m_pForeground ? cv::cvarrToMat(m_pForeground) : cv::Mat(); }
    const cv::Mat& bins() const { return m_binIndex; }
    int binCount() const { return m_nBinCount; }
    float edgeVariance() const { return m_fEdgeVariance; }
    void setBinCount(int count) { m_nBinCount = count; }
    bool stopped() const { return isStopped(); }

    int comAlphaCalls = 0;
};

// Packed RGBA buffer of a photo, in the caller's (unflipped) row order.
inline std::vector<unsigned char> rgbaBuffer(const cv::Mat& rgba)
{
    CV_Assert(rgba.type() == CV_8UC4);
    std::vector<unsigned char> buffer(rgba.total() * 4);
    for (int y = 0; y < rgba.rows; ++y)
        std::memcpy(buffer.data() + static_cast<size_t>(y) * rgba.cols * 4, rgba.ptr(y), rgba.cols * 4);
    return buffer;
}

}  // namespace mattingtest
