/*
 * Connects the public font to its FTPolygonFontImpl, from which each new glyph takes the outset in
 * force at that moment.
 */
#include "FTPolygonFont.h"

#include "FTPolygonFontImpl.h"
#include "FTPolygonGlyph.h"

FTPolygonFont::FTPolygonFont(const char* fontFilePath) : FTFont(new FTPolygonFontImpl(this, fontFilePath)) {}

FTPolygonFont::FTPolygonFont(const unsigned char* pBufferBytes, size_t bufferSizeInBytes)
    : FTFont(new FTPolygonFontImpl(this, pBufferBytes, bufferSizeInBytes)) {}

FTPolygonFont::~FTPolygonFont() = default;

FTGlyph* FTPolygonFont::MakeGlyph(FT_GlyphSlot slot) {
    // The cast holds because both constructors install an FTPolygonFontImpl.
    FTPolygonFontImpl* myimpl = static_cast<FTPolygonFontImpl*>(impl);
    return new FTPolygonGlyph(slot, myimpl->OutsetValue(), myimpl->UsesDisplayList());
}
