#pragma once

#include "VirtualMatting.h"

// KNN alpha matting on a copy of the photo fitted into 600 x 600. The alpha
// comes from the KNN solve; the foreground is estimated from the alpha and a
// background the caller supplies, then smoothed by the guided filter.
class KNNMatting : public VirtualMatting
{
public:
    KNNMatting(MattingResultCallback result, MattingMaskCallback trimapMask,
               MattingMaskCallback expandTrimap, MattingStatusCallback status);
    ~KNNMatting() override;

    // Keeps the photo (rows flipped) as the source and works on a copy fitted
    // into 600 x 600. 0, or -1 for a bad buffer.
    int loadImageWithBuffer(unsigned char* data, int width, int height, int channels) override;
    // The KNN solve (see knnMatting); known pixels keep alpha 0 or 255 after
    // the smoothing. 0, or -1 without a working image of at least three
    // channels, without a trimap, with a trimap whose size differs from the
    // working image, or when the solve gives a value that is not a number
    // (the previous matte is kept).
    int comAlpha() override;
    int comImgForeground() override;
    void initData() override;
    void releaseLoadData() override;
    void initTrimapData() override;

    // Copies the last solve's alpha into the alpha image.
    virtual void updateAlphaMatte();

    // Bilinear copies at the working size; -1 without a working image or for
    // an image that is not 8-bit with 3 channels.
    int setForegound(IplImage* foreground);
    int setBackgound(IplImage* background);

    // RGBA gray alpha of the last completed solve (working size), or null.
    const unsigned char* resultBuffer() const { return m_pResultBuffer; }

private:
    int setWorkingSizeCopy(IplImage* image, IplImage*& target);

    unsigned char* m_pResultBuffer;
};
