#pragma once
// A named off-screen picture of the canvas: a render texture of a fixed valid
// size that cells, layers and composites are drawn into and that is drawn on
// the screen. Rectangles given here count from the picture's (or the view's)
// top-left with y downwards; the frame buffer's rows run bottom-up.
// Main thread only, with the GL context current.

#include <memory>
#include <string>

#include "LKAffineTransform.h"
#include "LKPoint.h"
#include "StvRect.h"

namespace cocos2d {
class CCRenderTexture;
class CCGLProgram;
}
class CImageFilter;
class CRenderFont;
class CTexture2D;
struct DRAWING_TEXT_FORMAT;

class CDisplayTexture {
public:
    // A w x h RGBA picture without depth buffer, cleared to (0, 0, 0, 0).
    CDisplayTexture(int w, int h);
    virtual ~CDisplayTexture();

    CDisplayTexture(const CDisplayTexture&) = delete;
    CDisplayTexture& operator=(const CDisplayTexture&) = delete;

    // Screen draw through the engine texture's own rectangle drawing, with
    // (s, t) as the texture's extents (they stay set on it).
    virtual void DrawInRect(STV_RECT rect);
    virtual void DrawInRect(float x, float y, float w, float h, float s, float t);

    // The current canvas's 4096 x 4096 scratch picture, made on first use and
    // released with the canvas; null while no canvas is current.
    static CDisplayTexture* GetTempFBOTexture();
    // Deleter for a display texture held as void*; null is ignored.
    static void FreeDisplay(void* display);

    int GetValidWidth() const { return m_nValidWidth; }
    int GetValidHeight() const { return m_nValidHeight; }
    // Smallest power of two, at least 2, not below the valid size.
    int GetWidth() const;
    int GetHeight() const;
    // False when the frame buffer could not be made; such a picture draws
    // and reads nothing.
    bool IsValid() const;

    cocos2d::CCRenderTexture* GetRenderTexture() const { return m_pRenderTexture; }

    // Makes filter (the shared opacity filter when null) the one applied when
    // this picture is composed into another; its opacity becomes alpha.
    void SetImageFilter(CImageFilter* filter, float alpha);

    // Clears the whole picture; components 0 to 255.
    void ClearFBO(unsigned char r, unsigned char g, unsigned char b, unsigned char a);

    // Draws a canvas texture at (x, y, w, h) inside this picture with texture
    // extents (s, t), through the source's current filter; blend selects
    // premultiplied blending over plain replacement. 0, or -1 without a source
    // or without this picture's frame buffer.
    int UpdateTextureToFBOInRect(CTexture2D* source, float x, float y, float w, float h, float s, float t,
                                 bool blend);
    // Composes another picture into this one with premultiplied blending,
    // through the source's current filter; transform (may be null) moves the
    // quad in this picture's frame-buffer pixels. 0, or -1 for no source, the
    // picture itself (GL cannot read and write one texture in a draw), or
    // when either picture lacks its frame buffer or the source its program.
    int UpdateTextureToFBOInRect(CDisplayTexture* source, float x, float y, float w, float h, float s, float t,
                                 bool blend, LKAffineTransform* transform);

    // Draws the picture on the screen at (x, y, w, h) (view pixels from the
    // top-left); (s0, t0)-(s1, t1) selects a part of it from its top-left in
    // fractions of the valid size.
    void Draw(float x, float y, float w, float h, float s0, float s1, float t0, float t1,
              LKAffineTransform* transform);

    // Draws the transform frame of four canvas-coordinate corners into the
    // picture, which shows the canvas rectangle view.
    void DrawTransformController(lkpoint* corners, STV_RECT view);

    // Reads RGBA rows (bottom-up) of a frame-buffer rectangle, or of the
    // whole picture for a null rectangle, into buffer (rows packed). 0, or
    // -1 for no buffer, a rectangle that is empty or not wholly inside the
    // picture, or a picture without frame buffer.
    int GetPixelData(unsigned char* buffer, STV_RECT* rect);

    void TestProgram(int) {}

    // Draws a text layer's UTF-8 text into the picture, over what it holds,
    // along the format's path (or as wrapped lines from its first point),
    // premultiplied. view is the canvas rectangle the picture shows; the
    // format's points are in canvas coordinates. bound receives the canvas
    // rectangle the glyph fill covers. showPath also draws the path as a
    // guide under the text. 0; -1 for an empty text, a picture without frame
    // buffer or an empty view, with nothing drawn and bound unchanged.
    int UpdateTextToFBO(const std::string& text, DRAWING_TEXT_FORMAT* format, STV_RECT view, CRenderFont* font,
                        STV_RECT& bound, bool, bool showPath);

private:
    // UpdateTextToFBO's drawing, between begin and end.
    void DrawText(const std::string& text, DRAWING_TEXT_FORMAT* format, STV_RECT view, CRenderFont* font,
                  STV_RECT& bound, bool showPath);
    cocos2d::CCGLProgram* GetProgram() const;
    unsigned int GetTextureName() const;

    int m_nValidWidth;
    int m_nValidHeight;
    cocos2d::CCRenderTexture* m_pRenderTexture;
    // A share, not a borrow: see CTexture2D.
    std::shared_ptr<CImageFilter> m_pDefaultFilter;
};
