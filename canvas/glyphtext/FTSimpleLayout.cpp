/*
 * Passes the public layout calls on to an FTSimpleLayoutImpl, which does the line breaking and
 * drawing. The setters write straight into its fields and compute nothing, so a change shows at
 * the next BBox or Render, which lay the text out afresh. A font has to be set first: without one,
 * Render draws nothing.
 */
#include "FTSimpleLayout.h"

#include "FTSimpleLayoutImpl.h"

FTSimpleLayout::FTSimpleLayout() : FTLayout(new FTSimpleLayoutImpl) {}

FTSimpleLayout::~FTSimpleLayout() = default;

// Valid because the constructor passes an FTSimpleLayoutImpl to the base class.
static FTSimpleLayoutImpl* Simple(FTLayoutImpl* impl) { return static_cast<FTSimpleLayoutImpl*>(impl); }

FTBBox FTSimpleLayout::BBox(const char* string, const int len, FTPoint position) {
    return Simple(impl)->BBox(string, len, position);
}

FTBBox FTSimpleLayout::BBox(const wchar_t* string, const int len, FTPoint position) {
    return Simple(impl)->BBox(string, len, position);
}

void FTSimpleLayout::Render(const char* string, const int len, FTPoint position, int renderMode) {
    Simple(impl)->Render(string, len, position, renderMode);
}

void FTSimpleLayout::Render(const wchar_t* string, const int len, FTPoint position, int renderMode) {
    Simple(impl)->Render(string, len, position, renderMode);
}

// Only the pointer is kept, so the font must outlive its use here.
void FTSimpleLayout::SetFont(FTFont* fontInit) { Simple(impl)->m_currentFont = fontInit; }

FTFont* FTSimpleLayout::GetFont() { return Simple(impl)->m_currentFont; }

void FTSimpleLayout::SetLineLength(const float LineLength) { Simple(impl)->m_lineLength = LineLength; }

float FTSimpleLayout::GetLineLength() const { return Simple(impl)->m_lineLength; }

void FTSimpleLayout::SetAlignment(const TextAlignment Alignment) { Simple(impl)->m_alignment = Alignment; }

TextAlignment FTSimpleLayout::GetAlignment() const { return Simple(impl)->m_alignment; }

void FTSimpleLayout::SetLineSpacing(const float LineSpacing) { Simple(impl)->m_lineSpacing = LineSpacing; }

float FTSimpleLayout::GetLineSpacing() const { return Simple(impl)->m_lineSpacing; }
