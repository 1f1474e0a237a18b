/*
 * Creates the outline implementation and hands each draw to it.
 */
#include "FTOutlineGlyph.h"

#include "FTOutlineGlyphImpl.h"

FTOutlineGlyph::FTOutlineGlyph(FT_GlyphSlot glyph, float outset, bool useDisplayList)
    : FTGlyph(new FTOutlineGlyphImpl(glyph, outset, useDisplayList))
{
}

FTOutlineGlyph::~FTOutlineGlyph() {}

const FTPoint& FTOutlineGlyph::Render(const FTPoint& pen, int renderMode)
{
    // The constructor above made m_impl as this type, so the cast holds.
    return static_cast<FTOutlineGlyphImpl*>(m_impl)->RenderImpl(pen, renderMode);
}
