/*
 * Loads a face, keeps a glyph cache for its current size, and walks strings to measure or draw
 * them. The walks behind BBox, Advance and Render decode one code point at a time and call
 * CheckGlyph, which loads, makes and caches a glyph on first need; the cache then supplies the
 * box, the kerned advance or the drawing. Without a cache, after a failed load or size, a walk
 * finds no glyphs. CheckGlyph records failures in m_err but does not clear it on success.
 */
#include "FTFontImpl.h"

#include "FTFont.h"
#include "FTGlyph.h"
#include "FTGlyphContainer.h"
#include "FTUnicode.h"

// The font may still be under construction when it passes itself in, so the pointer is only stored
// here; calling MakeGlyph through it has to wait.
FTFontImpl::FTFontImpl(FTFont* ftFont, const char* fontFilePath)
    : m_face(fontFilePath, true), m_intf(ftFont) {
    m_err = m_face.Error();
    if (m_err == 0) m_glyphList = new FTGlyphContainer(&m_face);
}

FTFontImpl::FTFontImpl(FTFont* ftFont, const unsigned char* pBufferBytes, size_t bufferSizeInBytes)
    : m_face(pBufferBytes, bufferSizeInBytes, true), m_intf(ftFont) {
    m_err = m_face.Error();
    if (m_err == 0) m_glyphList = new FTGlyphContainer(&m_face);
}

// The cache holds a pointer to m_face, so it goes here, before the members are destroyed.
FTFontImpl::~FTFontImpl() { delete m_glyphList; }

bool FTFontImpl::Attach(const char* fontFilePath) {
    if (!m_face.Attach(fontFilePath)) {
        m_err = m_face.Error();
        return false;
    }
    m_err = 0;
    return true;
}

bool FTFontImpl::Attach(const unsigned char* pBufferBytes, size_t bufferSizeInBytes) {
    if (!m_face.Attach(pBufferBytes, bufferSizeInBytes)) {
        m_err = m_face.Error();
        return false;
    }
    m_err = 0;
    return true;
}

// Glyphs already cached keep the flags they were loaded with until FaceSize drops the cache.
void FTFontImpl::GlyphLoadFlags(FT_Int flags) { m_load_flags = flags; }

bool FTFontImpl::CharMap(FT_Encoding encoding) {
    // A font whose face or size failed has no glyph list to select a map in.
    if (!m_glyphList) return false;
    const bool result = m_glyphList->CharMap(encoding);
    m_err = m_glyphList->Error();
    return result;
}

unsigned int FTFontImpl::CharMapCount() const { return m_face.CharMapCount(); }

FT_Encoding* FTFontImpl::CharMapList() { return m_face.CharMapList(); }

void FTFontImpl::UseDisplayList(bool useList) { m_useDisplayLists = useList; }

float FTFontImpl::Ascender() const { return m_charSize.Ascender(); }

float FTFontImpl::Descender() const { return m_charSize.Descender(); }

float FTFontImpl::LineHeight() const { return m_charSize.Height(); }

bool FTFontImpl::FaceSize(const unsigned int size, const unsigned int res) {
    // The cached glyphs carry advances and boxes of the old size. Dropping them first also means a
    // failed resize leaves no cache, so CheckGlyph refuses every code until a later size succeeds.
    delete m_glyphList;
    m_glyphList = nullptr;
    m_charSize = m_face.Size(size, res);
    m_err = m_face.Error();
    if (m_err != 0) return false;
    m_glyphList = new FTGlyphContainer(&m_face);
    return true;
}

unsigned int FTFontImpl::FaceSize() const { return m_charSize.CharSize(); }

void FTFontImpl::Depth(float) {}

void FTFontImpl::Outset(float) {}

void FTFontImpl::Outset(float, float) {}

void FTFontImpl::SetRenderContext(void* context) { m_renderContext = context; }

bool FTFontImpl::CheckGlyph(const unsigned int characterCode) {
    // Without a glyph list (failed face or size) nothing can be measured or drawn.
    if (!m_glyphList) return false;
    // Only successes are cached; a code that failed is tried again each time it turns up.
    if (m_glyphList->Glyph(characterCode)) return true;

    const unsigned int glyphIndex = m_glyphList->FontIndex(characterCode);
    FT_GlyphSlot ftSlot = m_face.Glyph(glyphIndex, m_load_flags);
    if (!ftSlot) {
        m_err = m_face.Error();
        return false;
    }
    // FreeType reuses a face's slot for the next load, so the glyph has to take what it needs from
    // it now.
    FTGlyph* tempGlyph = m_intf->MakeGlyph(ftSlot);
    if (!tempGlyph) {
        if (m_err == 0) m_err = FT_GLYPH_NOT_MADE;
        return false;
    }
    m_glyphList->Add(tempGlyph, characterCode);
    // The cache refuses codes it cannot hold; such a code stays glyphless.
    if (!m_glyphList->Glyph(characterCode)) {
        if (m_err == 0) m_err = FT_GLYPH_NOT_MADE;
        return false;
    }
    return true;
}

