#pragma once

#include <string>

class FTFont;
class FTTextureFont;
class FTPolygonFont;
class FTOutlineFont;

// A text layer's font: one font file at one size, loaded three times: as a
// texture font (the glyph fill, measuring, line layout), a polygon font
// (filled edges) and an outline font (outlined edges). Main thread only.
class CRenderFont {
public:
    CRenderFont();
    virtual ~CRenderFont();
    CRenderFont(const CRenderFont&) = delete;
    CRenderFont& operator=(const CRenderFont&) = delete;

    // Loads the font named path (a file, or a family that fontconfig
    // resolves, see ResolveFontFile) at size pixels; encoding is a FreeType
    // character-map encoding, 0 for the face's default. False when the file
    // cannot be loaded at that size; the fonts held before then stay.
    bool Init(const std::string& path, int size, int encoding);
    // Drops the fonts; path "" and encoding 0.
    void ClearFontInfo();

    // Every font to size pixels at 72 dpi, which discards their cached
    // glyphs. Nothing without fonts.
    void SetSize(int size);
    // The edge fonts' outset in pixels. A change below 0.0001 keeps every
    // cached glyph; a larger one rebuilds them at the same size.
    void SetOutset(float outset);

    bool HasFonts() const { return m_pTextureFont != nullptr; }
    // The name the font was asked for, and the file it was loaded from.
    const std::string& GetPath() const { return m_strPath; }
    const std::string& GetFilePath() const { return m_strFile; }
    int GetEncoding() const { return m_nEncoding; }
    float GetOutset() const { return m_fOutset; }
    // The face size, 0 without fonts.
    int GetSize() const;

    FTFont* GetTextureFont() const;
    FTFont* GetPolygonFont() const;
    FTFont* GetOutlineFont() const;

private:
    std::string m_strPath;
    int m_nEncoding = 0;
    float m_fOutset = 1.0f;
    FTTextureFont* m_pTextureFont = nullptr;
    FTPolygonFont* m_pPolygonFont = nullptr;
    FTOutlineFont* m_pOutlineFont = nullptr;
    std::string m_strFile;
};
