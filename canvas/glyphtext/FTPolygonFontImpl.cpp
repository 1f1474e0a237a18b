/*
 * Loads glyphs unhinted, so contours keep their designed shape, and stores the outset that
 * FTPolygonFont::MakeGlyph reads for each new glyph.
 */
#include "FTPolygonFontImpl.h"

FTPolygonFontImpl::FTPolygonFontImpl(FTFont* ftFont, const char* fontFilePath) : FTFontImpl(ftFont, fontFilePath) {
    m_load_flags = FT_LOAD_NO_HINTING;
}

FTPolygonFontImpl::FTPolygonFontImpl(FTFont* ftFont, const unsigned char* pBufferBytes, size_t bufferSizeInBytes)
    : FTFontImpl(ftFont, pBufferBytes, bufferSizeInBytes) {
    m_load_flags = FT_LOAD_NO_HINTING;
}

void FTPolygonFontImpl::Outset(float outset) { m_outset = outset; }
