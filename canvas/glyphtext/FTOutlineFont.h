#pragma once

#include "FTFont.h"

// Font whose glyphs are the outline kind, pushed outwards by the outset.
class FTOutlineFont : public FTFont {
public:
    explicit FTOutlineFont(const char* fontFilePath);
    FTOutlineFont(const unsigned char* pBufferBytes, size_t bufferSizeInBytes);
    ~FTOutlineFont() override;

protected:
    FTGlyph* MakeGlyph(FT_GlyphSlot slot) override;
};
