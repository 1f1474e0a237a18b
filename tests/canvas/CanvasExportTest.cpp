// Export of the composed canvas: the export area, tiles 1:1 (the last ones
// partial), the scaled export, failures, and the view being put back.

#include <cstring>
#include <functional>

#include "CanvasViewFixture.h"
#include "DocumentReadings.h"

using canvastest::CanvasViewFixture;
using canvastest::ExportFirstTile;
using canvastest::ExportTile;
using canvastest::kBluePixel;
using canvastest::kRedPixel;
using canvastest::kWhitePixel;

namespace {

// Bytes after the caller's buffer that no export may touch.
const size_t kGuard = 4096;

class CanvasExportTest : public CanvasViewFixture<256, 256> {
protected:
    CPaintCanvas* OpenSmall() { return Open(256, STV_RECT{0, 0, 256, 256}); }

    // A buffer of w x h pixels followed by a guard.
    static std::vector<unsigned char> Buffer(int w, int h) {
        return std::vector<unsigned char>(static_cast<size_t>(w) * h * 4 + kGuard, 0x77);
    }
    static bool GuardIntact(const std::vector<unsigned char>& buffer) {
        for (size_t i = buffer.size() - kGuard; i < buffer.size(); ++i)
            if (buffer[i] != 0x77) return false;
        return true;
    }
    // Pixel (x, y) from the top-left of an exported picture of width w.
    static uint32_t At(const std::vector<unsigned char>& picture, int w, int x, int y) {
        const unsigned char* p = &picture[(static_cast<size_t>(y) * w + x) * 4];
        return velmora::test::rgba(p[0], p[1], p[2], p[3]);
    }
};

}  // namespace

TEST_F(CanvasExportTest, AnEmptyCanvasExportsItsMarginCells) {
    ASSERT_NE(nullptr, OpenSmall());
    int x = -1, y = -1, w = -1, h = -1;
    ASSERT_EQ(0, STVD_GetBoundRect(m_handle, -1, &x, &y, &w, &h));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), (std::vector<int>{x, y, w, h}));
    int countX = 0, countY = 0;
    ASSERT_EQ(0, STVD_GetExprotImageCount(m_handle, &countX, &countY, 64, 128));
    EXPECT_EQ(3, countX);
    EXPECT_EQ(2, countY);
    EXPECT_EQ(-1, STVD_GetExprotImageCount(m_handle, &countX, &countY, 0, 64));

    std::vector<unsigned char> picture = Buffer(256, 256);
    w = h = 256;
    ASSERT_EQ(0, STVD_ExportAllToImageBuf(m_handle, picture.data(), &w, &h));
    EXPECT_EQ(192, w);
    EXPECT_EQ(192, h);
    EXPECT_EQ(kWhitePixel, At(picture, 192, 0, 0));
    EXPECT_EQ(kWhitePixel, At(picture, 192, 191, 191));
    EXPECT_TRUE(GuardIntact(picture));
}

TEST_F(CanvasExportTest, ContentLandsOneMarginCellIn) {
    ASSERT_NE(nullptr, OpenSmall());
    // A red cell with a blue bottom-left corner (buffer rows bottom-up).
    std::vector<unsigned char> cell = Solid(64, 64, kRedPixel);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 10; ++x) memcpy(&cell[(row * 64 + x) * 4], "\x00\x00\xFF\xFF", 4);
    ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(m_handle, STVD_Layer_GetActive(m_handle), cell.data(), 64, 64, 0, 0));
    std::vector<unsigned char> picture = Buffer(256, 256);
    int w = 256, h = 256;
    ASSERT_EQ(0, STVD_ExportAllToImageBuf(m_handle, picture.data(), &w, &h));
    // Cells -1 .. 2: the content's cell, the one its right edge touches, margins.
    ASSERT_EQ(256, w);
    ASSERT_EQ(256, h);
    EXPECT_EQ(kRedPixel, At(picture, w, 64, 64));
    EXPECT_EQ(kBluePixel, At(picture, w, 64, 127));  // top row first
    EXPECT_EQ(kWhitePixel, At(picture, w, 63, 64));
    EXPECT_EQ(kWhitePixel, At(picture, w, 128, 64));
    EXPECT_TRUE(GuardIntact(picture));
    // The view is put back.
    int x = 0, y = 0, vw = 0, vh = 0;
    STVD_GetPos(m_handle, &x, &y, &vw, &vh);
    EXPECT_EQ((std::vector<int>{0, 0, 256, 256}), (std::vector<int>{x, y, vw, vh}));
}

