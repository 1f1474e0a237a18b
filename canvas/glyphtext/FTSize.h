#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// Character size of a face and its metrics in pixels.
class FTSize {
public:
    FTSize() = default;
    virtual ~FTSize();

    // Sets the size (points) at the given resolution; nothing is asked of
    // FreeType when face, size and resolution are unchanged.
    bool CharSize(FT_Face* face, unsigned int pointSize, unsigned int xRes, unsigned int yRes);
    unsigned int CharSize() const { return m_size; }

    float Ascender() const;
    float Descender() const;
    // Line height: height of the face's global box at this size.
    float Height() const;
    // Width of the face's global box at this size.
    float Width() const;
    float Underline() const { return 0.0f; }

    FT_Error Error() const { return m_err; }

private:
    FT_Face* m_ftFace = nullptr;
    FT_Size m_ftSize = nullptr;
    unsigned int m_size = 0;
    unsigned int m_xResolution = 0;
    unsigned int m_yResolution = 0;
    FT_Error m_err = 0;
};
