#pragma once

#include "FTGlyphImpl.h"
#include "FTVectoriser.h"

// Outline glyph: the contours pushed outwards by the outset, drawn as points
// plus closed line loops.
class FTOutlineGlyphImpl : public FTGlyphImpl
{
    friend class FTOutlineGlyph;

public:
    ~FTOutlineGlyphImpl() override;

protected:
    FTOutlineGlyphImpl(FT_GlyphSlot glyph, float outset, bool useDisplayList);

    const FTPoint& RenderImpl(const FTPoint& pen, int renderMode);

    // Null when the glyph has nothing to draw.
    FTVectoriser* m_vectoriser = nullptr;
    float m_outset = 0.0f;
};
