#pragma once

#include "FTLayout.h"

class FTFont;

// Sets text as lines of at most a given length, broken at white space,
// aligned left, centred, right or justified, one below the other.
class FTSimpleLayout : public FTLayout {
public:
    FTSimpleLayout();
    ~FTSimpleLayout() override;

    FTBBox BBox(const char* string, const int len = -1, FTPoint position = FTPoint()) override;
    FTBBox BBox(const wchar_t* string, const int len = -1, FTPoint position = FTPoint()) override;
    void Render(const char* string, const int len = -1, FTPoint position = FTPoint(),
                int renderMode = FT_RENDER_ALL) override;
    void Render(const wchar_t* string, const int len = -1, FTPoint position = FTPoint(),
                int renderMode = FT_RENDER_ALL) override;

    void SetFont(FTFont* fontInit);
    FTFont* GetFont();
    void SetLineLength(const float LineLength);
    float GetLineLength() const;
    void SetAlignment(const TextAlignment Alignment);
    TextAlignment GetAlignment() const;
    void SetLineSpacing(const float LineSpacing);
    float GetLineSpacing() const;
};
