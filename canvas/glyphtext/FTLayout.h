#pragma once

#include "FTBBox.h"
#include "FTFont.h"
#include "FTPoint.h"

class FTLayoutImpl;

// Horizontal alignment of laid-out lines.
// Fixed underlying type: values outside 0 to 3 are legal and align nothing.
enum TextAlignment : int {
    ALIGN_LEFT = 0,
    ALIGN_CENTER = 1,
    ALIGN_RIGHT = 2,
    ALIGN_JUSTIFY = 3
};

// Lays text out over a font; the kind of layout decides where lines go.
class FTLayout {
public:
    virtual ~FTLayout();

    virtual FTBBox BBox(const char* string, const int len = -1, FTPoint position = FTPoint()) = 0;
    virtual FTBBox BBox(const wchar_t* string, const int len = -1, FTPoint position = FTPoint()) = 0;
    virtual void Render(const char* string, const int len = -1, FTPoint position = FTPoint(),
                        int renderMode = FT_RENDER_ALL) = 0;
    virtual void Render(const wchar_t* string, const int len = -1, FTPoint position = FTPoint(),
                        int renderMode = FT_RENDER_ALL) = 0;
    virtual FT_Error Error() const;

    FTLayout(const FTLayout&) = delete;
    FTLayout& operator=(const FTLayout&) = delete;

protected:
    explicit FTLayout(FTLayoutImpl* pImpl);

    FTLayoutImpl* impl;
};