namespace {

// True while code point i of a string limited to len code points exists.
template <typename T>
inline bool InRange(const FTUnicodeStringItr<T>& it, int i, int len) {
    // The terminator ends the string even when len is larger; a negative len leaves it as the only
    // limit.
    return *it != 0 && (len < 0 || i < len);
}

}  // namespace

template <typename T>
FTBBox FTFontImpl::BBoxI(const T* string, const int len, FTPoint position, FTPoint spacing) {
    FTBBox totalBBox;
    if (!string || len == 0 || !*string) return totalBBox;

    // The first code point whose glyph exists starts the box; a glyph that
    // cannot be made neither adds to it nor moves the pen.
    bool started = false;
    FTUnicodeStringItr<T> ustr(string);
    for (int i = 0; InRange(ustr, i, len); ++i) {
        const unsigned int thisChar = *ustr++;
        const unsigned int nextChar = *ustr;
        if (!CheckGlyph(thisChar)) continue;
        // Spacing goes in front of each made glyph but the first. With spacing 2 and a kerned
        // advance of 10 for the first glyph, the second box is shifted by 12.
        if (started) position += spacing;
        FTBBox box = m_glyphList->BBox(thisChar);
        box += position;
        if (started) {
            totalBBox |= box;
        } else {
            totalBBox = box;
            started = true;
        }
        position += FTPoint(m_glyphList->Advance(thisChar, nextChar), 0.0);
    }
    return totalBBox;
}

template <typename T>
float FTFontImpl::AdvanceI(const T* string, const int len, FTPoint spacing) {
    float advance = 0.0f;
    if (!string || len == 0) return advance;
    FTUnicodeStringItr<T> ustr(string);
    for (int i = 0; InRange(ustr, i, len); ++i) {
        const unsigned int thisChar = *ustr++;
        const unsigned int nextChar = *ustr;
        if (CheckGlyph(thisChar)) advance += m_glyphList->Advance(thisChar, nextChar);
        // The iterator already stands on code point i + 1, so spacing falls between code points
        // and not after the last: three advances of 10 with spacing 2 give 34. A code without a
        // glyph still gets its spacing.
        if (InRange(ustr, i + 1, len)) advance += spacing.Xf();
    }
    return advance;
}

template <typename T>
FTPoint FTFontImpl::RenderI(const T* string, const int len, FTPoint position, FTPoint spacing, int renderMode) {
    if (!string || len == 0) return position;
    FTUnicodeStringItr<T> ustr(string);
    for (int i = 0; InRange(ustr, i, len); ++i) {
        const unsigned int thisChar = *ustr++;
        // The following code point counts for kerning even past len, so a
        // string drawn one character at a time keeps its kerning.
        const unsigned int nextChar = *ustr;
        // Render draws at the pen passed in and returns the step to the next one, so the final
        // position is where following text would start.
        if (CheckGlyph(thisChar))
            position += m_glyphList->Render(thisChar, nextChar, position, renderMode, m_renderContext);
        if (InRange(ustr, i + 1, len)) position += spacing;
    }
    return position;
}

FTBBox FTFontImpl::BBox(const char* s, const int len, FTPoint position, FTPoint spacing) {
    return BBoxI(s, len, position, spacing);
}

FTBBox FTFontImpl::BBox(const wchar_t* s, const int len, FTPoint position, FTPoint spacing) {
    return BBoxI(s, len, position, spacing);
}

float FTFontImpl::Advance(const char* s, const int len, FTPoint spacing) { return AdvanceI(s, len, spacing); }

float FTFontImpl::Advance(const wchar_t* s, const int len, FTPoint spacing) { return AdvanceI(s, len, spacing); }

FTPoint FTFontImpl::Render(const char* s, const int len, FTPoint position, FTPoint spacing, int renderMode) {
    return RenderI(s, len, position, spacing, renderMode);
}

FTPoint FTFontImpl::Render(const wchar_t* s, const int len, FTPoint position, FTPoint spacing, int renderMode) {
    return RenderI(s, len, position, spacing, renderMode);
}
