#pragma once
// Character code -> position in a glyph container, as a two-level table of
// 256-entry buckets made when first needed. Codes cover Unicode
// (0 .. 0x10FFFF); anything above has no place and is never found.

class FTCharToGlyphIndexMap
{
public:
    typedef unsigned long CharacterCode;
    typedef signed long GlyphIndex;

    static constexpr CharacterCode kMaxCode = 0x10FFFF;

    FTCharToGlyphIndexMap() = default;
    ~FTCharToGlyphIndexMap();
    FTCharToGlyphIndexMap(const FTCharToGlyphIndexMap&) = delete;
    FTCharToGlyphIndexMap& operator=(const FTCharToGlyphIndexMap&) = delete;

    // Frees every bucket; the table stays.
    void clear();
    // The position, or 0 when the code has none.
    GlyphIndex find(CharacterCode c) const;
    // False (and nothing stored) for a code beyond kMaxCode.
    bool insert(CharacterCode c, GlyphIndex g);

private:
    static const unsigned int kBucketSize = 256;
    static const unsigned int kBucketCount = (kMaxCode >> 8) + 1;

    GlyphIndex** m_indices = nullptr;
};
