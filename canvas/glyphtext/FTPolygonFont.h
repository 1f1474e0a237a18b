#pragma once

#include "FTFont.h"

// Font whose glyphs are the polygon kind, pushed outwards by the outset.
class FTPolygonFont : public FTFont {
public:
    explicit FTPolygonFont(const char* fontFilePath);
    FTPolygonFont(const unsigned char* pBufferBytes, size_t bufferSizeInBytes);
    ~FTPolygonFont() override;

protected:
    FTGlyph* MakeGlyph(FT_GlyphSlot slot) override;
};
