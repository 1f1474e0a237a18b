#pragma once

#include "FTPoint.h"
#include "FTSize.h"

#include <cstddef>

#include <ft2build.h>
#include FT_FREETYPE_H

// A FreeType face opened from a file or from memory, with its size, its
// character maps and a kerning table for the first 128 glyph indexes.
class FTFace {
public:
    FTFace(const char* fontFilePath, bool precomputeKerning = true);
    FTFace(const unsigned char* pBufferBytes, size_t bufferSizeInBytes, bool precomputeKerning = true);
    virtual ~FTFace();

    FTFace(const FTFace&) = delete;
    FTFace& operator=(const FTFace&) = delete;

    // Attaches an extra metrics file or buffer to the face.
    bool Attach(const char* fontFilePath);
    bool Attach(const unsigned char* pBufferBytes, size_t bufferSizeInBytes);

    // Address of the face handle cell; null when opening failed.
    FT_Face* Face() const { return m_ftFace; }

    const FTSize& Size(const unsigned int size, const unsigned int res);

    unsigned int CharMapCount() const;
    // Encodings of the face's character maps, in the face's order.
    FT_Encoding* CharMapList();

    FTPoint KernAdvance(unsigned int index1, unsigned int index2);

    // Loads the glyph into the face's slot; null on error.
    FT_GlyphSlot Glyph(unsigned int index, FT_Int load_flags);

    unsigned int GlyphCount() const { return m_numGlyphs; }
    bool HasKerning() const { return m_hasKerningTable; }
    bool HasKerningCache() const { return m_kerningCache != nullptr; }
    FT_Error Error() const { return m_err; }

protected:
    // How kerning pairs are asked of FreeType; a test may stand in a query
    // that fails, which a real font does only when it is damaged.
    typedef FT_Error (*KerningQuery)(FT_Face, FT_UInt, FT_UInt, FT_UInt, FT_Vector*);
    void SetKerningQuery(KerningQuery query) { m_kerningQuery = query; }

private:
    void Opened(bool precomputeKerning);
    void BuildKerningCache();

    static const unsigned int MAX_PRECOMPUTED = 128;

    FT_Face* m_ftFace = nullptr;
    FTSize m_charSize;
    int m_numGlyphs = 0;
    FT_Encoding* m_fontEncodingList = nullptr;
    bool m_hasKerningTable = false;
    float* m_kerningCache = nullptr;
    FT_Error m_err = 0;
    // Kerning is in pixels of one size: the table is rebuilt for each new
    // size (size, resolution; 0 before any).
    bool m_precomputeKerning = false;
    unsigned int m_kerningSize = 0;
    unsigned int m_kerningResolution = 0;
    KerningQuery m_kerningQuery = FT_Get_Kerning;
};
