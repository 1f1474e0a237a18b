#pragma once

#include "FTBBox.h"
#include "FTLayout.h"
#include "FTLayoutImpl.h"

#include <string>

class FTFont;

class FTSimpleLayoutImpl : public FTLayoutImpl {
    friend class FTSimpleLayout;

public:
    FTSimpleLayoutImpl() = default;
    ~FTSimpleLayoutImpl() override;

    // Both run to the terminating zero whatever len says; the position is
    // not used (callers place the text with their own transform).
    virtual FTBBox BBox(const char* string, const int len, FTPoint position);
    virtual FTBBox BBox(const wchar_t* string, const int len, FTPoint position);
    virtual void Render(const char* string, const int len, FTPoint position, int renderMode);
    virtual void Render(const wchar_t* string, const int len, FTPoint position, int renderMode);

    // Draws characters 0..n (n = -1: to the end) at the pen, spreading
    // extraSpace over the line's space blocks.
    virtual void RenderSpace(const char* string, const int len, FTPoint position, int renderMode,
                             const float extraSpace);
    virtual void RenderSpace(const wchar_t* string, const int len, FTPoint position, int renderMode,
                             const float extraSpace);
    // Breaks the text into lines; draws them, or merges their boxes into
    // bounds when bounds is given.
    virtual void WrapText(const char* buf, const int len, FTPoint position, int renderMode, FTBBox* bounds);
    virtual void WrapText(const wchar_t* buf, const int len, FTPoint position, int renderMode, FTBBox* bounds);

    void OutputWrapped(const wchar_t* buf, const int len, FTPoint position, int renderMode, const float remaining,
                       FTBBox* bounds);

private:
    // The text as code points, so lines are plain index ranges.
    static std::wstring Decode(const char* buf);
    static std::wstring Decode(const wchar_t* buf);

    FTFont* m_currentFont = nullptr;
    float m_lineLength = 100.0f;
    TextAlignment m_alignment = ALIGN_LEFT;
    float m_lineSpacing = 1.0f;
};
