#pragma once

#include "FTBBox.h"
#include "FTPoint.h"

#include <cstddef>

#include <ft2build.h>
#include FT_FREETYPE_H

class FTFontImpl;
class FTGlyph;

// Render modes handed through to the glyphs (which draw every mode alike).
enum FTRenderMode {
    FT_RENDER_FRONT = 0x0001,
    FT_RENDER_BACK = 0x0002,
    FT_RENDER_SIDE = 0x0004,
    FT_RENDER_ALL = 0xffff
};

// A font file turned into drawable text. Each kind of font differs only in
// the glyph it makes; everything else lives in the implementation object.
// Strings are zero-terminated: UTF-8 for char, one code point per element
// for wchar_t; a length of -1 runs to the terminator, otherwise it counts
// code points.
class FTFont {
public:
    virtual ~FTFont();

    virtual bool Attach(const char* fontFilePath);
    virtual bool Attach(const unsigned char* pBufferBytes, size_t bufferSizeInBytes);
    virtual void GlyphLoadFlags(FT_Int flags);
    virtual bool CharMap(FT_Encoding encoding);
    virtual unsigned int CharMapCount() const;
    virtual FT_Encoding* CharMapList();
    virtual bool FaceSize(const unsigned int size, const unsigned int res = 72);
    virtual unsigned int FaceSize() const;
    virtual void Depth(float depth);
    virtual void Outset(float outset);
    virtual void Outset(float front, float back);
    virtual void UseDisplayList(bool useList);
    virtual float Ascender() const;
    virtual float Descender() const;
    virtual float LineHeight() const;
    virtual FTBBox BBox(const char* string, const int len = -1, FTPoint position = FTPoint(),
                        FTPoint spacing = FTPoint());
    virtual FTBBox BBox(const wchar_t* string, const int len = -1, FTPoint position = FTPoint(),
                        FTPoint spacing = FTPoint());
    virtual float Advance(const char* string, const int len = -1, FTPoint spacing = FTPoint());
    virtual float Advance(const wchar_t* string, const int len = -1, FTPoint spacing = FTPoint());
    virtual FTPoint Render(const char* string, const int len = -1, FTPoint position = FTPoint(),
                           FTPoint spacing = FTPoint(), int renderMode = FT_RENDER_ALL);
    virtual FTPoint Render(const wchar_t* string, const int len = -1, FTPoint position = FTPoint(),
                           FTPoint spacing = FTPoint(), int renderMode = FT_RENDER_ALL);
    // Every later render hands this context to the glyphs.
    virtual void SetRenderContext(void* context);
    virtual FT_Error Error() const;

    FTFont(const FTFont&) = delete;
    FTFont& operator=(const FTFont&) = delete;

protected:
    explicit FTFont(FTFontImpl* impl);

    // Makes this kind's glyph from the loaded slot; null when it cannot.
    virtual FTGlyph* MakeGlyph(FT_GlyphSlot slot) = 0;

    FTFontImpl* impl;

    friend class FTFontImpl;
};
