#pragma once
// A font's glyph cache for one face size: glyphs by character code, plus the
// kerning between neighbours.

#include "FTBBox.h"
#include "FTPoint.h"
#include "FTVector.h"

#include <ft2build.h>
#include FT_FREETYPE_H

class FTFace;
class FTGlyph;
class FTCharmap;

class FTGlyphContainer
{
public:
    explicit FTGlyphContainer(FTFace* face);
    ~FTGlyphContainer();
    FTGlyphContainer(const FTGlyphContainer&) = delete;
    FTGlyphContainer& operator=(const FTGlyphContainer&) = delete;

    bool CharMap(FT_Encoding encoding);
    unsigned int FontIndex(const unsigned int characterCode) const;
    // Takes the glyph. A code the cache cannot hold (beyond Unicode) is not
    // kept: the glyph is deleted and the code stays without a glyph.
    void Add(FTGlyph* glyph, const unsigned int characterCode);
    // Null for a code without a glyph.
    const FTGlyph* Glyph(const unsigned int characterCode) const;
    // The zero box for a code without a glyph.
    FTBBox BBox(const unsigned int characterCode) const;
    // Kerning x between code and next plus code's advance.
    float Advance(const unsigned int characterCode, const unsigned int nextCharacterCode);
    // Draws code's glyph at the pen through the context; returns its advance
    // plus the kerning towards next.
    FTPoint Render(const unsigned int characterCode, const unsigned int nextCharacterCode, FTPoint penPosition,
                   int renderMode, void* context);

    FT_Error Error() const { return m_err; }

private:
    FTGlyph* CachedGlyph(const unsigned int characterCode) const;

    FTFace* m_face;
    FTCharmap* m_charMap;
    FTVector<FTGlyph*> m_glyphs;
    FT_Error m_err = 0;
};
