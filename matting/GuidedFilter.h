#pragma once

#include <opencv2/core.hpp>

#include <vector>

// Edge-preserving smoothing: every output pixel is a local linear function of
// the guide, fitted over a square window of the input.
class GuidedFilterImpl
{
public:
    virtual ~GuidedFilterImpl() {}

    cv::Mat filter(const cv::Mat& p, int depth) const;

protected:
    int guideDepth = CV_32F;

private:
    virtual cv::Mat filterSingleChannel(const cv::Mat& p) const = 0;
};

class GuidedFilterMono : public GuidedFilterImpl
{
public:
    GuidedFilterMono(const cv::Mat& guide, int windowSize, double eps);

private:
    cv::Mat filterSingleChannel(const cv::Mat& p) const override;

    int windowSize;
    double eps;
    cv::Mat guide;
    cv::Mat meanGuide;
    cv::Mat varGuide;
};

class GuidedFilterColor : public GuidedFilterImpl
{
public:
    GuidedFilterColor(const cv::Mat& guide, int windowSize, double eps);

private:
    cv::Mat filterSingleChannel(const cv::Mat& p) const override;

    std::vector<cv::Mat> guideChannels;
    int windowSize;
    double eps;
    cv::Mat channelMeans[3];
    // Entries 00, 01, 02, 11, 12, 22 of the per-pixel inverse covariance.
    cv::Mat invCov[6];
};

class GuidedFilter
{
public:
    // The guide must have 1 or 3 channels; the box side is 2r + 1.
    GuidedFilter(const cv::Mat& I, int r, double eps);
    ~GuidedFilter();

    GuidedFilter(const GuidedFilter&) = delete;
    GuidedFilter& operator=(const GuidedFilter&) = delete;

    // depth -1 keeps the input's depth.
    cv::Mat filter(const cv::Mat& p, int depth = -1) const;

private:
    GuidedFilterImpl* impl;
};

cv::Mat guidedFilter(const cv::Mat& I, const cv::Mat& p, int r, double eps, int depth = -1);
