// Refreshing layers: the bounded queue between a layer's refresh thread and
// the per-frame drain, cancelling, and the canvas rebuilding its pictures
// layer by layer, also while a stroke is painted.

#include <memory>

#include "CDisplayTexture.h"
#include "CPaintCanvas.h"
#include "CPaintLayer.h"
#include "CanvasDocFixture.h"
#include "STVD.h"
#include "STVDHandle.h"

using canvastest::CanvasDocFixture;
using canvastest::NotifyLog;
using canvastest::Row;

namespace {

int LayerNotify(int, int code, int value, void*) {
    return NotifyLog::Callback(code, value);
}

std::vector<unsigned char> Filled(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    std::vector<unsigned char> cell(CELL_BYTES);
    for (int i = 0; i < CELL_BYTES; i += 4) {
        cell[i] = r;
        cell[i + 1] = g;
        cell[i + 2] = b;
        cell[i + 3] = a;
    }
    return cell;
}

// One pixel of a picture at canvas pixel (x, y) of a view as large as the picture.
std::vector<int> At(CDisplayTexture* picture, int x, int y) {
    unsigned char p[4] = {1, 2, 3, 4};
    STV_RECT rect{x, picture->GetValidHeight() - 1 - y, 1, 1};
    EXPECT_EQ(0, picture->GetPixelData(p, &rect));
    return {p[0], p[1], p[2], p[3]};
}

class LayerRefreshTest : public CanvasDocFixture<> {
protected:
    void SetUp() override {
        CanvasDocFixture<>::SetUp();
        m_db.reset(new CDatabase(m_path.c_str(), 8000));
        ASSERT_TRUE(m_db->IsOpen());
        m_target.reset(new CDisplayTexture(256, 256));
    }
    void TearDown() override {
        m_layer.reset();
        m_target.reset();
        m_db.reset();
        CanvasDocFixture<>::TearDown();
    }

    // n cells of layer 1 in rows of 30 from (0, 0), and the layer over them.
    void MakeLayer(int n, STV_RECT view) {
        std::vector<unsigned char> cell = Filled(10, 20, 30, 255);
        for (int i = 0; i < n; ++i) ASSERT_EQ(0, m_db->SaveCellInfo(cell.data(), i % 30, i / 30, 1, 1));
        ASSERT_EQ(0, m_db->WaitFinfishSaving());
        lk_layer_info row = Row(1, PAINT_LAYER, 1.0, 1);
        m_layer.reset(new CPaintLayer(&row, view, m_db.get(), LayerNotify, nullptr, -1));
    }

    std::unique_ptr<CDatabase> m_db;
    std::unique_ptr<CDisplayTexture> m_target;
    std::unique_ptr<CPaintLayer> m_layer;
};

}  // namespace

// Drained only while its thread waits, a layer of 600 cells in view waits
// twice: after 255 cells (256 items with the start), after 256 more; the last
// 89 cells and the end follow without a wait.
TEST_F(LayerRefreshTest, QueueHoldsAtMost256ItemsBetweenDrains) {
    MakeLayer(600, STV_RECT{0, 0, 2048, 2048});
    m_layer->StartRefresh(false);
    std::vector<size_t> queued;
    for (int wait = 1; wait <= 2; ++wait) {
        NotifyLog::Get().WaitFor(0, 2, wait);
        queued.push_back(m_layer->GetQueuedCount());
        EXPECT_EQ(1, m_layer->UpdateInfoToTexture(m_target.get(), false));
    }
    NotifyLog::Get().WaitFor(0, 100, 1);
    queued.push_back(m_layer->GetQueuedCount());
    EXPECT_EQ(5, m_layer->UpdateInfoToTexture(m_target.get(), false));
    EXPECT_EQ(-1, m_layer->UpdateInfoToTexture(m_target.get(), false));
    m_layer->JoinRefreshThread();
    EXPECT_EQ((std::vector<size_t>{256, 256, 90}), queued);
    EXPECT_EQ(2, NotifyLog::Get().Count(0, 2));
    EXPECT_EQ(1, NotifyLog::Get().Count(2, 2));
    EXPECT_EQ(4, m_layer->GetStatus());
}

TEST_F(LayerRefreshTest, CellsOutsideTheViewQueueOnlyTheMarkers) {
    MakeLayer(3, STV_RECT{4096, 4096, 256, 256});
    m_layer->StartRefresh(false);
    NotifyLog::Get().WaitFor(0, 100, 1);
    EXPECT_EQ(2u, m_layer->GetQueuedCount());
    EXPECT_EQ(5, m_layer->UpdateInfoToTexture(m_target.get(), false));
    m_layer->JoinRefreshThread();
}

// A cancel reaches a thread that waits on a full queue: it ends, the layer
// needs refreshing again and its queue is empty.
TEST_F(LayerRefreshTest, CancelEndsAThreadWaitingOnAFullQueue) {
    MakeLayer(600, STV_RECT{0, 0, 2048, 2048});
    m_layer->StartRefresh(false);
    NotifyLog::Get().WaitFor(0, 2, 1);
    m_layer->PostCancelRefreshing();
    m_layer->JoinRefreshThread();
    EXPECT_EQ(0, m_layer->GetStatus());
    EXPECT_EQ(0u, m_layer->GetQueuedCount());
    EXPECT_EQ(0, NotifyLog::Get().Count(0, 100));

    // Cancelling and waiting leaves it counted as refreshed.
    m_layer->StartRefresh(false);
    m_layer->CancelRefreshing();
    EXPECT_EQ(4, m_layer->GetStatus());
    EXPECT_EQ(0u, m_layer->GetQueuedCount());
}

