#pragma once

#include "FTGlyph.h"

// A glyph drawn from its anti-aliased bitmap, which the constructor copies
// into the atlas page `id` (an alpha-only texture of width x height) at
// (xOffset, yOffset).
class FTTextureGlyph : public FTGlyph
{
public:
    FTTextureGlyph(FT_GlyphSlot glyph, int id, int xOffset, int yOffset, int width, int height);
    ~FTTextureGlyph() override;

    const FTPoint& Render(const FTPoint& pen, int renderMode) override;
};
