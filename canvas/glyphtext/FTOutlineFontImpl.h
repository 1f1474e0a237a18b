/*
 * Holds the outset and exposes it, with the display-list flag, to the font that makes the glyphs.
 */
#pragma once

#include "FTFontImpl.h"

class FTOutlineFontImpl : public FTFontImpl {
public:
    FTOutlineFontImpl(FTFont* ftFont, const char* fontFilePath);
    FTOutlineFontImpl(FTFont* ftFont, const unsigned char* pBufferBytes, size_t bufferSizeInBytes);

    // Applies to glyphs made from now on.
    void Outset(float outset) override;
    FTPoint Render(const char* s, const int len, FTPoint position, FTPoint spacing, int renderMode) override;
    FTPoint Render(const wchar_t* s, const int len, FTPoint position, FTPoint spacing, int renderMode) override;

    float OutsetValue() const { return m_outset; }
    bool UsesDisplayList() const { return m_useDisplayLists; }

private:
    // Measured in outline units of 1/64 pixel: 64 moves a point one pixel for an outset vector of
    // length 1.
    float m_outset = 0.0f;
};
