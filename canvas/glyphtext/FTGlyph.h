#pragma once
// One character of one font at one size, ready to draw through the glyph
// draw routines with the render context handed to it.

#include "FTBBox.h"
#include "FTPoint.h"

class FTGlyphImpl;

class FTGlyph
{
public:
    virtual ~FTGlyph();
    FTGlyph(const FTGlyph&) = delete;
    FTGlyph& operator=(const FTGlyph&) = delete;

    // Draws the glyph with its origin at the pen (pixels, y upwards) and
    // returns its advance. The render mode is not used.
    virtual const FTPoint& Render(const FTPoint& pen, int renderMode) = 0;

    // The TEXT_RENDER_CONTEXT the next Render draws through.
    virtual void SetRenderContext(void* context);
    virtual float Advance() const;
    virtual const FTBBox& BBox() const;
    // 0, or why the glyph has nothing to draw.
    virtual int Error() const;

protected:
    explicit FTGlyph(FTGlyphImpl* impl);

    FTGlyphImpl* m_impl;
};
