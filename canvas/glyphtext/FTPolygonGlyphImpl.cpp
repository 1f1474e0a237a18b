#include "FTPolygonGlyphImpl.h"

#include <vector>

#include "GlyphDraw.h"

// The error of a glyph whose slot holds no outline.
static const int kNotAnOutline = 20;

FTPolygonGlyphImpl::FTPolygonGlyphImpl(FT_GlyphSlot glyph, float outset, bool /*useDisplayList*/)
    : FTGlyphImpl(glyph)
{
    if (!glyph || glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        m_err = kNotAnOutline;
        return;
    }
    m_vectoriser = new FTVectoriser(glyph);
    // Too little to draw: the glyph only advances the pen.
    if (m_vectoriser->ContourCount() < 1 || m_vectoriser->PointCount() < 3)
    {
        delete m_vectoriser;
        m_vectoriser = nullptr;
        return;
    }
    m_outset = outset;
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
            xs[i] = (float)(piece->Point(i).X() / 64.0 + pen.X());
            ys[i] = (float)(piece->Point(i).Y() / 64.0 + pen.Y());
        }
        myccDrawElements(xs.data(), ys.data(), (unsigned int)n, piece->PolygonType(), m_renderContext);
    }
    return m_advance;
}
