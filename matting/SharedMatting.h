#pragma once

#include "VirtualMatting.h"

struct TrimapClasses;

#include <vector>

// Shared-sampling alpha matting: known regions grow into the unknown band,
// every unknown pixel gathers foreground and background samples along five
// rays, picks the best pair, refines it with its neighbours' choices and is
// smoothed locally. Produces alpha, foreground and background at the
// working size.
class SharedMatting : public VirtualMatting
{
public:
    // Gathering result of one unknown pixel.
    struct Tuple
    {
        cv::Scalar fg;
        cv::Scalar bg;
        float fgSigma2;
        float bgSigma2;
        int found; // 1 when a pair was chosen, -1 when none was
    };

    // Refinement record of one pixel.
    struct Ftuple
    {
        cv::Scalar fg;
        cv::Scalar bg;
        float alpha;
        float confidence;
    };

    struct labelPoint
    {
        int x; // row
        int y; // column
        int label;
    };

    SharedMatting(MattingResultCallback result, MattingMaskCallback trimapMask,
                  MattingMaskCallback expandTrimap, MattingStatusCallback status);
    ~SharedMatting() override;

    // Alpha, foreground and background on mattingThreads() threads (the
    // same bits on any number). Known pixels keep alpha 0 or 255 after the
    // smoothing. A trimap with only foreground known gives 255 wherever it is
    // unknown, with only background 0, with neither its own values. 0, or -1
    // without a working image of at least three channels, without a trimap,
    // or with a trimap whose size differs from the working image.
    int comAlpha() override;
    // As comAlpha on the trimap as given (no expansion), then the composite.
    int solveAlphaWithExpandTrimp() override;
    void initData() override;
    void releaseLoadData() override;
    void initTrimapData() override;

    // Lists the unknown pixels of the trimap as given.
    virtual void unknownPoint();
    // Sends the (expanded) trimap values; -1 without a callback or values.
    virtual int callbackExpandTrimap();

    int expandRadius() const { return m_nExpandRadius; }
    // Trimap value of a pixel after the last expansion, -1 outside.
    int expandedTrimapValue(int row, int column) const;

private:
    bool prepareRun();
    // The solve with the given first step, the smoothing and the pinning of
    // the known pixels; false when nothing is loaded.
    bool solvePhases(void (SharedMatting::*expand)());
    // The four sampling phases after the first step.
    void solveSampled(void (SharedMatting::*expand)());
    // A trimap that knows only one side, or neither.
    void solveOneSided(const TrimapClasses& classes);
    void expandKnown();
    void gathering();
    void refineSample();
    void localSmooth();
    void setForegoundData();
    void setBackgoundData();
    void updateAlphaMatte();

    // Steps for one pixel, each safe to run on several threads at once.
    void copyTrimapValues();
    int expansionRadius() const;
    int expansionLabel(int row, int column, int radius) const;
    Tuple gatherPoint(const cv::Point& p, std::vector<cv::Point>& F, std::vector<cv::Point>& B) const;
    void refinePoint(int point);
    void smoothPoint(const cv::Point& p);
    void writeRecordColours(IplImage* image, cv::Scalar Ftuple::*colour);
    // Chunk sizes of the loops over rows and over unknown pixels.
    int rowGrain() const;
    int pointGrain() const;

    void sample(const cv::Point& p, std::vector<cv::Point>& F, std::vector<cv::Point>& B) const;
    float pfP(const cv::Point& p, const std::vector<cv::Point>& F,
              const std::vector<cv::Point>& B) const;
    float eP(int i1, int j1, int i2, int j2) const;
    float nP(int i, int j, const cv::Scalar& F, const cv::Scalar& B) const;
    float gP(const cv::Point& p, const cv::Point& fp, const cv::Point& bp, float dpf,
             float pf) const;
    float sigma2(const cv::Point& q) const;

    cv::Scalar color(int row, int column) const;
    const unsigned char* pixel(int row, int column) const
    {
        return m_pImageData + static_cast<size_t>(row) * m_nImageStep
            + static_cast<size_t>(column) * m_nImageChannels;
    }
    bool known(int row, int column) const
    {
        const int v = trimapValue(row, column);
        return v == 0 || v == 255;
    }
    unsigned char& trimapValue(int row, int column) { return m_ppTrimapValues[index(row, column)]; }
    int trimapValue(int row, int column) const { return m_ppTrimapValues[index(row, column)]; }
    size_t index(int row, int column) const
    {
        return static_cast<size_t>(row) * m_nWidth + column;
    }

    // Points hold the row in x and the column in y.
    std::vector<cv::Point> m_unknownPoints;
    std::vector<Tuple> m_tuples;
    std::vector<Ftuple> m_ftuples;  // one per entry of m_unknownPoints
    int m_nExpandRadius;
    // Per-pixel arrays of the loaded working image, row-major.
    std::vector<int> m_ppTupleIndex;
    std::vector<unsigned char> m_ppTrimapValues;  // trimap bytes, as changed by expansion
    std::vector<int> m_ppAlphaValues;
    int m_nWidth;
    int m_nHeight;

    // During gathering: how far each pixel is from the nearest known
    // foreground and background pixel, along the longer axis.
    std::vector<unsigned short> m_distanceToForeground;
    std::vector<unsigned short> m_distanceToBackground;

    // The working image during a run.
    const unsigned char* m_pImageData;
    int m_nImageStep;
    int m_nImageChannels;
};
