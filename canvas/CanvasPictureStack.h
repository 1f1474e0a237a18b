#pragma once
// Draws up to four canvas-sized pictures stacked (each premultiplied over the
// one before) onto the screen in one pass: what the display draws every
// frame, without a blended full-screen pass per picture, which a software
// renderer pays for in fill rate. Main thread only, with the GL context
// current; the program is made on first use and released with the object.

namespace cocos2d {
class CCGLProgram;
}
class CDisplayTexture;

class CanvasPictureStack {
public:
    static const int kPictures = 4;

    CanvasPictureStack() = default;
    ~CanvasPictureStack();
    CanvasPictureStack(const CanvasPictureStack&) = delete;
    CanvasPictureStack& operator=(const CanvasPictureStack&) = delete;

    // pictures[0] at the bottom; all of the same size. (x, y, w, h) in view
    // pixels from the top-left, (s0, t0)-(s1, t1) the part of the pictures
    // from their top-left. 0, or -1 (nothing drawn) without a program or
    // when a picture is missing.
    int Draw(CDisplayTexture* const pictures[kPictures], float x, float y, float w, float h, float s0, float s1,
             float t0, float t1);

private:
    bool Prepare();

    cocos2d::CCGLProgram* m_pProgram = nullptr;
    bool m_bFailed = false;
};