TEST_F(CanvasExportTest, TilesStayInsideTheirBuffers) {
    ASSERT_NE(nullptr, OpenSmall());
    // Cells 0..5 by 0..1: the area is 9 x 5 cells from (-64, -64).
    Fill(STVD_Layer_GetActive(m_handle), 0, 0, 340, 100, kRedPixel);
    int countX = 0, countY = 0;
    ASSERT_EQ(0, STVD_GetExprotImageCount(m_handle, &countX, &countY, 128, 128));
    EXPECT_EQ(5, countX);
    EXPECT_EQ(3, countY);

    struct Tile {
        int column, row, width, height;
    };
    // 128 x 128 tiles of a 256 canvas: every view reaches past its tile.
    for (const Tile& tile : {Tile{0, 0, 128, 128}, Tile{4, 1, 64, 128}, Tile{4, 2, 64, 64}, Tile{2, 1, 128, 128}}) {
        SCOPED_TRACE(tile.column * 10 + tile.row);
        std::vector<unsigned char> picture = Buffer(128, 128);
        int w = 0, h = 0;
        ASSERT_EQ(0, STVD_ExportToImageBuf(m_handle, picture.data(), tile.column, tile.row, &w, &h, 128, 128));
        EXPECT_EQ(tile.width, w);
        EXPECT_EQ(tile.height, h);
        EXPECT_TRUE(GuardIntact(picture));
        if (tile.column == 0 && tile.row == 0) {
            EXPECT_EQ(kWhitePixel, At(picture, w, 63, 63));
            EXPECT_EQ(kRedPixel, At(picture, w, 64, 64));
        }
    }
    std::vector<unsigned char> picture = Buffer(128, 128);
    int w = 0, h = 0;
    EXPECT_EQ(-1, STVD_ExportToImageBuf(m_handle, picture.data(), 5, 0, &w, &h, 128, 128));  // past the area
    EXPECT_EQ(0, w);
}

struct ScaledCase {
    const char* name;
    int contentW, contentH;
    int outW, outH;
};

class ScaledExport : public CanvasExportTest, public ::testing::WithParamInterface<ScaledCase> {};

TEST_P(ScaledExport, LongerSideFillsTheSquare) {
    ASSERT_NE(nullptr, OpenSmall());
    const ScaledCase& c = GetParam();
    Fill(STVD_Layer_GetActive(m_handle), 0, 0, c.contentW, c.contentH, kRedPixel);
    std::vector<unsigned char> picture = Buffer(256, 256);
    int w = 256, h = 256;
    ASSERT_EQ(0, STVD_ExportAllToImageBuf(m_handle, picture.data(), &w, &h));
    EXPECT_EQ(c.outW, w);
    EXPECT_EQ(c.outH, h);
    EXPECT_TRUE(GuardIntact(picture));
    // The content starts one margin cell in: a cell is 256 / 19 pixels.
    EXPECT_EQ(kWhitePixel, At(picture, w, 1, 1));
    EXPECT_EQ(kRedPixel, At(picture, w, 20, 20));
}

// 19 cells along the longer side (16 of content, the one its edge touches,
// two margins), 5 along the shorter: 5 x 256 / 19.
INSTANTIATE_TEST_SUITE_P(Canvas, ScaledExport,
                         ::testing::Values(ScaledCase{"Wide", 1000, 100, 256, 67},
                                           ScaledCase{"Tall", 100, 1000, 67, 256}),
                         [](const ::testing::TestParamInfo<ScaledCase>& info) { return info.param.name; });

TEST_F(CanvasExportTest, SizesThatBreakTheRulesAreRefused) {
    ASSERT_NE(nullptr, OpenSmall());
    std::vector<unsigned char> picture = Buffer(512, 512);
    struct Size {
        int w, h;
    };
    for (const Size& size : {Size{300, 300}, Size{256, 512}, Size{0, 0}}) {
        int w = size.w, h = size.h;
        EXPECT_EQ(-1, STVD_ExportAllToImageBuf(m_handle, picture.data(), &w, &h)) << size.w << "x" << size.h;
    }
    // The fixed form reads the whole canvas back: only a 1024 canvas fits.
    EXPECT_EQ(-1, Canvas()->ExportAllToImageBuf(picture.data(), 1024, 1024));
    EXPECT_TRUE(GuardIntact(picture));
}

