/*
 * Forwards drawing to the FTTextureGlyphImpl made in the constructor, which is also where the
 * bitmap is copied into the atlas page.
 */
#include "FTTextureGlyph.h"

#include "FTTextureGlyphImpl.h"

FTTextureGlyph::FTTextureGlyph(FT_GlyphSlot glyph, int id, int xOffset, int yOffset, int width, int height)
    : FTGlyph(new FTTextureGlyphImpl(glyph, id, xOffset, yOffset, width, height))
{
}

FTTextureGlyph::~FTTextureGlyph() {}

const FTPoint& FTTextureGlyph::Render(const FTPoint& pen, int renderMode)
{
    return static_cast<FTTextureGlyphImpl*>(m_impl)->RenderImpl(pen, renderMode);
}
