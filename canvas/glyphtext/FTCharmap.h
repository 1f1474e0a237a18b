#pragma once
// The selected character map of a face: character codes to the face's glyph
// indexes (cached for codes below 128) and to positions in the glyph
// container.

#include "FTCharToGlyphIndexMap.h"

#include <ft2build.h>
#include FT_FREETYPE_H

class FTFace;

class FTCharmap
{
public:
    // Selects the face's first character map when none is selected; a face
    // without any gives error 150.
    explicit FTCharmap(FTFace* face);
    virtual ~FTCharmap();
    FTCharmap(const FTCharmap&) = delete;
    FTCharmap& operator=(const FTCharmap&) = delete;

    FT_Encoding Encoding() const { return m_ftEncoding; }
    // Selects another map; on success the code-to-position map is emptied.
    bool CharMap(FT_Encoding encoding);
    unsigned int FontIndex(unsigned int characterCode);
    // 0 when the code has no glyph in the container.
    FTCharToGlyphIndexMap::GlyphIndex GlyphListIndex(unsigned int characterCode) const;
    // False when the code cannot be kept.
    bool InsertIndex(unsigned int characterCode, size_t containerIndex);
    FT_Error Error() const { return m_err; }

    static constexpr FT_Error kNoCharacterMap = 150;

private:
    void FillCache();

    static const unsigned int kMaxPrecomputed = 128;

    FT_Face m_ftFace = nullptr;
    FT_Encoding m_ftEncoding = FT_ENCODING_NONE;
    FTCharToGlyphIndexMap m_charMap;
    unsigned int m_charIndexCache[kMaxPrecomputed] = {};
    FT_Error m_err = 0;
};
