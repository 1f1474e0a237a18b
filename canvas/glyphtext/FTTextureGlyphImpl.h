#pragma once

#include "FTGlyphImpl.h"

// Texture glyph: the anti-aliased bitmap, copied into an atlas page, drawn as
// one textured quad.
class FTTextureGlyphImpl : public FTGlyphImpl
{
    friend class FTTextureGlyph;

protected:
    FTTextureGlyphImpl(FT_GlyphSlot glyph, int id, int xOffset, int yOffset, int width, int height);

    const FTPoint& RenderImpl(const FTPoint& pen, int renderMode);

    // Bitmap size in pixels, 0 when there is none.
    int m_destWidth = 0;
    int m_destHeight = 0;
    // Left and top bearing of the bitmap.
    FTPoint m_corner;
    // The bitmap's first and last texel corners in the page.
    FTPoint m_uv[2];
    unsigned int m_glTextureID;
};
