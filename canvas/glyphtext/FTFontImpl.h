/*
 * Holds one face with its current size, error state and glyph cache, and declares the text
 * operations that font kinds may override. Glyph making is the one step left to the owning FTFont,
 * reached through m_intf, so font and implementation point at each other. Strings of char and
 * wchar_t share the private templates, one each for box, advance and drawing.
 */
#pragma once

#include "FTBBox.h"
#include "FTFace.h"
#include "FTPoint.h"
#include "FTSize.h"

#include <cstddef>

class FTFont;
class FTGlyphContainer;

// Error set when a font kind makes no glyph from a loaded slot.
const FT_Error FT_GLYPH_NOT_MADE = 19;

// The work behind every font: face, size, glyph cache, measuring and rendering.
class FTFontImpl {
public:
    FTFontImpl(FTFont* ftFont, const char* fontFilePath);
    FTFontImpl(FTFont* ftFont, const unsigned char* pBufferBytes, size_t bufferSizeInBytes);
    virtual ~FTFontImpl();

    FTFontImpl(const FTFontImpl&) = delete;
    FTFontImpl& operator=(const FTFontImpl&) = delete;

    virtual bool Attach(const char* fontFilePath);
    virtual bool Attach(const unsigned char* pBufferBytes, size_t bufferSizeInBytes);
    virtual void GlyphLoadFlags(FT_Int flags);
    virtual bool CharMap(FT_Encoding encoding);
    virtual unsigned int CharMapCount() const;
    virtual FT_Encoding* CharMapList();
    virtual void UseDisplayList(bool useList);
    virtual float Ascender() const;
    virtual float Descender() const;
    virtual float LineHeight() const;
    virtual bool FaceSize(const unsigned int size, const unsigned int res);
    virtual unsigned int FaceSize() const;
    // Depth and both Outset forms do nothing here; a font kind that uses them overrides them.
    virtual void Depth(float depth);
    virtual void Outset(float outset);
    virtual void Outset(float front, float back);
    virtual FTBBox BBox(const char* s, const int len, FTPoint position, FTPoint spacing);
    virtual FTBBox BBox(const wchar_t* s, const int len, FTPoint position, FTPoint spacing);
    virtual float Advance(const char* s, const int len, FTPoint spacing);
    virtual float Advance(const wchar_t* s, const int len, FTPoint spacing);
    virtual FTPoint Render(const char* s, const int len, FTPoint position, FTPoint spacing, int renderMode);
    virtual FTPoint Render(const wchar_t* s, const int len, FTPoint position, FTPoint spacing, int renderMode);
    virtual void SetRenderContext(void* context);

    FT_Error Error() const { return m_err; }

    // Makes and caches the glyph of a code point when it is not cached yet.
    bool CheckGlyph(const unsigned int characterCode);

    FTFace& Face() { return m_face; }
    const FTSize& CharSize() const { return m_charSize; }
    // Null after a failed load or size, and replaced by each successful FaceSize, so the pointer
    // should not be kept across one.
    FTGlyphContainer* GlyphList() const { return m_glyphList; }

protected:
    FTFace m_face;
    FTSize m_charSize;
    bool m_useDisplayLists = true;
    // Read at each glyph load; a derived constructor can set its own default in its body.
    FT_Int m_load_flags = FT_LOAD_DEFAULT;
    FT_Error m_err = 0;
    void* m_renderContext = nullptr;
    // Back pointer, not owned; the destructor leaves it alone.
    FTFont* m_intf;
    FTGlyphContainer* m_glyphList = nullptr;

private:
    // Defined in the source file, where the char and wchar_t overloads instantiate them.
    template <typename T>
    FTBBox BBoxI(const T* s, const int len, FTPoint position, FTPoint spacing);
    template <typename T>
    float AdvanceI(const T* s, const int len, FTPoint spacing);
    template <typename T>
    FTPoint RenderI(const T* s, const int len, FTPoint position, FTPoint spacing, int renderMode);
};
