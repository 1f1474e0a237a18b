#pragma once

#include "FTGlyph.h"

// A glyph drawn as its outline: each contour as points and a line loop.
class FTOutlineGlyph : public FTGlyph
{
public:
    // The display-list flag is accepted for compatibility; nothing is compiled.
    FTOutlineGlyph(FT_GlyphSlot glyph, float outset, bool useDisplayList);
    ~FTOutlineGlyph() override;

    const FTPoint& Render(const FTPoint& pen, int renderMode) override;
};