// An export right after a stroke, with no frame drawn in between, is the
// whole composite: the stroked cell shows the background and the layer
// below around the stroke, as a second export does. Both forms.
TEST_F(CanvasExportTest, ExportRightAfterAStrokeIsTheWholeComposite) {
    ASSERT_NE(nullptr, OpenSmall());
    Fill(STVD_Layer_GetActive(m_handle), 0, 0, 40, 30, kRedPixel);
    ASSERT_GT(STVD_Layer_Add(m_handle, 1), 0);
    void* pen = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
    ASSERT_NE(nullptr, pen);
    const std::function<int(std::vector<unsigned char>&)> forms[] = {
        [&](std::vector<unsigned char>& picture) {
            int w = 256, h = 256;
            return STVD_ExportAllToImageBuf(m_handle, picture.data(), &w, &h) == 0 ? w : -1;
        },
        [&](std::vector<unsigned char>& picture) {
            int w = 0, h = 0;
            return STVD_ExportToImageBuf(m_handle, picture.data(), 0, 0, &w, &h, 256, 256) == 0 ? w : -1;
        }};
    int y = 10;
    for (const auto& exportPicture : forms) {
        SCOPED_TRACE(y);
        Refresh();  // the stroke's cells then wait for the next frame
        STVD_BeginOneStroke(m_handle);
        for (int i = 0; i < 3; ++i)
            STVD_StrokeTo(m_handle, pen, 0xFF0000, 45 + 2 * i, y + i, 1.0f, i == 0 ? 5.1f : 0.02f);
        STVD_EndOneStroke(m_handle);
        std::vector<unsigned char> first = Buffer(256, 256);
        std::vector<unsigned char> second = Buffer(256, 256);
        const int w = exportPicture(first);
        ASSERT_EQ(256, w);  // cells -1 .. 2
        ASSERT_EQ(w, exportPicture(second));
        EXPECT_TRUE(first == second);
        // Canvas pixels sit one margin cell in.
        EXPECT_EQ(kRedPixel, At(first, w, 64 + 5, 64 + 25));
        EXPECT_EQ(kWhitePixel, At(first, w, 64 + 60, 64 + 50));
        const uint32_t stroked = At(first, w, 64 + 47, 64 + y + 1);
        EXPECT_NE(kWhitePixel, stroked);
        EXPECT_NE(kRedPixel, stroked);
        y += 20;
    }
    STVD_DestroyBursh(m_handle, pen);
}

// An undone step leaves the export as it was before the step, and the redone
// step gives back what it showed: the area is that of the cells the layers
// show, not of cells an undone step stored.
TEST_F(CanvasExportTest, AnUndoneImportLeavesTheExportAsItWasBefore) {
    ASSERT_NE(nullptr, OpenSmall());
    Fill(1, 70, 70, 16, 16, kRedPixel);
    const ExportTile before = ExportFirstTile(m_handle);
    Fill(1, 180, 150, 16, 65, kBluePixel);
    const ExportTile after = ExportFirstTile(m_handle);
    ASSERT_LT(before.width, after.width);
    ASSERT_LT(before.height, after.height);

    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    Refresh();
    ExportTile shown = ExportFirstTile(m_handle);
    EXPECT_EQ((std::vector<int>{before.width, before.height}), (std::vector<int>{shown.width, shown.height}));
    EXPECT_TRUE(before.pixels == shown.pixels);
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    Refresh();
    shown = ExportFirstTile(m_handle);
    EXPECT_EQ((std::vector<int>{after.width, after.height}), (std::vector<int>{shown.width, shown.height}));
    EXPECT_TRUE(after.pixels == shown.pixels);
}

// A canvas whose pictures have no frame buffer (wider than GL allows).
class CanvasWithoutPictures : public CanvasViewFixture<64, 64> {};

TEST_F(CanvasWithoutPictures, ExportReportsFailure) {
    const int wide = 64 * 400;
    m_handle = STVD_OpenDatabaseAndTable2(m_path.c_str(), nullptr, 0, 0, wide, 64, wide, 64);
    ASSERT_NE(nullptr, m_handle);
    ASSERT_FALSE(Canvas()->GetActiveLayerTexture()->IsValid());
    std::vector<unsigned char> picture(192 * 192 * 4, 0x77);
    int w = 0, h = 0;
    EXPECT_EQ(-1, STVD_ExportToImageBuf(m_handle, picture.data(), 0, 0, &w, &h, 192, 192));
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    EXPECT_EQ(std::vector<unsigned char>(192 * 192 * 4, 0x77), picture);
}
