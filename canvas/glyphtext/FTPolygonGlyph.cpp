/*
 * Forwards drawing to the FTPolygonGlyphImpl made in the constructor; that type is what makes the
 * cast in Render valid.
 */
#include "FTPolygonGlyph.h"

#include "FTPolygonGlyphImpl.h"

FTPolygonGlyph::FTPolygonGlyph(FT_GlyphSlot glyph, float outset, bool useDisplayList)
    : FTGlyph(new FTPolygonGlyphImpl(glyph, outset, useDisplayList))
{
}

FTPolygonGlyph::~FTPolygonGlyph() {}

const FTPoint& FTPolygonGlyph::Render(const FTPoint& pen, int renderMode)
{
    return static_cast<FTPolygonGlyphImpl*>(m_impl)->RenderImpl(pen, renderMode);
}
