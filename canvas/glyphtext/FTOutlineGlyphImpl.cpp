/*
 * Keeps the contours of a glyph and, on each draw, shifts their points by the outset, scales them
 * to pixels, adds the pen and passes each contour to the draw routine.
 */
#include "FTOutlineGlyphImpl.h"

#include <vector>

#include "GlyphDraw.h"

FTOutlineGlyphImpl::FTOutlineGlyphImpl(FT_GlyphSlot glyph, float outset, bool /*useDisplayList*/)
    : FTGlyphImpl(glyph)
    , m_vectoriser(MakeOutlineVectoriser(glyph))
    , m_outset(outset)
{
}

FTOutlineGlyphImpl::~FTOutlineGlyphImpl()
{
    delete m_vectoriser;
}

const FTPoint& FTOutlineGlyphImpl::RenderImpl(const FTPoint& pen, int /*renderMode*/)
{
    // No contours means nothing to draw, but the pen still has to move on.
    if (!m_vectoriser)
    {
        return m_advance;
    }
    std::vector<float> xs;
    std::vector<float> ys;
    for (size_t c = 0; c < m_vectoriser->ContourCount(); c++)
    {
        const FTContour* contour = m_vectoriser->Contour(c);
        size_t n = contour->PointCount();
        if (n == 0)
        {
            continue;
        }
        xs.resize(n);
        ys.resize(n);
        for (size_t i = 0; i < n; i++)
        {
            const FTPoint& p = contour->Point(i);
            // A point without an outset vector stays on the original outline.
            FTPoint o = i < contour->OutsetCount() ? contour->Outset(i) : FTPoint();
            // The outset is applied before the division by 64: x 640, outset 64, vector 1 and pen
            // 5 give 704 / 64 + 5 = 16.
            xs[i] = (float)((p.X() + m_outset * o.X()) / 64.0 + pen.X());
            ys[i] = (float)((p.Y() + m_outset * o.Y()) / 64.0 + pen.Y());
        }
        myccDrawPoly(xs.data(), ys.data(), (unsigned int)n, true, m_renderContext);
    }
    return m_advance;
}
