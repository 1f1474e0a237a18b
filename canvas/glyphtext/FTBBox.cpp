/*
 * Builds a box from a glyph outline, shifts it and merges it with others, so that several glyph
 * boxes can be combined into one.
 */
#include "FTBBox.h"

#include <algorithm>

#include FT_OUTLINE_H

FTBBox::FTBBox(FT_GlyphSlot slot) {
    if (!slot) return;
    FT_BBox box;
    // The control box also spans off-curve control points, so it can be larger than the visible
    // shape. An xMax of 96 becomes 1.5 pixels.
    FT_Outline_Get_CBox(&slot->outline, &box);
    m_lower = FTPoint(static_cast<float>(box.xMin) / 64.0f, static_cast<float>(box.yMin) / 64.0f, 0.0);
    m_upper = FTPoint(static_cast<float>(box.xMax) / 64.0f, static_cast<float>(box.yMax) / 64.0f, 0.0);
}

FTBBox& FTBBox::operator+=(const FTPoint& move) {
    m_lower += move;
    m_upper += move;
    return *this;
}

FTBBox FTBBox::operator+(const FTPoint& move) const {
    FTBBox r(*this);
    r += move;
    return r;
}

FTBBox& FTBBox::operator|=(const FTBBox& other) {
    m_lower = FTPoint(std::min(m_lower.X(), other.m_lower.X()), std::min(m_lower.Y(), other.m_lower.Y()),
                      std::min(m_lower.Z(), other.m_lower.Z()));
    m_upper = FTPoint(std::max(m_upper.X(), other.m_upper.X()), std::max(m_upper.Y(), other.m_upper.Y()),
                      std::max(m_upper.Z(), other.m_upper.Z()));
    return *this;
}

bool FTBBox::IsValid() const {
    // Equal corners count as valid, so a box of zero size passes.
    return m_upper.X() >= m_lower.X() && m_upper.Y() >= m_lower.Y() && m_upper.Z() >= m_lower.Z();
}

void FTBBox::Invalidate() {
    // A lower corner above the upper one makes IsValid fail on all three axes.
    m_lower = FTPoint(1, 1, 1);
    m_upper = FTPoint(-1, -1, -1);
}
