#pragma once

#include "FTGlyph.h"

// A glyph drawn filled: its outset contours tessellated into triangles,
// re-tessellated at every render.
class FTPolygonGlyph : public FTGlyph
{
public:
    // The display-list flag is accepted for compatibility; nothing is compiled.
    FTPolygonGlyph(FT_GlyphSlot glyph, float outset, bool useDisplayList);
    ~FTPolygonGlyph() override;

    const FTPoint& Render(const FTPoint& pen, int renderMode) override;
};
