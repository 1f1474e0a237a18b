/*
 * Owns the implementation object and answers advance, box and error from it; the render context is
 * stored there for the next draw.
 */
#include "FTGlyph.h"

#include "FTGlyphImpl.h"

FTGlyph::FTGlyph(FTGlyphImpl* impl) : m_impl(impl) {}

FTGlyph::~FTGlyph()
{
    delete m_impl;
}

void FTGlyph::SetRenderContext(void* context)
{
    m_impl->m_renderContext = context;
}

float FTGlyph::Advance() const
{
    return m_impl->Advance();
}

const FTBBox& FTGlyph::BBox() const
{
    return m_impl->BBox();
}

int FTGlyph::Error() const
{
    return m_impl->Error();
}
