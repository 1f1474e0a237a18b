/*
 * Renders a glyph slot to a grey bitmap, copies it into its place in an atlas page and later draws
 * that part of the page as a quad. The constructor does the upload and keeps size, texture
 * coordinates and corner; RenderImpl works from these and the pen, not from the slot.
 */
#include "FTTextureGlyphImpl.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "GlyphDraw.h"
#include "shaders/ccGLStateCache.h"

FTTextureGlyphImpl::FTTextureGlyphImpl(FT_GlyphSlot glyph, int id, int xOffset, int yOffset, int width,
                                       int height)
    : FTGlyphImpl(glyph), m_glTextureID((unsigned int)id)
{
    if (!glyph)
    {
        return;
    }
    m_err = FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL);
    if (m_err || glyph->format != FT_GLYPH_FORMAT_BITMAP)
    {
        return;
    }

    const FT_Bitmap& bitmap = glyph->bitmap;
    int destWidth = (int)bitmap.width;
    int destHeight = (int)bitmap.rows;
    if (destWidth && destHeight)
    {
        // A bitmap that does not fit the page at its place cannot be copied;
        // such a glyph shows nothing rather than neighbouring texels.
        if (xOffset < 0 || yOffset < 0 || xOffset + destWidth > width || yOffset + destHeight > height)
        {
            return;
        }
        // Rows as FreeType stores them may be padded or bottom-up: pack them.
        std::vector<unsigned char> rows((size_t)destWidth * destHeight);
        for (int r = 0; r < destHeight; r++)
        {
            // A negative pitch reads the rows from the end: with 10 rows and a pitch of -16, row 0
            // starts at byte 144.
            const unsigned char* src = bitmap.pitch >= 0
                                           ? bitmap.buffer + (size_t)r * bitmap.pitch
                                           : bitmap.buffer + (size_t)(destHeight - 1 - r) * (size_t)(-bitmap.pitch);
            std::memcpy(rows.data() + (size_t)r * destWidth, src, (size_t)destWidth);
        }

        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Packed rows have no padding: with the default alignment of 4, a row 5 bytes wide would
        // be read as 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        cocos2d::ccGLBindTexture2D(m_glTextureID);
        glTexSubImage2D(GL_TEXTURE_2D, 0, xOffset, yOffset, destWidth, destHeight, GL_ALPHA, GL_UNSIGNED_BYTE,
                        rows.data());
        glPopClientAttrib();
    }
    m_destWidth = destWidth;
    m_destHeight = destHeight;

    m_uv[0] = FTPoint((float)xOffset / (float)width, (float)yOffset / (float)height);
    m_uv[1] = FTPoint((float)(xOffset + destWidth) / (float)width, (float)(yOffset + destHeight) / (float)height);
    m_corner = FTPoint(glyph->bitmap_left, glyph->bitmap_top);
}

const FTPoint& FTTextureGlyphImpl::RenderImpl(const FTPoint& pen, int /*renderMode*/)
{
    // Snaps to whole pixels, so that at a scale of 1 linear filtering does not blur the glyph:
    // left 1 and pen 10.6 give 11.
    float dx = std::floor((float)m_corner.X() + (float)pen.X());
    float dy = std::floor((float)m_corner.Y() + (float)pen.Y());
    float s0 = m_uv[0].Xf();
    float t0 = m_uv[0].Yf();
    float s1 = m_uv[1].Xf();
    float t1 = m_uv[1].Yf();
    float w = (float)m_destWidth;
    float h = (float)m_destHeight;

    // Corners run top left, bottom left, top right, bottom right, in step with texCoords; y points
    // up while the first uploaded row is the top, so t0 goes with dy.
    float vertices[8] = {dx, dy, dx, dy - h, dx + w, dy, dx + w, dy - h};
    float texCoords[8] = {s0, t0, s0, t1, s1, t0, s1, t1};
    myDrawTexture(m_glTextureID, vertices, texCoords, m_renderContext);
    return m_advance;
}
