#pragma once
// One closed contour of a glyph outline, flattened into points (26.6 units,
// y upwards), with the outward direction of every point.

#include "FTPoint.h"
#include "FTVector.h"

class FTContour
{
public:
    // Flattens n points of a FreeType contour; quadratic and cubic segments
    // become five steps each.
    FTContour(FT_Vector* contour, char* tags, unsigned int n);

    // Orients the contour from its nesting depth (even: outer, clockwise; odd:
    // a hole, counter-clockwise) and computes the outset directions.
    void SetParity(int parity);

    // point + direction * outset for every point, replacing earlier ones.
    void buildFrontOutset(float outset);
    void buildBackOutset(float outset);

    const FTPoint& Point(size_t index) const { return m_pointList[index]; }
    const FTPoint& Outset(size_t index) const { return m_outsetPointList[index]; }
    const FTPoint& FrontPoint(size_t index) const { return m_frontPointList[index]; }
    const FTPoint& BackPoint(size_t index) const { return m_backPointList[index]; }
    size_t PointCount() const { return m_pointList.size(); }
    size_t OutsetCount() const { return m_outsetPointList.size(); }
    size_t FrontPointCount() const { return m_frontPointList.size(); }
    size_t BackPointCount() const { return m_backPointList.size(); }
    bool IsClockwise() const { return m_clockwise; }

    static FTPoint evaluateCubicCurve(const FTPoint& a, const FTPoint& b, const FTPoint& c, const FTPoint& d,
                                      double t);

private:
    void AddPoint(const FTPoint& point);
    void evaluateQuadraticCurve(const FTPoint& a, const FTPoint& b, const FTPoint& c);
    void evaluateCubicSegment(const FTPoint& a, const FTPoint& b, const FTPoint& c, const FTPoint& d);
    void buildOutset(FTVector<FTPoint>& target, float outset) const;
    FTPoint ComputeOutsetPoint(const FTPoint& a, const FTPoint& b, const FTPoint& c) const;

    FTVector<FTPoint> m_pointList;
    FTVector<FTPoint> m_outsetPointList;
    FTVector<FTPoint> m_frontPointList;
    FTVector<FTPoint> m_backPointList;
    bool m_clockwise = false;
};
