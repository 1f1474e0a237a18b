#pragma once

#include "FTFont.h"

// Font whose glyphs are anti-aliased bitmaps packed into alpha-only atlas
// pages and drawn as textured quads.
class FTTextureFont : public FTFont {
public:
    explicit FTTextureFont(const char* fontFilePath);
    FTTextureFont(const unsigned char* pBufferBytes, size_t bufferSizeInBytes);
    ~FTTextureFont() override;

protected:
    FTGlyph* MakeGlyph(FT_GlyphSlot slot) override;
};
