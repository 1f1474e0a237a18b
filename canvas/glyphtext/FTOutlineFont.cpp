/*
 * Pairs the font interface with its outline implementation and makes outline glyphs using that
 * implementation's current settings.
 */
#include "FTOutlineFont.h"

#include "FTOutlineFontImpl.h"
#include "FTOutlineGlyph.h"

FTOutlineFont::FTOutlineFont(const char* fontFilePath) : FTFont(new FTOutlineFontImpl(this, fontFilePath)) {}

FTOutlineFont::FTOutlineFont(const unsigned char* pBufferBytes, size_t bufferSizeInBytes)
    : FTFont(new FTOutlineFontImpl(this, pBufferBytes, bufferSizeInBytes)) {}

FTOutlineFont::~FTOutlineFont() = default;

FTGlyph* FTOutlineFont::MakeGlyph(FT_GlyphSlot slot) {
    // Both constructors create an FTOutlineFontImpl, so the cast holds.
    FTOutlineFontImpl* myimpl = static_cast<FTOutlineFontImpl*>(impl);
    return new FTOutlineGlyph(slot, myimpl->OutsetValue(), myimpl->UsesDisplayList());
}
