/*
 * Declares a font implementation that keeps its glyph bitmaps in atlas textures. The offsets mark
 * where the next glyph goes on the newest page, and the accessors expose pages and packing state
 * for reading.
 */
#pragma once

#include "FTFontImpl.h"
#include "FTVector.h"

class FTGlyph;

class FTTextureFontImpl : public FTFontImpl {
public:
    FTTextureFontImpl(FTFont* ftFont, const char* fontFilePath);
    FTTextureFontImpl(FTFont* ftFont, const unsigned char* pBufferBytes, size_t bufferSizeInBytes);
    ~FTTextureFontImpl() override;

    // A new size drops every glyph and every atlas page.
    bool FaceSize(const unsigned int size, const unsigned int res) override;
    FTPoint Render(const char* s, const int len, FTPoint position, FTPoint spacing, int renderMode) override;
    FTPoint Render(const wchar_t* s, const int len, FTPoint position, FTPoint spacing, int renderMode) override;

    // Places the slot's bitmap in the atlas and makes its glyph.
    FTGlyph* MakeGlyphImpl(FT_GlyphSlot slot);

    static const int PAGE_SIZE = 1024;
    // Texels left free beside a glyph in its row, so linear filtering does not pick up its
    // neighbour.
    static const int PADDING = 3;

    size_t PageCount() const { return m_textureIDList.size(); }
    unsigned int Page(size_t i) const { return m_textureIDList[i]; }
    int XOffset() const { return m_xOffset; }
    int YOffset() const { return m_yOffset; }
    int GlyphWidth() const { return m_glyphWidth; }
    int GlyphHeight() const { return m_glyphHeight; }

private:
    void Init();
    unsigned int CreateTexture();
    void DeletePages();
    template <typename T>
    FTPoint RenderI(const T* s, const int len, FTPoint position, FTPoint spacing, int renderMode);

    int m_textureWidth = 0;
    int m_textureHeight = 0;
    FTVector<unsigned int> m_textureIDList;
    // Face-wide glyph box in whole pixels, at least 1 once a glyph has been made; the height is
    // also the row step.
    int m_glyphHeight = 0;
    int m_glyphWidth = 0;
    int m_padding = PADDING;
    // Place of the next glyph, set to the padding when the first page is made.
    int m_xOffset = 0;
    int m_yOffset = 0;
};
