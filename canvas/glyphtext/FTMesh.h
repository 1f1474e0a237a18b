#pragma once
// What the tessellator makes of a glyph: a list of pieces, each one GL
// primitive, filled through the tessellator callbacks.

#include "FTList.h"
#include "FTPoint.h"
#include "FTTesselation.h"
#include "FTVector.h"

class FTMesh
{
public:
    FTMesh();
    ~FTMesh();
    FTMesh(const FTMesh&) = delete;
    FTMesh& operator=(const FTMesh&) = delete;

    void Begin(unsigned int polygonType);
    void AddPoint(double x, double y, double z);
    // Stores a vertex the tessellator made at an intersection; the returned
    // coordinates stay valid as long as the mesh.
    const double* Combine(double x, double y, double z);
    void End();
    void Error(unsigned int error) { m_err = error; }

    size_t TesselationCount() const { return m_tesselationList.size(); }
    // Null past the end.
    const FTTesselation* Tesselation(size_t index) const;
    // The last tessellator error, 0 when none.
    unsigned int Error() const { return m_err; }

private:
    FTTesselation* m_currentTesselation = nullptr;
    FTVector<FTTesselation*> m_tesselationList;
    FTList<FTPoint> m_tempPointList;
    unsigned int m_err = 0;
};
