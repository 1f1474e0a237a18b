#pragma once

#include "FTGlyphImpl.h"
#include "FTVectoriser.h"

// Polygon glyph: the contours pushed outwards by the outset and tessellated.
class FTPolygonGlyphImpl : public FTGlyphImpl
{
    friend class FTPolygonGlyph;

public:
    ~FTPolygonGlyphImpl() override;

protected:
    FTPolygonGlyphImpl(FT_GlyphSlot glyph, float outset, bool useDisplayList);

    const FTPoint& RenderImpl(const FTPoint& pen, int renderMode);

    // Null when the glyph has nothing to draw.
    FTVectoriser* m_vectoriser = nullptr;
    float m_outset = 0.0f;
};
