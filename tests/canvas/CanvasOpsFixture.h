#pragma once
// A refreshed 256 x 256 document opened through the function interface, with
// a pen brush, short strokes and a count of a layer's painted pixels: what the
// tests of undo, plug-ins, layer operations and filter chains share.

#include <vector>

#include "CPaintCanvas.h"
#include "CanvasDocFixture.h"
#include "STVD.h"
#include "STVDHandle.h"

namespace canvastest {

class CanvasOpsFixture : public CanvasDocFixture<> {
protected:
    void TearDown() override {
        if (m_handle) {
            if (m_brush) STVD_DestroyBursh(m_handle, m_brush);
            STVD_CloseDatabase(m_handle);
        }
        CanvasDocFixture<>::TearDown();
    }

    // Events 1 (the first layer) and 2 (the brush).
    CPaintCanvas* Open(int side = 256) {
        m_handle = STVD_OpenDatabaseAndTable2(m_path.c_str(), NotifyLog::Callback, 0, 0, side, side, side, side);
        EXPECT_NE(nullptr, m_handle);
        if (!m_handle) return nullptr;
        EXPECT_EQ(0, STVD_WaitRefreshed2(m_handle));
        m_brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
        EXPECT_NE(nullptr, m_brush);
        return CanvasOf(m_handle);
    }

    void Reopen() {
        STVD_DestroyBursh(m_handle, m_brush);
        m_brush = nullptr;
        STVD_CloseDatabase(m_handle);
        m_handle = STVD_OpenDatabaseAndTable2(m_path.c_str(), nullptr, 0, 0, 256, 256, 256, 256);
        ASSERT_NE(nullptr, m_handle);
        ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    }

    CPaintCanvas* Canvas() { return CanvasOf(m_handle); }

    // A short stroke on the active layer inside the cell at (x, y).
    void Stroke(int x, int y) {
        STVD_BeginOneStroke(m_handle);
        STVD_StrokeTo(m_handle, m_brush, 0x0000FF, x, y, 1.0f, 5.1f);
        STVD_StrokeTo(m_handle, m_brush, 0x0000FF, x + 2, y + 2, 1.0f, 0.02f);
        STVD_StrokeTo(m_handle, m_brush, 0x0000FF, x + 4, y + 4, 1.0f, 0.02f);
        STVD_EndOneStroke(m_handle);
    }

    // Painted pixels of a layer inside the 64 x 64 square at (x, y).
    int Painted(int layerID, int x, int y) {
        std::vector<unsigned char> pixels(64 * 64 * 4, 0);
        STV_RECT rect{x, y, 64, 64};
        EXPECT_EQ(0, Canvas()->PaintLayer_CopyToContinuousMemory(layerID, rect, pixels.data()));
        int n = 0;
        for (size_t i = 3; i < pixels.size(); i += 4) n += pixels[i] != 0;
        return n;
    }

    int Layer(int position) { return STVD_Layer_GetIDWithOrder(m_handle, position); }

    STVD_CONTEXT m_handle = nullptr;
    void* m_brush = nullptr;
};

}  // namespace canvastest
