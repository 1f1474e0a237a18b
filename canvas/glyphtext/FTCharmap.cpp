/*
 * Keeps one character map of a FreeType face selected and answers two lookups: code to the face's
 * glyph index, from a small cache or FreeType itself, and code to container position, from what
 * InsertIndex stored. Switching the encoding refills the cache and drops the positions, so they
 * must be inserted again.
 */
#include "FTCharmap.h"

#include "FTFace.h"

FTCharmap::FTCharmap(FTFace* face)
{
    if (!face || !face->Face())
    {
        m_err = kNoCharacterMap;
        return;
    }
    // Only the handle is copied, so the face must stay open while FontIndex and CharMap are in
    // use.
    m_ftFace = *face->Face();
    if (!m_ftFace->charmap)
    {
        if (!m_ftFace->num_charmaps)
        {
            m_err = kNoCharacterMap;
            return;
        }
        m_err = FT_Set_Charmap(m_ftFace, m_ftFace->charmaps[0]);
        if (!m_ftFace->charmap)
        {
            // Ensures an error is reported even if FreeType returned success with no map selected.
            if (!m_err)
            {
                m_err = kNoCharacterMap;
            }
            return;
        }
    }
    m_ftEncoding = m_ftFace->charmap->encoding;
    FillCache();
}

FTCharmap::~FTCharmap()
{
    m_charMap.clear();
}

void FTCharmap::FillCache()
{
    for (unsigned int i = 0; i < kMaxPrecomputed; i++)
    {
        m_charIndexCache[i] = FT_Get_Char_Index(m_ftFace, i);
    }
}

bool FTCharmap::CharMap(FT_Encoding encoding)
{
    // Asking for the current encoding keeps the positions already inserted.
    if (m_ftEncoding == encoding)
    {
        m_err = 0;
        return true;
    }
    if (!m_ftFace)
    {
        return false;
    }
    m_err = FT_Select_Charmap(m_ftFace, encoding);
    // A failed switch leaves the cache and positions as they were.
    if (m_err)
    {
        return false;
    }
    m_ftEncoding = encoding;
    m_charMap.clear();
    FillCache();
    return true;
}

unsigned int FTCharmap::FontIndex(unsigned int characterCode)
{
    if (characterCode < kMaxPrecomputed)
    {
        return m_charIndexCache[characterCode];
    }
    return m_ftFace ? FT_Get_Char_Index(m_ftFace, characterCode) : 0;
}

FTCharToGlyphIndexMap::GlyphIndex FTCharmap::GlyphListIndex(unsigned int characterCode) const
{
    return m_charMap.find(characterCode);
}

bool FTCharmap::InsertIndex(unsigned int characterCode, size_t containerIndex)
{
    return m_charMap.insert(characterCode, (FTCharToGlyphIndexMap::GlyphIndex)containerIndex);
}
