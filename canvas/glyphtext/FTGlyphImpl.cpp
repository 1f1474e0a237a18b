#include "FTGlyphImpl.h"

FTGlyphImpl::FTGlyphImpl(FT_GlyphSlot glyph)
{
    if (glyph)
    {
        m_bBox = FTBBox(glyph);
        m_advance = FTPoint(glyph->advance.x / 64.0f, glyph->advance.y / 64.0f, 0.0);
    }
}
