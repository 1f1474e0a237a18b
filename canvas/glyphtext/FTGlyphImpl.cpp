/*
 * Reads box and advance from a FreeType slot and builds contours for glyph kinds that draw
 * outlines.
 */
#include "FTGlyphImpl.h"

#include "FTVectoriser.h"

// The error of a glyph whose slot holds no outline.
static const int kNotAnOutline = 20;

FTGlyphImpl::FTGlyphImpl(FT_GlyphSlot glyph)
{
    if (glyph)
    {
        m_bBox = FTBBox(glyph);
        // Slot advances are in 64ths of a pixel, so 640 becomes 10.
        m_advance = FTPoint(glyph->advance.x / 64.0f, glyph->advance.y / 64.0f, 0.0);
    }
}

FTVectoriser* FTGlyphImpl::MakeOutlineVectoriser(FT_GlyphSlot glyph)
{
    if (!glyph || glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        m_err = kNotAnOutline;
        return nullptr;
    }
    FTVectoriser* vectoriser = new FTVectoriser(glyph);
    // m_err stays 0 here: a blank such as a space is no failure.
    if (vectoriser->ContourCount() < 1 || vectoriser->PointCount() < 3)
    {
        delete vectoriser;
        return nullptr;
    }
    return vectoriser;
}
