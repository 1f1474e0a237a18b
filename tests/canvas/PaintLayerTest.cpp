// The paint layer's own pixel work: importing images, reading rectangles
// back, clearing, baking a transform, the view it shows, the selection mask,
// and keeping the engine's stroke and the cache in step.

#include <cstring>
#include <memory>

#include "CCellBufferCache.h"
#include "CDisplayTexture.h"
#include "CPaintLayer.h"
#include "CanvasDocFixture.h"
#include "STVPaint.h"

using canvastest::CanvasDocFixture;
using canvastest::Row;
using storetest::RawDb;

namespace {

// Image pixel (r, c) is (r, c, 7, a), so where it lands shows.
std::vector<unsigned char> Image(int w, int h, unsigned char alpha = 255) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            unsigned char* p = &rgba[(static_cast<size_t>(r) * w + c) * 4];
            p[0] = static_cast<unsigned char>(r);
            p[1] = static_cast<unsigned char>(c);
            p[2] = 7;
            p[3] = alpha;
        }
    return rgba;
}

class PaintLayerTest : public CanvasDocFixture<> {
protected:
    void SetUp() override {
        CanvasDocFixture<>::SetUp();
        m_db.reset(new CDatabase(m_path.c_str(), 8000));
        ASSERT_TRUE(m_db->IsOpen());
        m_layer.reset(NewLayer(1));
        m_target.reset(new CDisplayTexture(256, 256));
    }
    void TearDown() override {
        m_layer.reset();
        m_target.reset();
        m_db.reset();
        CanvasDocFixture<>::TearDown();
    }

    CPaintLayer* NewLayer(int id) {
        lk_layer_info row = Row(id, PAINT_LAYER, id, 1);
        return new CPaintLayer(&row, STV_RECT{0, 0, 256, 256}, m_db.get(), nullptr, nullptr, -1);
    }

    // Layer pixel (x, y) through the cache.
    std::vector<int> Pixel(CPaintLayer& layer, int x, int y) {
        const unsigned char* cell = layer.GetCellBuffer(x / 64, y / 64, 1);
        const unsigned char* p = cell + ((y % 64) * 64 + x % 64) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    std::unique_ptr<CDatabase> m_db;
    std::unique_ptr<CPaintLayer> m_layer;
    std::unique_ptr<CDisplayTexture> m_target;
};

}  // namespace

// 100 x 100 at (30, 30): cells (0, 0) to (2, 2), the image's first row on
// layer row 129, its last on row 30; the cells are queued under the stroke
// the begin set, and the layer moves to the import's stroke.
TEST_F(PaintLayerTest, ImportPlacesTheImageBottomRowFirst) {
    m_layer->BeginOneStroke(4);
    std::vector<unsigned char> image = Image(100, 100);
    ASSERT_EQ(0, m_layer->ImportImageData(m_target.get(), image.data(), 100, 100, 30, 30, 5));
    m_layer->EndOneStroke();
    EXPECT_EQ(5, m_layer->GetStrokeID());
    ASSERT_EQ(0, m_db->WaitFinfishSaving());
    CELL_STROKE_MAP cells;
    ASSERT_EQ(0, m_db->GetMaxStrokesInfo(10, cells, 1));
    EXPECT_EQ(9u, cells.size());
    for (const auto& cell : cells) {
        EXPECT_EQ(4, cell.second);
        EXPECT_LE(cell.first.posX, 2);
        EXPECT_LE(cell.first.posY, 2);
    }
    EXPECT_EQ((std::vector<int>{0, 0, 7, 255}), Pixel(*m_layer, 30, 129));
    EXPECT_EQ((std::vector<int>{99, 0, 7, 255}), Pixel(*m_layer, 30, 30));
    EXPECT_EQ((std::vector<int>{0, 99, 7, 255}), Pixel(*m_layer, 129, 129));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Pixel(*m_layer, 29, 129));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Pixel(*m_layer, 30, 130));

    // Read back over a rectangle: rows from its highest layer row down; the
    // cell beyond column 191 has no content and leaves its part as it was.
    std::vector<unsigned char> out(4 * 3 * 2, 0xEE);
    ASSERT_EQ(0, m_layer->CopyToContinuousMemory(STV_RECT{129, 128, 3, 2}, out.data()));
    EXPECT_EQ(
        (std::vector<unsigned char>{0, 99, 7, 255, 0, 0, 0, 0, 0, 0, 0, 0, 1, 99, 7, 255, 0, 0, 0, 0, 0, 0, 0, 0}),
        out);
    std::vector<unsigned char> edge(4 * 2, 0xEE);
    ASSERT_EQ(0, m_layer->CopyToContinuousMemory(STV_RECT{191, 100, 2, 1}, edge.data()));
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE}), edge);
    // A rectangle over empty cells only leaves the buffer as it was.
    std::vector<unsigned char> untouched(64 * 64 * 4, 0xEE);
    ASSERT_EQ(0, m_layer->CopyToContinuousMemory(STV_RECT{200, 200, 64, 64}, untouched.data()));
    EXPECT_EQ(std::vector<unsigned char>(64 * 64 * 4, 0xEE), untouched);
}

