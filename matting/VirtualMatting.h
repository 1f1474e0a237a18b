#pragma once

#include <atomic>
#include <exception>

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h>
#include <opencv2/core/types_c.h>

#include "CutStatistics.h"
#include "ScribbleCut.h"

// Receives the premultiplied 8-bit 4-channel composite. The image belongs to
// the instance and stays valid until its next matteImage or its destruction.
typedef void (*MattingResultCallback)(IplImage* result);

// Receives a width x height 8-bit mask (rows packed) allocated with malloc;
// the receiver owns it and releases it with free.
typedef void (*MattingMaskCallback)(const char* data, int width, int height);

// Receives a status text.
typedef void (*MattingStatusCallback)(const char* status);

// Base of every matting solver. One instance owns one image set: the photo,
// a working copy (reduced for the cut instances), a trimap, the alpha matte,
// the estimated foreground and background and the composite handed back
// through the result callback. Subclasses supply comAlpha.
//
// All operations run on one thread; only stopThread may be called from any
// thread while an operation runs. A set stop flag ends every loop early and
// suppresses the result callback; the caller clears it before each request.
class VirtualMatting {
public:
    VirtualMatting(MattingResultCallback result, MattingMaskCallback trimapMask,
                   MattingMaskCallback expandTrimap, MattingStatusCallback status);
    virtual ~VirtualMatting();

    VirtualMatting(const VirtualMatting&) = delete;
    VirtualMatting& operator=(const VirtualMatting&) = delete;

    // Decodes a photo file in colour as the working image; width and height
    // receive its size. 0, or -1 when the file cannot be decoded (the
    // instance then keeps what it held).
    virtual int loadImage(const char* path, int& width, int& height);
    // Working image = the buffer, rows flipped. 0, or -1 for a bad buffer.
    virtual int loadImageWithBuffer(unsigned char* data, int width, int height, int channels);
    // Trimap from a buffer (0 background, 255 foreground, 128 unknown),
    // bilinearly resized to the working size when fitToWorking, else kept at
    // width x height. With the stop flag set nothing changes.
    virtual int loadTrimap(unsigned char* data, int width, int height, int channels,
                           bool fitToWorking);
    // Computes m_pAlpha from the working image and the trimap.
    virtual int comAlpha() = 0;
    // Foreground from the working image, the alpha and the background.
    virtual int comImgForeground();
    // Premultiplied composite at the photo's size, then the result callback.
    virtual int matteImage();
    virtual int solveAlphaWithExpandTrimp();
    // Hooks: the end of every image load; before a loader drops the working
    // image; the start of every trimap load.
    virtual void initData();
    virtual void releaseLoadData();
    virtual void initTrimapData();
    // Gaussian smoothing of the alpha with a kernel that grows with the
    // working size (3 x 3 for reduced instances).
    virtual void smoothAlpha();

    // Reduced loaders: keep the photo as the source image and work on a copy
    // fitted into 320 x 240 (or 240 x 320), with the colour bins and the edge
    // variance of the cut. 0, or -1 for a bad buffer or an undecodable file.
    int loadSmallImageWithBuffer(unsigned char* data, int width, int height, int channels);
    int loadImageWithLowResolution(const char* path);

    // Fits width x height into boxLong x boxShort (portrait: boxShort x
    // boxLong) keeping the aspect ratio; never enlarges, never yields a side
    // below 1.
    static void resetImageSize(int& width, int& height, int boxLong, int boxShort);

    // Trimap from an image file. 0, or -1 when it cannot be decoded.
    int loadTrimap(const char* path);

    // Sets (true) or clears (false) the stop flag; returns the stored value.
    int stopThread(bool stop);

    IplImage* getAlphaMatte() { return m_pAlpha; }
    IplImage* getForegound() { return m_pForeground; }
    IplImage* getBackgound() { return m_pBackground; }

    // Composites at this instance's size from another instance's alpha and
    // background (both resized to the working size). 0, or -1 without a
    // working image or with a null argument.
    int matteWithAlphaAndBackground(IplImage* alpha, IplImage* background);
    // The same from a given alpha and foreground.
    int matteWithAlphaAndForeground(IplImage* alpha, IplImage* foreground);

    // F = (I - B (1 - a)) / a where 5 < a < 250, else F = I. All four images
    // of one size; image 3 or 4 channels, background and foreground 3.
    int comForegroundWithAlphaAndBackground(IplImage* image, IplImage* alpha,
                                            IplImage* background, IplImage* foreground);
    // The same for one pixel, alpha as a fraction 0..1.
    CvScalar comForeground(CvScalar image, CvScalar background, float alpha);

    // Cuts the photo of a reduced instance with a rectangle (source pixels,
    // stored row order) and a scribble buffer of one label per source pixel.
    // scribbleWidth and scribbleHeight give the buffer's size and must match
    // the source image; 0 x 0 means "the source size" for callers that do
    // not know it. algorithm: 1 GrabCut, 2 OneCut, other values skip the
    // segmentation. Replaces trimap, alpha and composite, sends the composite
    // and the trimap mask at source size (neither after a stop). Instances
    // without a source image cut at the working size and send no mask.
    // 0 when the cut ran (also when stopped); -1 on a size mismatch, without
    // a loaded image, or when the segmentation failed ("grabCut error").
    int cutWithScibbleInRect(int x, int y, int width, int height, unsigned char* scribbles,
                             int scribbleWidth, int scribbleHeight, int algorithm);
    // What ended the last cut's segmentation ("grabCut error"), so its caller
    // can say why (memory that could not be had, above all); null when the
    // last cut's segmentation did not fail.
    std::exception_ptr cutFailure() const { return m_cutFailure; }

protected:
    // Helpers of the cut.
    INT_RECT setRectInMask(cv::Mat& mask, INT_RECT rect);
    int changeCutInputMask(cv::Mat& mask, unsigned char* scribbles, int width, int height);
    int mapMaskTo255(cv::Mat mask, cv::Mat& trimap);
    int callbackTrimapMask(cv::Mat trimap);

    bool isStopped() const { return m_nStop.load(std::memory_order_relaxed) != 0; }

    MattingResultCallback m_resultCallback;
    MattingMaskCallback m_trimapMaskCallback;
    MattingStatusCallback m_statusCallback;
    MattingMaskCallback m_expandTrimapCallback;

    IplImage* m_pImage;        // working image, channels as loaded
    IplImage* m_pSourceImage;  // photo at its loaded size (reduced loaders), or null
    IplImage* m_pTrimap;       // trimap, or null
    IplImage* m_pMatteResult;  // composite, 8-bit 4 channels, or null
    IplImage* m_pAlpha;        // 8-bit 1 channel, working size
    IplImage* m_pForeground;   // 8-bit 3 channels, working size
    IplImage* m_pBackground;   // 8-bit 3 channels, working size, or null

    // Stop flag: 0 run, 1 stop. Written from any thread, polled by the loops
    // (and by address inside the max-flow run and the KNN solver).
    std::atomic<int> m_nStop;

    cv::Mat m_binIndex;        // 32-bit float bin number per working pixel
    int m_nBinCount;
    float m_fEdgeVariance;

    // 8-bit 3-channel copy of an image's first three channels (grey
    // images are replicated).
    static cv::Mat threeChannelCopy(const IplImage* image);

private:
    std::exception_ptr m_cutFailure;

    void replaceWorkingImage(IplImage* image);
    void recreateAlphaAndForeground();
    void computeCutStatistics();
};
