/*
 * Packs glyph bitmaps into alpha-only atlas pages, row by row, and draws text from them with
 * blending on. MakeGlyphImpl picks the place and the glyph itself uploads its bitmap there;
 * m_textureIDList holds the pages, the last being the one that is filled. FaceSize deletes the
 * pages, so packing starts again with the next glyph made.
 */
#include "FTTextureFontImpl.h"

#include "FTTextureGlyph.h"

#include <GL/gl.h>

#include <vector>

#include "shaders/ccGLStateCache.h"

FTTextureFontImpl::FTTextureFontImpl(FTFont* ftFont, const char* fontFilePath) : FTFontImpl(ftFont, fontFilePath) {
    Init();
}

FTTextureFontImpl::FTTextureFontImpl(FTFont* ftFont, const unsigned char* pBufferBytes, size_t bufferSizeInBytes)
    : FTFontImpl(ftFont, pBufferBytes, bufferSizeInBytes) {
    Init();
}

// Embedded bitmaps are ignored too, so glyph images are rendered from outlines.
void FTTextureFontImpl::Init() { m_load_flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP; }

FTTextureFontImpl::~FTTextureFontImpl() { DeletePages(); }

void FTTextureFontImpl::DeletePages() {
    // Through the engine's bind cache, which would otherwise keep a deleted
    // page's name as bound.
    for (size_t i = 0; i < m_textureIDList.size(); ++i) cocos2d::ccGLDeleteTexture(m_textureIDList[i]);
    m_textureIDList.clear();
}

FTGlyph* FTTextureFontImpl::MakeGlyphImpl(FT_GlyphSlot ftGlyph) {
    m_glyphHeight = static_cast<int>(m_charSize.Height() + 0.5f);
    m_glyphWidth = static_cast<int>(m_charSize.Width() + 0.5f);
    // Without a usable size the rounded measures can be 0, which would keep rows from advancing.
    if (m_glyphHeight < 1) m_glyphHeight = 1;
    if (m_glyphWidth < 1) m_glyphWidth = 1;

    if (m_textureIDList.size() == 0) {
        m_textureIDList.push_back(CreateTexture());
        m_xOffset = m_yOffset = m_padding;
    }

    // The check reserves the face-wide glyph width before this glyph's own is known: with a width
    // of 50 on a 1024 page, x beyond 974 starts a new row at the padding, and a row that no longer
    // fits starts a new page.
    if (m_xOffset > (m_textureWidth - m_glyphWidth)) {
        m_xOffset = m_padding;
        m_yOffset += m_glyphHeight;
        if (m_yOffset > (m_textureHeight - m_glyphHeight)) {
            m_textureIDList.push_back(CreateTexture());
            m_yOffset = m_padding;
        }
    }

    FTTextureGlyph* tempGlyph = new FTTextureGlyph(ftGlyph, static_cast<int>(m_textureIDList[m_textureIDList.size() - 1]),
                                                   m_xOffset, m_yOffset, m_textureWidth, m_textureHeight);
    // Steps by the glyph's own width, not the face-wide one: 10.2 + 3 + 0.5 is cut to 13.
    m_xOffset += static_cast<int>(tempGlyph->BBox().Upper().X() - tempGlyph->BBox().Lower().X() + m_padding + 0.5);
    return tempGlyph;
}

unsigned int FTTextureFontImpl::CreateTexture() {
    m_textureWidth = PAGE_SIZE;
    m_textureHeight = PAGE_SIZE;
    // Zeroed texels keep the padding between glyphs transparent; without data the page's contents
    // would be undefined.
    std::vector<unsigned char> zeros(static_cast<size_t>(m_textureWidth) * m_textureHeight, 0);

    GLuint textID = 0;
    glGenTextures(1, &textID);
    // A raw bind would leave the engine's cache believing another texture is
    // bound, and its next upload would land in this page.
    cocos2d::ccGLBindTexture2D(textID);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, m_textureWidth, m_textureHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                 zeros.data());
    return textID;
}

bool FTTextureFontImpl::FaceSize(const unsigned int size, const unsigned int res) {
    DeletePages();
    return FTFontImpl::FaceSize(size, res);
}

template <typename T>
FTPoint FTTextureFontImpl::RenderI(const T* string, const int len, FTPoint position, FTPoint spacing,
                                   int renderMode) {
    // These bits cover the two enables and the blend function changed below, so the caller's
    // values come back at glPopAttrib.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // The text-style programs write premultiplied colour, as every canvas
    // picture holds it.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    // The qualified name matters: a virtual call would come back here through Render without end.
    FTPoint tmp = FTFontImpl::Render(string, len, position, spacing, renderMode);
    glPopAttrib();
    return tmp;
}

FTPoint FTTextureFontImpl::Render(const char* s, const int len, FTPoint position, FTPoint spacing, int renderMode) {
    return RenderI(s, len, position, spacing, renderMode);
}

FTPoint FTTextureFontImpl::Render(const wchar_t* s, const int len, FTPoint position, FTPoint spacing,
                                  int renderMode) {
    return RenderI(s, len, position, spacing, renderMode);
}
