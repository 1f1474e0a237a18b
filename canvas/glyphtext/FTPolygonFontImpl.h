/*
 * Keeps the outset for polygon glyphs and exposes it with the inherited display-list flag, so that
 * FTPolygonFont::MakeGlyph can pass both on.
 */
#pragma once

#include "FTFontImpl.h"

class FTPolygonFontImpl : public FTFontImpl {
public:
    FTPolygonFontImpl(FTFont* ftFont, const char* fontFilePath);
    FTPolygonFontImpl(FTFont* ftFont, const unsigned char* pBufferBytes, size_t bufferSizeInBytes);

    // Applies to glyphs made from now on.
    void Outset(float outset) override;

    float OutsetValue() const { return m_outset; }
    bool UsesDisplayList() const { return m_useDisplayLists; }

private:
    float m_outset = 0.0f;
};
