#pragma once
// The canvas's own GL texture: one RGBA texture of an exact pixel size (never
// rounded to a power of two), filled from memory or an image file and drawn
// as one quad. Cells, the image buffer and the background reach the display
// pictures through it, drawn with the program of its current image filter.
// Main thread only, with the GL context current.

#include <memory>

#include "LKPoint.h"
#include "SharedOpacityFilter.h"
#include "StvRect.h"
#include "cocoa/CCGeometry.h"
#include "platform/CCGL.h"

namespace cocos2d {
class CCGLProgram;
}
class CImageFilter;

class CTexture2D {
public:
    // An empty w x h texture; its pixels are undefined until UpdateData.
    CTexture2D(int w, int h);
    // A w x h texture filled from data (RGBA rows of w x 4 bytes).
    CTexture2D(unsigned char* data, int w, int h);
    // A texture of an image file's (or resource's) size filled with the
    // image, bottom row first. An unreadable image leaves an empty 0 x 0
    // texture that draws nothing.
    CTexture2D(char* path, bool fromResource);
    virtual ~CTexture2D();

    CTexture2D(const CTexture2D&) = delete;
    CTexture2D& operator=(const CTexture2D&) = delete;

    // Replaces the rectangle (0, 0, w, h) with data. 0, or -1 when there is no
    // data or the rectangle does not fit the texture (nothing is uploaded).
    int UpdateData(unsigned char* data, int w, int h);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetValidWidth() const { return m_nWidth; }
    int GetValidHeight() const { return m_nHeight; }
    GLuint GetName() const { return m_uName; }
    cocos2d::CCGLProgram* GetProgram() const { return m_pProgram; }

    // Makes filter (the canvas's shared opacity filter when null) current:
    // its leading opacity parameter becomes alpha and its program is used by
    // the frame-buffer draws below.
    void SetImageFilter(CImageFilter* filter, float alpha);

    // Frame-buffer draws with the current filter's program, for use between a
    // render texture's begin and end. Blending is left as the caller set it.
    void DrawAt(int x, int y);
    // (x, y, w, h) lies in an area of areaHeight with y growing downwards;
    // (s, t) are the texture extents. areaWidth is not needed.
    void DrawInRect(float x, float y, float w, float h, float areaWidth, float areaHeight, float s,
                    float t);
    void DrawInRect(STV_RECT rect, float areaWidth, float areaHeight);

    // Draws to the screen with "ShaderPositionTexture", premultiplied
    // blending; (x, y, w, h) in view pixels from the top-left, (s0, t0)-(s1,
    // t1) the part of the texture from its top-left.
    void Draw(float x, float y, float w, float h, float s0, float s1, float t0, float t1);

    // Origin of a w x h area centred in the director's visible area.
    static cocos2d::CCPoint ScreenViewToCanvasView(int w, int h);
    // The frame, handles and centre mark of the layer-transform tool, in view
    // coordinates: points holds the four corners and the centre. Handle 2k is
    // corner k, 2k + 1 the middle of edge k..k+1; selected picks the green one.
    static void DrawTransformController(lkpoint* points, int selected);

private:
    void CreateTexture(int w, int h);
    void DrawStrip(const float* vertices, const float* coordinates);

    GLuint m_uName;
    int m_nWidth;
    int m_nHeight;
    cocos2d::CCGLProgram* m_pProgram;
    // A share, not a borrow: the filter outlives the canvas that made it
    // for as long as this texture needs it.
    std::shared_ptr<CImageFilter> m_pDefaultFilter;
};

// Keeps the caller's blending (enable flag and all four factors, colour and
// alpha apart) for the life of the object; Set switches to premultiplied
// blending or to none meanwhile.
class PremultipliedBlend {
public:
    PremultipliedBlend();
    ~PremultipliedBlend();
    PremultipliedBlend(const PremultipliedBlend&) = delete;
    PremultipliedBlend& operator=(const PremultipliedBlend&) = delete;

    void Set(bool blend);

private:
    bool m_bEnabled;
    GLint m_nSourceRGB = GL_ONE;
    GLint m_nDestRGB = GL_ZERO;
    GLint m_nSourceAlpha = GL_ONE;
    GLint m_nDestAlpha = GL_ZERO;
};
