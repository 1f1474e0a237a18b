/*
 * Creates the FTTextureFontImpl behind the public font and leaves glyph making to it, since the
 * atlas that a new glyph is placed in lives there.
 */
#include "FTTextureFont.h"

#include "FTTextureFontImpl.h"

FTTextureFont::FTTextureFont(const char* fontFilePath) : FTFont(new FTTextureFontImpl(this, fontFilePath)) {}

FTTextureFont::FTTextureFont(const unsigned char* pBufferBytes, size_t bufferSizeInBytes)
    : FTFont(new FTTextureFontImpl(this, pBufferBytes, bufferSizeInBytes)) {}

FTTextureFont::~FTTextureFont() = default;

FTGlyph* FTTextureFont::MakeGlyph(FT_GlyphSlot slot) {
    return static_cast<FTTextureFontImpl*>(impl)->MakeGlyphImpl(slot);
}
