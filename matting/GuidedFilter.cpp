/*
 * Fits a linear model of the input from the guide in the window around each pixel, then averages
 * the models covering a pixel and applies them to the guide there. The constructors do the work
 * that depends on the guide alone, so one object can filter several inputs without repeating it.
 * GuidedFilter picks the one- or three-channel implementation; its calls go through
 * GuidedFilterImpl::filter, which converts the depth, splits the channels and hands them to
 * filterSingleChannel. The input must have the guide's size, because the two are multiplied
 * element by element.
 */
#include "GuidedFilter.h"

#include <opencv2/imgproc.hpp>

namespace {

// Normalised w x w box mean; the default border reflects without repeating
// the edge pixel.
cv::Mat boxfilter(const cv::Mat& I, int w)
{
    cv::Mat result;
    cv::blur(I, result, cv::Size(w, w));
    return result;
}

// Shares the matrix when it already has the depth, else converts it
// without rescaling.
cv::Mat convertTo(const cv::Mat& mat, int depth)
{
    if (mat.depth() == depth)
        return mat;
    cv::Mat result;
    mat.convertTo(result, depth);
    return result;
}

// 8-bit guides keep their 0..255 values, so eps is in squared 0..255 units.
cv::Mat floatGuide(const cv::Mat& I)
{
    // The clone detaches the stored guide from the caller's image, which may be overwritten
    // between construction and a later filter call.
    if (I.depth() == CV_32F || I.depth() == CV_64F)
        return I.clone();
    return convertTo(I, CV_32F);
}

} // namespace

cv::Mat GuidedFilterImpl::filter(const cv::Mat& p, int depth) const
{
    // Mat::mul needs both operands in the same type, so the input takes the guide's depth before
    // any product is formed.
    cv::Mat p2 = convertTo(p, guideDepth);

    cv::Mat result;
    if (p.channels() == 1) {
        result = filterSingleChannel(p2);
    } else {
        std::vector<cv::Mat> pc;
        cv::split(p2, pc);
        for (cv::Mat& channel : pc)
            channel = filterSingleChannel(channel);
        cv::merge(pc, result);
    }

    // Going back to an 8-bit depth rounds the result and clamps it to 0..255.
    return convertTo(result, depth == -1 ? p.depth() : depth);
}

GuidedFilterMono::GuidedFilterMono(const cv::Mat& I, int w, double e)
    : windowSize(w), eps(e)
{
    guide = floatGuide(I);
    guideDepth = guide.depth();

    meanGuide = boxfilter(guide, windowSize);
    cv::Mat meanGuideSq = boxfilter(guide.mul(guide), windowSize);
    // Variance as mean of squares minus square of the mean: a window half 0 and half 10 gives 50 -
    // 25 = 25.
    varGuide = meanGuideSq - meanGuide.mul(meanGuide);
}

cv::Mat GuidedFilterMono::filterSingleChannel(const cv::Mat& p) const
{
    cv::Mat meanP = boxfilter(p, windowSize);
    cv::Mat meanIp = boxfilter(guide.mul(p), windowSize);
    cv::Mat covIp = meanIp - meanGuide.mul(meanP);

    // The slope is near 1 where the guide varies much more than eps and near 0 where it is flat.
    // Filtering the guide by itself with eps 100, a variance of 300 gives 0.75 and a variance of 1
    // about 0.01. A positive eps also keeps the divisor off zero in flat windows.
    cv::Mat a = covIp / (varGuide + eps);
    cv::Mat b = meanP - a.mul(meanGuide);

    cv::Mat meanA = boxfilter(a, windowSize);
    cv::Mat meanB = boxfilter(b, windowSize);
    return meanA.mul(guide) + meanB;
}

