#pragma once
// A canvas document opened through the function interface on a GL screen
// of SW x SH, with helpers to fill layer areas, draw a frame as the shell's
// canvas view does, and read screen and picture pixels.

#include <cstdint>
#include <vector>

#include "CDisplayTexture.h"
#include "CPaintCanvas.h"
#include "CanvasDocFixture.h"
#include "STVD.h"
#include "STVDHandle.h"

namespace canvastest {

template <int SW, int SH>
class CanvasViewFixture : public CanvasDocFixture<SW, SH> {
protected:
    void TearDown() override {
        Close();
        CanvasDocFixture<SW, SH>::TearDown();
    }

    // A side x side canvas showing view, refreshed.
    CPaintCanvas* Open(int side, STV_RECT view) {
        m_handle = STVD_OpenDatabaseAndTable2(this->m_path.c_str(), NotifyLog::Callback, view.x, view.y, view.width,
                                              view.height, side, side);
        EXPECT_NE(nullptr, m_handle);
        if (!m_handle) return nullptr;
        EXPECT_EQ(0, STVD_WaitRefreshed2(m_handle));
        return CanvasOf(m_handle);
    }
    // The shell's canvas: 2048 x 2048 with logical (0, 0) at its centre.
    CPaintCanvas* OpenCentred() { return Open(2048, STV_RECT{-1024, -1024, 2048, 2048}); }

    void Close() {
        if (m_handle) STVD_CloseDatabase(m_handle);
        m_handle = nullptr;
    }

    CPaintCanvas* Canvas() { return CanvasOf(m_handle); }

    // w x h pixels of one premultiplied colour.
    static std::vector<unsigned char> Solid(int w, int h, uint32_t rgba) {
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = static_cast<unsigned char>(rgba >> 24);
            pixels[i + 1] = static_cast<unsigned char>(rgba >> 16);
            pixels[i + 2] = static_cast<unsigned char>(rgba >> 8);
            pixels[i + 3] = static_cast<unsigned char>(rgba);
        }
        return pixels;
    }

    // Fills the canvas rectangle of a layer as one recorded import and
    // waits until the pictures show it.
    void Fill(int layerID, int x, int y, int w, int h, uint32_t rgba) {
        std::vector<unsigned char> pixels = Solid(w, h, rgba);
        ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(m_handle, layerID, pixels.data(), w, h, x, y));
        Refresh();
    }

    void Refresh() {
        STVD_StartRefreshing(m_handle);
        ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    }

    // One frame as the shell's canvas view draws it (transform mode: the
    // whole 2048 picture 1:1, centred).
    void Frame(bool transformMode = false) {
        glBindFramebuffer(GL_FRAMEBUFFER, this->gl.framebuffer());
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        STVD_CanvasDisplayPrepare(m_handle);
        const float side = 2048.0f;
        lkpoint a, b, c, d;
        if (transformMode) {
            a = {0, 0};
            b = {side, side};
            c = {(SW - side) / 2, (SH - side) / 2};
            d = {c.x + side, c.y + side};
        } else {
            a = {(side - SW) / 2, (side - SH) / 2};
            b = {a.x + SW, a.y + SH};
            c = {0, 0};
            d = {static_cast<float>(SW), static_cast<float>(SH)};
        }
        STVD_CanvasDisplay2(m_handle, a, b, c, d);
        glFinish();
    }

    // The screen pixel that shows logical (x, y), as 0xRRGGBBAA.
    uint32_t AtLogical(float x, float y) {
        lkpoint p{x, y};
        STVD_ConvertLogicalToView(m_handle, &p);
        return this->gl.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // A picture pixel from its top-left corner, as 0xRRGGBBAA.
    static uint32_t PicturePixel(CDisplayTexture* picture, int x, int y) {
        STV_RECT one{x, picture->GetValidHeight() - 1 - y, 1, 1};
        unsigned char p[4] = {1, 2, 3, 4};
        EXPECT_EQ(0, picture->GetPixelData(p, &one));
        return velmora::test::rgba(p[0], p[1], p[2], p[3]);
    }

    STVD_CONTEXT m_handle = nullptr;
};

const uint32_t kRedPixel = 0xFF0000FF;
const uint32_t kBluePixel = 0x0000FFFF;
const uint32_t kWhitePixel = 0xFFFFFFFF;

}  // namespace canvastest
