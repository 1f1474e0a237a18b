#pragma once
// One piece of a tessellated glyph: vertices of one GL primitive.

#include "FTPoint.h"
#include "FTVector.h"

class FTTesselation
{
public:
    explicit FTTesselation(unsigned int polygonType) : m_polygonType(polygonType) { m_pointList.reserve(128); }

    void AddPoint(double x, double y, double z) { m_pointList.push_back(FTPoint(x, y, z)); }

    size_t PointCount() const { return m_pointList.size(); }
    const FTPoint& Point(size_t index) const { return m_pointList[index]; }
    // GL_TRIANGLES, GL_TRIANGLE_STRIP or GL_TRIANGLE_FAN, as the tessellator
    // reported it.
    unsigned int PolygonType() const { return m_polygonType; }

private:
    FTVector<FTPoint> m_pointList;
    unsigned int m_polygonType;
};