GuidedFilterColor::GuidedFilterColor(const cv::Mat& I, int w, double e)
    : windowSize(w), eps(e)
{
    cv::Mat guide = floatGuide(I);
    guideDepth = guide.depth();
    cv::split(guide, guideChannels);

    const cv::Mat& I0 = guideChannels[0];
    const cv::Mat& I1 = guideChannels[1];
    const cv::Mat& I2 = guideChannels[2];
    for (int c = 0; c < 3; ++c)
        channelMeans[c] = boxfilter(guideChannels[c], windowSize);
    const cv::Mat& m0 = channelMeans[0];
    const cv::Mat& m1 = channelMeans[1];
    const cv::Mat& m2 = channelMeans[2];

    // Only the diagonal gets eps. It keeps the matrix invertible where the window is flat or the
    // channels move together, as in grey areas.
    cv::Mat c00 = boxfilter(I0.mul(I0), windowSize) - m0.mul(m0) + eps;
    cv::Mat c01 = boxfilter(I0.mul(I1), windowSize) - m0.mul(m1);
    cv::Mat c02 = boxfilter(I0.mul(I2), windowSize) - m0.mul(m2);
    cv::Mat c11 = boxfilter(I1.mul(I1), windowSize) - m1.mul(m1) + eps;
    cv::Mat c12 = boxfilter(I1.mul(I2), windowSize) - m1.mul(m2);
    cv::Mat c22 = boxfilter(I2.mul(I2), windowSize) - m2.mul(m2) + eps;

    // Inverse of the symmetric covariance as its adjugate over its determinant.
    cv::Mat inv00 = c11.mul(c22) - c12.mul(c12);
    cv::Mat inv01 = c02.mul(c12) - c01.mul(c22);
    cv::Mat inv02 = c01.mul(c12) - c02.mul(c11);
    cv::Mat inv11 = c00.mul(c22) - c02.mul(c02);
    cv::Mat inv12 = c02.mul(c01) - c00.mul(c12);
    cv::Mat inv22 = c00.mul(c11) - c01.mul(c01);

    // Expansion along the first row, reusing its cofactors. A flat window with eps 100 has 100 on
    // the diagonal and 0 elsewhere, so det is 1e6 and inv00 / det is 0.01.
    cv::Mat det = c00.mul(inv00) + c01.mul(inv01) + c02.mul(inv02);

    invCov[0] = inv00 / det;
    invCov[1] = inv01 / det;
    invCov[2] = inv02 / det;
    invCov[3] = inv11 / det;
    invCov[4] = inv12 / det;
    invCov[5] = inv22 / det;
}

cv::Mat GuidedFilterColor::filterSingleChannel(const cv::Mat& p) const
{
    const cv::Mat& I0 = guideChannels[0];
    const cv::Mat& I1 = guideChannels[1];
    const cv::Mat& I2 = guideChannels[2];
    const cv::Mat& m0 = channelMeans[0];
    const cv::Mat& m1 = channelMeans[1];
    const cv::Mat& m2 = channelMeans[2];

    cv::Mat meanP = boxfilter(p, windowSize);
    cv::Mat cov0p = boxfilter(I0.mul(p), windowSize) - m0.mul(meanP);
    cv::Mat cov1p = boxfilter(I1.mul(p), windowSize) - m1.mul(meanP);
    cv::Mat cov2p = boxfilter(I2.mul(p), windowSize) - m2.mul(meanP);

    // Row by column product with the symmetric inverse: entries 1, 2 and 4 of invCov each serve
    // two mirrored positions.
    cv::Mat a0 = invCov[0].mul(cov0p) + invCov[1].mul(cov1p) + invCov[2].mul(cov2p);
    cv::Mat a1 = invCov[1].mul(cov0p) + invCov[3].mul(cov1p) + invCov[4].mul(cov2p);
    cv::Mat a2 = invCov[2].mul(cov0p) + invCov[4].mul(cov1p) + invCov[5].mul(cov2p);

    cv::Mat b = meanP - a0.mul(m0) - a1.mul(m1) - a2.mul(m2);

    return boxfilter(a0, windowSize).mul(I0) + boxfilter(a1, windowSize).mul(I1)
        + boxfilter(a2, windowSize).mul(I2) + boxfilter(b, windowSize);
}

GuidedFilter::GuidedFilter(const cv::Mat& I, int r, double eps)
    : impl(nullptr)
{
    // The colour version reads split channels 0 to 2, so other channel counts have to stop here.
    CV_Assert(I.channels() == 1 || I.channels() == 3);

    if (I.channels() == 1)
        impl = new GuidedFilterMono(I, 2 * r + 1, eps);
    else
        impl = new GuidedFilterColor(I, 2 * r + 1, eps);
}

GuidedFilter::~GuidedFilter()
{
    // The object is the sole owner of impl; copying is deleted in the class so that it is freed
    // once.
    delete impl;
}

cv::Mat GuidedFilter::filter(const cv::Mat& p, int depth) const
{
    return impl->filter(p, depth);
}

cv::Mat guidedFilter(const cv::Mat& I, const cv::Mat& p, int r, double eps, int depth)
{
    // The guide's statistics are computed anew on each call; keep a GuidedFilter to run several
    // inputs against one guide.
    return GuidedFilter(I, r, eps).filter(p, depth);
}