namespace {

// A document of three paint layers, the middle one active, each with one cell
// of its own colour; the top one half transparent.
class CanvasRefreshTest : public CanvasDocFixture<> {
protected:
    static const int kSide = 1280;
    static const int kGrey = 4;  // first column of the grey cells

    void SetUp() override {
        CanvasDocFixture<>::SetUp();
        {
            CDatabase db(m_path.c_str(), 8000);
            for (int id = 1; id <= 3; ++id) {
                lk_layer_info row = Row(id, PAINT_LAYER, id, id == 2);
                ASSERT_EQ(0, db.UpdateOrCreateLayer(&row));
            }
            ASSERT_EQ(0, db.SaveCellInfo(Filled(255, 0, 0, 255).data(), 0, 0, 1, 1));
            ASSERT_EQ(0, db.SaveCellInfo(Filled(0, 255, 0, 255).data(), 1, 0, 2, 2));
            ASSERT_EQ(0, db.SaveCellInfo(Filled(0, 0, 128, 128).data(), 1, 1, 3, 3));
            // Layer 2 gets more cells than one drain takes.
            std::vector<unsigned char> grey = Filled(60, 60, 60, 255);
            for (int i = 0; i < 300; ++i) ASSERT_EQ(0, db.SaveCellInfo(grey.data(), kGrey + i % 16, i / 16, 4, 2));
        }
        m_handle =
            STVD_OpenDatabaseAndTable2(m_path.c_str(), NotifyLog::Callback, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, m_handle);
        m_canvas = CanvasOf(m_handle);
    }
    void TearDown() override {
        if (m_handle) STVD_CloseDatabase(m_handle);
        CanvasDocFixture<>::TearDown();
    }

    STVD_CONTEXT m_handle = nullptr;
    CPaintCanvas* m_canvas = nullptr;
};

}  // namespace

// Lower layers, the active layer and the upper layers each get their own
// picture and the composite all of them; restarting a running refresh starts
// over from clear pictures, so nothing is drawn twice.
TEST_F(CanvasRefreshTest, LayersFillTheirPicturesBottomUp) {
    ASSERT_EQ(0, STVD_StartRefreshing(m_handle));
    STVD_CanvasDisplayPrepare(m_handle);
    ASSERT_EQ(0, STVD_StartRefreshing(m_handle));
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    EXPECT_EQ(CANVAS_REFRESHED, m_canvas->GetRefreshStatus());
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), At(m_canvas->GetLowerLayersTexture(), 10, 10));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), At(m_canvas->GetLowerLayersTexture(), 70, 10));
    EXPECT_EQ((std::vector<int>{0, 255, 0, 255}), At(m_canvas->GetActiveLayerTexture(), 70, 10));
    EXPECT_EQ((std::vector<int>{0, 0, 128, 128}), At(m_canvas->GetUpperLayersTexture(), 70, 70));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), At(m_canvas->GetActiveLayerTexture(), 10, 10));
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), At(m_canvas->GetMovingTexture(), 10, 10));
    EXPECT_EQ((std::vector<int>{60, 60, 60, 255}), At(m_canvas->GetMovingTexture(), kGrey * 64 + 5, 5));
    EXPECT_GE(NotifyLog::Get().Count(1, 0), 1);

    // Refreshing the active layer alone first completes a full refresh that runs.
    ASSERT_EQ(0, STVD_StartRefreshing(m_handle));
    ASSERT_EQ(0, STVD_StartRefreshingActiveLayer(m_handle));
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), At(m_canvas->GetLowerLayersTexture(), 10, 10));
    EXPECT_EQ((std::vector<int>{0, 0, 128, 128}), At(m_canvas->GetUpperLayersTexture(), 70, 70));
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    EXPECT_EQ((std::vector<int>{0, 255, 0, 255}), At(m_canvas->GetActiveLayerTexture(), 70, 10));

    // Every visible layer composed into the active layer's picture at once.
    m_canvas->GetActiveLayerTexture()->ClearFBO(0, 0, 0, 0);
    ASSERT_EQ(0, STVD_WaitRefreshed(m_handle));
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), At(m_canvas->GetActiveLayerTexture(), 10, 10));
    EXPECT_EQ((std::vector<int>{0, 0, 128, 128}), At(m_canvas->GetActiveLayerTexture(), 70, 70));
}

// A point painted while a refresh runs shows on the composite in the next
// frame and is in the rebuilt pictures after the stroke; the refresh thread, reading the
// cells the stroke paints, never copies one while it is painted.
TEST_F(CanvasRefreshTest, StrokeDuringARefreshShowsAtOnceAndAfterwards) {
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    void* pen = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    ASSERT_EQ(0, STVD_StartRefreshing(m_handle));
    STVD_BeginOneStroke(m_handle);
    STVD_StrokeTo(m_handle, pen, 0xFF0000, kGrey * 64 + 4, 10, 1.0f, 5.1f);
    STVD_StrokeTo(m_handle, pen, 0xFF0000, kGrey * 64 + 10, 10, 1.0f, 0.01f);
    STVD_CanvasDisplayPrepare(m_handle);  // the next frame
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), At(m_canvas->GetMovingTexture(), kGrey * 64 + 8, 10));
    for (int x = kGrey * 64 + 16; x < kGrey * 64 + 600; x += 40)
        STVD_StrokeTo(m_handle, pen, 0xFF0000, x, 10, 1.0f, 0.01f);
    EXPECT_EQ(0, STVD_EndOneStroke(m_handle));
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), At(m_canvas->GetActiveLayerTexture(), kGrey * 64 + 8, 10));
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), At(m_canvas->GetMovingTexture(), kGrey * 64 + 300, 10));
    EXPECT_EQ((std::vector<int>{60, 60, 60, 255}), At(m_canvas->GetMovingTexture(), kGrey * 64 + 300, 40));
    STVD_DestroyBursh(m_handle, pen);
}
