/*
 * Splits a character code into a bucket number and a slot, so that only ranges in use take memory.
 * insert allocates both levels on demand, and find follows the same split without allocating.
 */
#include "FTCharToGlyphIndexMap.h"

FTCharToGlyphIndexMap::~FTCharToGlyphIndexMap()
{
    clear();
    delete[] m_indices;
}

void FTCharToGlyphIndexMap::clear()
{
    if (!m_indices)
    {
        return;
    }
    for (unsigned int i = 0; i < kBucketCount; i++)
    {
        delete[] m_indices[i];
        m_indices[i] = nullptr;
    }
}

FTCharToGlyphIndexMap::GlyphIndex FTCharToGlyphIndexMap::find(CharacterCode c) const
{
    if (!m_indices || c > kMaxCode)
    {
        return 0;
    }
    // Code 0x20AC is looked up in bucket 0x20, slot 0xAC.
    const GlyphIndex* bucket = m_indices[c / kBucketSize];
    if (!bucket)
    {
        return 0;
    }
    GlyphIndex g = bucket[c % kBucketSize];
    // Unset slots hold -1 but are reported as 0, so a stored position 0 looks the same as no
    // entry.
    return g == -1 ? 0 : g;
}

bool FTCharToGlyphIndexMap::insert(CharacterCode c, GlyphIndex g)
{
    if (c > kMaxCode)
    {
        return false;
    }
    if (!m_indices)
    {
        // The trailing () nulls every pointer, which the bucket tests rely on.
        m_indices = new GlyphIndex*[kBucketCount]();
    }
    GlyphIndex*& bucket = m_indices[c / kBucketSize];
    if (!bucket)
    {
        bucket = new GlyphIndex[kBucketSize];
        for (unsigned int i = 0; i < kBucketSize; i++)
        {
            bucket[i] = -1;
        }
    }
    bucket[c % kBucketSize] = g;
    return true;
}