// Existing content stays on top: an opaque pixel keeps its colour, a
// transparent one takes the image's.
TEST_F(PaintLayerTest, ImportGoesUnderExistingContent) {
    m_layer->BeginOneStroke(1);
    m_layer->SetCellsColor(nullptr, 0, 0, 0x10203040u, 1, 1);  // premultiplied (16, 32, 48, 64)
    unsigned char* cell = m_layer->GetCellBuffer(0, 0, 0);
    memset(cell, 0, 64 * 4);                       // row 0 transparent
    memcpy(cell + 64 * 4, "\x05\x06\x07\xFF", 4);  // pixel (0, 1) opaque
    std::vector<unsigned char> image(64 * 64 * 4);
    for (size_t i = 0; i < image.size(); i += 4) memcpy(&image[i], "\xC8\x64\x32\xFF", 4);
    ASSERT_EQ(0, m_layer->ImportImageData(nullptr, image.data(), 64, 64, 0, 0, 1));
    m_layer->EndOneStroke();
    // 200 x 255 / 256 = 199: the image under a transparent pixel.
    EXPECT_EQ((std::vector<int>{199, 99, 49, 255}), Pixel(*m_layer, 0, 0));
    EXPECT_EQ((std::vector<int>{5, 6, 7, 255}), Pixel(*m_layer, 0, 1));
    // Under (16, 32, 48, 64): 200 x 191 / 256 + 16 = 165.
    EXPECT_EQ((std::vector<int>{165, 106, 85, 255}), Pixel(*m_layer, 1, 1));
}

