/*
 * Sets a face's size through FreeType and reports its metrics in pixels. CharSize remembers the
 * face, size and resolution of its last success; the metric getters read the size object kept with
 * them and give 0 until a size has been set.
 */
#include "FTSize.h"

FTSize::~FTSize() = default;

bool FTSize::CharSize(FT_Face* face, unsigned int pointSize, unsigned int xRes, unsigned int yRes) {
    // The face is part of the key: a size object of another face is no answer.
    if (m_ftSize && face == m_ftFace && pointSize == m_size && xRes == m_xResolution &&
        yRes == m_yResolution)
        return m_err == 0;
    if (!face || !*face) {
        m_err = FT_Err_Invalid_Face_Handle;
        return false;
    }
    // FreeType takes 1/64 points, so 12 points become 768; a width of 0 means the same as the
    // height.
    m_err = FT_Set_Char_Size(*face, 0, static_cast<FT_F26Dot6>(pointSize) * 64, xRes, yRes);
    if (m_err == 0) {
        m_ftFace = face;
        m_size = pointSize;
        m_xResolution = xRes;
        m_yResolution = yRes;
        m_ftSize = (*face)->size;
    }
    return m_err == 0;
}

float FTSize::Ascender() const {
    return m_ftSize ? static_cast<float>(m_ftSize->metrics.ascender) / 64.0f : 0.0f;
}

float FTSize::Descender() const {
    return m_ftSize ? static_cast<float>(m_ftSize->metrics.descender) / 64.0f : 0.0f;
}

float FTSize::Height() const {
    if (!m_ftSize || !m_ftFace || !*m_ftFace) return 0.0f;
    const FT_Face face = *m_ftFace;
    if (FT_IS_SCALABLE(face)) {
        if (face->units_per_EM == 0) return 0.0f;
        // Font units are scaled by pixels per em: a box 3000 units high at 16 pixels per em and
        // 1000 units per em gives 48.
        return static_cast<float>(face->bbox.yMax - face->bbox.yMin) *
               (static_cast<float>(m_ftSize->metrics.y_ppem) / static_cast<float>(face->units_per_EM));
    }
    // Fixed-size metrics are in 1/64 pixel.
    return static_cast<float>(m_ftSize->metrics.height) / 64.0f;
}

float FTSize::Width() const {
    if (!m_ftSize || !m_ftFace || !*m_ftFace) return 0.0f;
    const FT_Face face = *m_ftFace;
    if (FT_IS_SCALABLE(face)) {
        if (face->units_per_EM == 0) return 0.0f;
        return static_cast<float>(face->bbox.xMax - face->bbox.xMin) *
               (static_cast<float>(m_ftSize->metrics.x_ppem) / static_cast<float>(face->units_per_EM));
    }
    return static_cast<float>(m_ftSize->metrics.max_advance) / 64.0f;
}
