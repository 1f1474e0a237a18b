#pragma once
// Turns the outline loaded into a glyph slot into oriented contours of points
// (26.6 units, y upwards) and, on request, into a tessellated mesh.

#include "FTContour.h"
#include "FTMesh.h"

class FTVectoriser
{
public:
    // A null slot, or one without an outline, gives an empty vectoriser.
    explicit FTVectoriser(const FT_GlyphSlot glyph);
    virtual ~FTVectoriser();
    FTVectoriser(const FTVectoriser&) = delete;
    FTVectoriser& operator=(const FTVectoriser&) = delete;

    // Tessellates the contours into a new mesh, replacing the previous one.
    // outsetType 0 uses the points, 1 the front points and 2 the back points,
    // both built now with the given outset.
    void MakeMesh(double zNormal = 1.0, int outsetType = 0, float outsetSize = 0.0f);
    const FTMesh* GetMesh() const { return m_mesh; }

    size_t PointCount() const;
    size_t ContourCount() const { return m_ftContourCount; }
    // Null past the end.
    const FTContour* Contour(size_t index) const;
    int ContourFlag() const { return m_contourFlag; }

private:
    void ProcessContours(const FT_Outline& outline);

    FTContour** m_contourList = nullptr;
    FTMesh* m_mesh = nullptr;
    short m_ftContourCount = 0;
    int m_contourFlag = 0;
};
