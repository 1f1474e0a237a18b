/*
 * Maps character codes to glyphs in two steps: the character map gives a position, and m_glyphs
 * holds the glyph at that position. Add fills both, and the box, advance and draw calls look up
 * through CachedGlyph. Kerning comes from the face and needs font glyph indices, a separate
 * numbering that FontIndex supplies. The container owns the glyphs and the map but only borrows
 * the face, which has to outlive it.
 */
#include "FTGlyphContainer.h"

#include "FTCharmap.h"
#include "FTFace.h"
#include "FTGlyph.h"

FTGlyphContainer::FTGlyphContainer(FTFace* face) : m_face(face)
{
    // Position 0 is "no glyph".
    m_glyphs.push_back(nullptr);
    m_charMap = new FTCharmap(face);
    m_err = m_charMap->Error();
}

FTGlyphContainer::~FTGlyphContainer()
{
    for (size_t i = 0; i < m_glyphs.size(); i++)
    {
        delete m_glyphs[i];
    }
    m_glyphs.clear();
    delete m_charMap;
}

bool FTGlyphContainer::CharMap(FT_Encoding encoding)
{
    bool result = m_charMap->CharMap(encoding);
    m_err = m_charMap->Error();
    return result;
}

unsigned int FTGlyphContainer::FontIndex(const unsigned int characterCode) const
{
    return m_charMap->FontIndex(characterCode);
}

void FTGlyphContainer::Add(FTGlyph* glyph, const unsigned int characterCode)
{
    // The size before the push is the position the glyph will take: 1 for the first, since 0 is
    // occupied. The map is asked first because a refusal must leave the vector unchanged.
    if (!m_charMap->InsertIndex(characterCode, m_glyphs.size()))
    {
        delete glyph;
        return;
    }
    m_glyphs.push_back(glyph);
}

FTGlyph* FTGlyphContainer::CachedGlyph(const unsigned int characterCode) const
{
    long index = m_charMap->GlyphListIndex(characterCode);
    // Position 0 means no glyph, so it is refused along with anything out of range.
    if (index <= 0 || (size_t)index >= m_glyphs.size())
    {
        return nullptr;
    }
    return m_glyphs[(size_t)index];
}

const FTGlyph* FTGlyphContainer::Glyph(const unsigned int characterCode) const
{
    return CachedGlyph(characterCode);
}

FTBBox FTGlyphContainer::BBox(const unsigned int characterCode) const
{
    const FTGlyph* glyph = CachedGlyph(characterCode);
    return glyph ? glyph->BBox() : FTBBox();
}

float FTGlyphContainer::Advance(const unsigned int characterCode, const unsigned int nextCharacterCode)
{
    unsigned int left = m_charMap->FontIndex(characterCode);
    unsigned int right = m_charMap->FontIndex(nextCharacterCode);
    // Kerning counts even without a cached glyph; a glyph advance of 10 with kerning of -1 gives
    // 9.
    float width = m_face->KernAdvance(left, right).Xf();
    const FTGlyph* glyph = CachedGlyph(characterCode);
    if (glyph)
    {
        width += glyph->Advance();
    }
    return width;
}

FTPoint FTGlyphContainer::Render(const unsigned int characterCode, const unsigned int nextCharacterCode,
                                 FTPoint penPosition, int renderMode, void* context)
{
    unsigned int left = m_charMap->FontIndex(characterCode);
    unsigned int right = m_charMap->FontIndex(nextCharacterCode);
    // A failed kerning lookup reads as no kerning. The face's error is not
    // consulted: it may be left over from an unrelated glyph that failed to
    // load, and would silence every later glyph.
    FTPoint kernAdvance = m_face->KernAdvance(left, right);

    FTGlyph* glyph = CachedGlyph(characterCode);
    if (glyph)
    {
        glyph->SetRenderContext(context);
        kernAdvance += glyph->Render(penPosition, renderMode);
    }
    return kernAdvance;
}
