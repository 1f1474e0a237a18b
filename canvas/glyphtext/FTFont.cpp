/*
 * Forwards each font call to an FTFontImpl that this object owns, keeping the implementation's
 * details out of its callers' sight. Settings, results and errors live in that object; nothing is
 * cached or converted here. The methods use impl without a check, so it must not be null.
 */
#include "FTFont.h"

#include "FTFontImpl.h"

// Takes ownership: pImpl must come from new and must not be deleted elsewhere.
FTFont::FTFont(FTFontImpl* pImpl) : impl(pImpl) {}

// delete needs the complete FTFontImpl type to run its destructor, hence the include above.
FTFont::~FTFont() { delete impl; }

bool FTFont::Attach(const char* fontFilePath) { return impl->Attach(fontFilePath); }

bool FTFont::Attach(const unsigned char* pBufferBytes, size_t bufferSizeInBytes) {
    return impl->Attach(pBufferBytes, bufferSizeInBytes);
}

void FTFont::GlyphLoadFlags(FT_Int flags) { impl->GlyphLoadFlags(flags); }

bool FTFont::CharMap(FT_Encoding encoding) { return impl->CharMap(encoding); }

unsigned int FTFont::CharMapCount() const { return impl->CharMapCount(); }

FT_Encoding* FTFont::CharMapList() { return impl->CharMapList(); }

// This overload sets the size and reports success; the one without arguments reads it.
bool FTFont::FaceSize(const unsigned int size, const unsigned int res) { return impl->FaceSize(size, res); }

unsigned int FTFont::FaceSize() const { return impl->FaceSize(); }

void FTFont::Depth(float depth) { impl->Depth(depth); }

void FTFont::Outset(float outset) { impl->Outset(outset); }

void FTFont::Outset(float front, float back) { impl->Outset(front, back); }

void FTFont::UseDisplayList(bool useList) { impl->UseDisplayList(useList); }

float FTFont::Ascender() const { return impl->Ascender(); }

float FTFont::Descender() const { return impl->Descender(); }

float FTFont::LineHeight() const { return impl->LineHeight(); }

// len goes through unchanged, so the implementation settles what its values mean.
FTBBox FTFont::BBox(const char* string, const int len, FTPoint position, FTPoint spacing) {
    return impl->BBox(string, len, position, spacing);
}

FTBBox FTFont::BBox(const wchar_t* string, const int len, FTPoint position, FTPoint spacing) {
    return impl->BBox(string, len, position, spacing);
}

float FTFont::Advance(const char* string, const int len, FTPoint spacing) {
    return impl->Advance(string, len, spacing);
}

float FTFont::Advance(const wchar_t* string, const int len, FTPoint spacing) {
    return impl->Advance(string, len, spacing);
}

FTPoint FTFont::Render(const char* string, const int len, FTPoint position, FTPoint spacing, int renderMode) {
    return impl->Render(string, len, position, spacing, renderMode);
}

FTPoint FTFont::Render(const wchar_t* string, const int len, FTPoint position, FTPoint spacing, int renderMode) {
    return impl->Render(string, len, position, spacing, renderMode);
}

// The pointer is passed on untyped; this class neither stores nor frees it.
void FTFont::SetRenderContext(void* context) { impl->SetRenderContext(context); }

// Constructors return nothing, so this is also where to look after creating a font.
FT_Error FTFont::Error() const { return impl->Error(); }
