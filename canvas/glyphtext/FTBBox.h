#pragma once

#include "FTPoint.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// Axis-aligned box of a glyph or a string, pixels with y upwards.
class FTBBox {
public:
    FTBBox() = default;
    FTBBox(const FTPoint& lower, const FTPoint& upper) : m_lower(lower), m_upper(upper) {}
    FTBBox(double lx, double ly, double lz, double ux, double uy, double uz)
        : m_lower(lx, ly, lz), m_upper(ux, uy, uz) {}
    // Control box of the slot's outline (26.6 units scaled to pixels).
    explicit FTBBox(FT_GlyphSlot slot);

    // Moves both corners.
    FTBBox& operator+=(const FTPoint& move);
    FTBBox operator+(const FTPoint& move) const;
    // Smallest box holding both.
    FTBBox& operator|=(const FTBBox& other);

    bool IsValid() const;
    void Invalidate();

    const FTPoint& Lower() const { return m_lower; }
    const FTPoint& Upper() const { return m_upper; }
    void SetLower(const FTPoint& p) { m_lower = p; }
    void SetUpper(const FTPoint& p) { m_upper = p; }

private:
    FTPoint m_lower;
    FTPoint m_upper;
};
