/*
 * Adds an outset and a no-hinting default to the shared font work; text drawing is passed on
 * unchanged.
 */
#include "FTOutlineFontImpl.h"

FTOutlineFontImpl::FTOutlineFontImpl(FTFont* ftFont, const char* fontFilePath) : FTFontImpl(ftFont, fontFilePath) {
    // Set in the body, since the base class has already initialised the flags to FT_LOAD_DEFAULT;
    // GlyphLoadFlags can still replace it.
    m_load_flags = FT_LOAD_NO_HINTING;
}

FTOutlineFontImpl::FTOutlineFontImpl(FTFont* ftFont, const unsigned char* pBufferBytes, size_t bufferSizeInBytes)
    : FTFontImpl(ftFont, pBufferBytes, bufferSizeInBytes) {
    m_load_flags = FT_LOAD_NO_HINTING;
}

// Glyphs already cached keep their old outset until FaceSize drops them.
void FTOutlineFontImpl::Outset(float outset) { m_outset = outset; }

FTPoint FTOutlineFontImpl::Render(const char* s, const int len, FTPoint position, FTPoint spacing, int renderMode) {
    return FTFontImpl::Render(s, len, position, spacing, renderMode);
}

FTPoint FTOutlineFontImpl::Render(const wchar_t* s, const int len, FTPoint position, FTPoint spacing,
                                  int renderMode) {
    return FTFontImpl::Render(s, len, position, spacing, renderMode);
}
