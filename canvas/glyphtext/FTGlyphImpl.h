#pragma once
// What every glyph kind keeps: advance, box, error and the render context
// that the next draw goes through.

#include "FTBBox.h"
#include "FTPoint.h"

class FTVectoriser;

class FTGlyphImpl
{
    friend class FTGlyph;

public:
    virtual ~FTGlyphImpl() {}

protected:
    explicit FTGlyphImpl(FT_GlyphSlot glyph);

    float Advance() const { return m_advance.Xf(); }
    const FTBBox& BBox() const { return m_bBox; }
    int Error() const { return m_err; }

    // The contours of an outline glyph, owned by the caller; null when the
    // slot holds no outline (the error is set) or too little to draw (the
    // glyph only advances the pen).
    FTVectoriser* MakeOutlineVectoriser(FT_GlyphSlot glyph);

    // Pixels.
    FTPoint m_advance;
    FTBBox m_bBox;
    int m_err = 0;
    void* m_renderContext = nullptr;
};
