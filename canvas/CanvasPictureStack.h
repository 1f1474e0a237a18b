#pragma once
// Draws a fixed number of canvas-sized pictures stacked (each premultiplied
// over the one before) in one pass, onto the screen or into another picture:
// what the display draws every frame and the moving composite, without a
// blended canvas-sized pass per picture, which a software renderer pays for
// in fill rate. Main thread only, with the GL context current; the program is
// made on first use and released with the object.

namespace cocos2d {
class CCGLProgram;
}
class CDisplayTexture;

class CanvasPictureStack {
public:
    static const int kMaxPictures = 4;

    // count pictures, 1 to kMaxPictures.
    explicit CanvasPictureStack(int count);
    ~CanvasPictureStack();
    CanvasPictureStack(const CanvasPictureStack&) = delete;
    CanvasPictureStack& operator=(const CanvasPictureStack&) = delete;

    // pictures[0] at the bottom; all of the same size. (x, y, w, h) in view
    // pixels from the top-left, (s0, t0)-(s1, t1) the part of the pictures
    // from their top-left; blended over the screen. 0, or -1 (nothing drawn)
    // without a program or when a picture is missing.
    int Draw(CDisplayTexture* const* pictures, float x, float y, float w, float h, float s0, float s1, float t0,
             float t1);
    // Replaces target's whole valid area by the stacked pictures (none of
    // them the target). 0 or -1 as above.
    int Compose(CDisplayTexture* target, CDisplayTexture* const* pictures);
    int GetCount() const { return m_nCount; }

private:
    bool Prepare();
    bool Names(CDisplayTexture* const* pictures, unsigned* names);
    void DrawQuad(const unsigned* names, const float* vertices, const float* coordinates);

    int m_nCount;
    cocos2d::CCGLProgram* m_pProgram = nullptr;
    bool m_bFailed = false;
};
