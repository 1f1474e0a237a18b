#pragma once

#include "FTPoint.h"

#include <ft2build.h>
#include FT_FREETYPE_H

class FTLayoutImpl {
public:
    FTLayoutImpl() = default;
    virtual ~FTLayoutImpl();

    FTLayoutImpl(const FTLayoutImpl&) = delete;
    FTLayoutImpl& operator=(const FTLayoutImpl&) = delete;

    FT_Error Error() const { return m_err; }
    const FTPoint& Pen() const { return m_pen; }

protected:
    // Where the next character goes; each layout moves it itself.
    FTPoint m_pen;
    FT_Error m_err = 0;
};