TEST_F(PaintLayerTest, ClearZeroesTheCellsWithContentAsOneStroke) {
    EXPECT_EQ(-1, m_layer->Clear(m_target.get(), 2));
    ASSERT_EQ(0, m_db->WaitFinfishSaving());
    EXPECT_EQ(0, RawDb(m_path).Int("SELECT COUNT(*) FROM StrokesDataInfo"));

    m_layer->BeginOneStroke(2);
    std::vector<unsigned char> image = Image(70, 10);
    m_layer->ImportImageData(nullptr, image.data(), 70, 10, 0, 0, 2);
    m_layer->EndOneStroke();
    m_layer->BeginOneStroke(3);
    ASSERT_EQ(0, m_layer->Clear(m_target.get(), 3));
    m_layer->EndOneStroke();
    ASSERT_EQ(0, m_db->WaitFinfishSaving());
    RawDb raw(m_path);
    EXPECT_EQ(2, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE StrokeID = 3"));
    EXPECT_EQ(std::vector<unsigned char>(CELL_BYTES, 0), raw.Blob(3, 1, 0));
}

// The identity on a layer with offset (10, 0) bakes the offset into the
// cells: the content moves 10 pixels along x in layer coordinates, the offset
// becomes 0, the picture does not move, and a cell left empty is stored empty.
TEST_F(PaintLayerTest, IdentityTransformBakesTheOffset) {
    m_layer->BeginOneStroke(1);
    std::vector<unsigned char> image = Image(4, 4);
    m_layer->ImportImageData(nullptr, image.data(), 4, 4, 60, 0, 1);  // columns 60..63 of cell 0
    m_layer->EndOneStroke();
    m_layer->MoveOffsetPos(10, 0);
    LKAffineTransform identity = LKAffineTransformMakeIdentity();
    ASSERT_EQ(0, m_layer->ApplyTransform(m_target.get(), identity, 2));
    int x = -1, y = -1;
    m_layer->GetOffsetPos(x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(2, m_layer->GetStrokeID());
    EXPECT_EQ((std::vector<int>{3, 0, 7, 255}), Pixel(*m_layer, 70, 0));
    EXPECT_EQ((std::vector<int>{0, 3, 7, 255}), Pixel(*m_layer, 73, 3));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Pixel(*m_layer, 63, 0));
    ASSERT_EQ(0, m_db->WaitFinfishSaving());
    RawDb raw(m_path);
    EXPECT_EQ(std::vector<unsigned char>(CELL_BYTES, 0), raw.Blob(2, 0, 0));
    EXPECT_EQ(-1, m_layer->GetCache()->GetCellMaxStroke(2, 0));
}

TEST_F(PaintLayerTest, ViewTakesEffectWhenItsRefreshCompletes) {
    const STV_RECT before = m_layer->GetViewPos();
    m_layer->SetViewPos(STV_RECT{64, 64, 128, 128});
    EXPECT_EQ(0, m_layer->GetStatus());
    EXPECT_EQ(before.x, m_layer->GetViewPos().x);
    EXPECT_EQ(before.width, m_layer->GetViewPos().width);
    m_layer->StartRefresh(false);
    ASSERT_EQ(0, m_layer->WaitForRefreshed(m_target.get()));
    EXPECT_EQ(64, m_layer->GetViewPos().x);
    EXPECT_EQ(128, m_layer->GetViewPos().width);
}

// A mask pixel of alpha 0 keeps the cell as it was before the stroke; alpha
// 1 takes the paint.
TEST_F(PaintLayerTest, SelectionMaskKeepsUnselectedPixels) {
    std::unique_ptr<CPaintLayer> mask(NewLayer(99999));
    mask->BeginOneStroke(1);
    unsigned char* maskCell = mask->GetCellBuffer(0, 0, 0);
    for (int p = 0; p < 64 * 32; ++p) maskCell[p * 4 + 3] = 1;  // rows 0..31 selected
    mask->EndOneStroke();

    Brush* pen = STV_CreateBrushFromPackage(nullptr, "pen_1.bru");
    ASSERT_NE(nullptr, pen);
    m_layer->SetMask(mask.get());
    m_layer->BeginOneStroke(2);
    STROKE_CELL_MAP cells;
    for (int y = 10; y <= 50; y += 2)
        m_layer->StrokeTo(m_target.get(), pen, 0x0000FF, 20, y, 1.0f, y == 10 ? 5.1f : 0.02f, cells);
    m_layer->EndOneStroke();
    STV_DestroyBursh(nullptr, pen);
    EXPECT_EQ(255, Pixel(*m_layer, 20, 20)[0]);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), Pixel(*m_layer, 20, 40));
}

// The cache must not move while the engine's stroke points into it: undoing
// mid-stroke ends the stroke first, and a refresh that ends meanwhile on a
// layer painted directly does not free the buffer its writer holds.
TEST_F(PaintLayerTest, CacheMovesWaitForTheStrokeToEnd) {
    Brush* pen = STV_CreateBrushFromPackage(nullptr, "pen_1.bru");
    m_layer->BeginOneStroke(1);
    STROKE_CELL_MAP cells;
    m_layer->StrokeTo(m_target.get(), pen, 0x0000FF, 20, 20, 1.0f, 5.1f, cells);
    m_layer->StrokeTo(m_target.get(), pen, 0x0000FF, 90, 20, 1.0f, 0.02f, cells);
    EXPECT_GT(STV_GetStrokeDirtyCellCount(m_layer->GetPaintCanvas()), 0);
    m_layer->UndoOneStroke(nullptr, 0);
    EXPECT_FALSE(m_layer->IsInStroke());
    EXPECT_EQ(0, STV_GetStrokeDirtyCellCount(m_layer->GetPaintCanvas()));
    EXPECT_EQ(0, m_layer->GetCache()->GetPosition());
    EXPECT_EQ(0u, m_layer->GetCache()->GetBufferCount());
    STV_DestroyBursh(nullptr, pen);

    // An inactive layer painted through its cells while its refresh ends.
    m_layer->SetActive(false);
    m_layer->BeginOneStroke(3);
    unsigned char* held = m_layer->GetCellBuffer(2, 2, 0);
    memset(held, 0x55, CELL_BYTES);
    m_layer->StartRefresh(false);
    m_layer->WaitForRefreshed(m_target.get());  // the refresh's end frees an inactive layer's buffers
    EXPECT_EQ(held, m_layer->GetCellBuffer(2, 2, 1));
    EXPECT_EQ(0, m_layer->SaveCellInfo(2, 2));
    m_layer->EndOneStroke();
    ASSERT_EQ(0, m_db->WaitFinfishSaving());
    EXPECT_EQ(std::vector<unsigned char>(CELL_BYTES, 0x55), RawDb(m_path).Blob(3, 2, 2));
}
