/*
 * Turns a glyph's contours into triangles at each render and draws them piece by piece, shifted to
 * the pen. The vectoriser made in the constructor is owned here; without one, rendering only
 * returns the advance.
 */
#include "FTPolygonGlyphImpl.h"

#include <vector>

#include "GlyphDraw.h"

FTPolygonGlyphImpl::FTPolygonGlyphImpl(FT_GlyphSlot glyph, float outset, bool /*useDisplayList*/)
    : FTGlyphImpl(glyph)
    , m_vectoriser(MakeOutlineVectoriser(glyph))
    , m_outset(outset)
{
}

FTPolygonGlyphImpl::~FTPolygonGlyphImpl()
{
    delete m_vectoriser;
}

const FTPoint& FTPolygonGlyphImpl::RenderImpl(const FTPoint& pen, int /*renderMode*/)
{
    if (!m_vectoriser)
    {
        return m_advance;
    }
    m_vectoriser->MakeMesh(1.0, 1, m_outset);
    const FTMesh* mesh = m_vectoriser->GetMesh();
    std::vector<float> xs;
    std::vector<float> ys;
    for (size_t t = 0; t < mesh->TesselationCount(); t++)
    {
        const FTTesselation* piece = mesh->Tesselation(t);
        size_t n = piece->PointCount();
        if (n == 0)
        {
            continue;
        }
        xs.resize(n);
        ys.resize(n);
        for (size_t i = 0; i < n; i++)
        {
            // Vectoriser points are in 1/64 pixel and the pen is in pixels: x = 640 with the pen
            // at 5 gives 10 + 5 = 15.
            xs[i] = (float)(piece->Point(i).X() / 64.0 + pen.X());
            ys[i] = (float)(piece->Point(i).Y() / 64.0 + pen.Y());
        }
        myccDrawElements(xs.data(), ys.data(), (unsigned int)n, piece->PolygonType(), m_renderContext);
    }
    return m_advance;
}
