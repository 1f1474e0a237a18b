// The selection mask: switching editing on and off, the shade it draws, a
// refresh of many cells, and clearing.

#include "CSelectionLayer.h"
#include "CanvasViewFixture.h"

using canvastest::CanvasViewFixture;
using canvastest::kRedPixel;
using storetest::RawDb;

namespace {

const uint32_t kShadePixel = 0x00000081;

class SelectionLayerTest : public CanvasViewFixture<256, 256> {
protected:
    CSelectionLayer* Mask() { return dynamic_cast<CSelectionLayer*>(Canvas()->GetLayerFromLayerID(SELECTION_LAYER_ID)); }

    // Paints pixels into the mask as one stroke of its own.
    void Select(int x, int y, int w, int h) {
        CSelectionLayer* mask = Mask();
        ASSERT_NE(nullptr, mask);
        std::vector<unsigned char> pixels = Solid(w, h, kRedPixel);
        mask->BeginOneStroke(Canvas()->GetCurrentStrokeID());
        ASSERT_EQ(0, mask->ImportImageData(nullptr, pixels.data(), w, h, x, y, Canvas()->GetCurrentStrokeID()));
        mask->EndOneStroke();
        Canvas()->PrepareForNextStroke();
        Refresh();
    }
};

}  // namespace

TEST_F(SelectionLayerTest, SwitchingOnTwiceRecordsOnce) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    const int layer = STVD_Layer_GetActive(m_handle);
    ASSERT_EQ(0, STVD_EnableSeletionLayerOperation(m_handle, false));  // creates the mask, which is off
    ASSERT_EQ(0, STVD_EnableSeletionLayerOperation(m_handle, true));
    ASSERT_EQ(0, STVD_EnableSeletionLayerOperation(m_handle, true));
    EXPECT_EQ((std::vector<int>{LAYER_CREATE_SELECTION_MASK, SELECTION_OPERATION}), EventClasses(canvas->GetDatabase(), 2));
    EXPECT_EQ(Mask(), canvas->GetRealActiveLayer());
    // The layer count and the active layer leave the mask out.
    EXPECT_EQ(1, STVD_Layer_GetCount(m_handle));
    EXPECT_EQ(layer, STVD_Layer_GetActive(m_handle));
    EXPECT_EQ(-1, canvas->Layer_CreateSelectionMask(-1));
    ASSERT_EQ(0, STVD_EnableSeletionLayerOperation(m_handle, false));
    EXPECT_EQ(canvas->GetLayerFromLayerID(layer), canvas->GetRealActiveLayer());
    EXPECT_EQ(2, static_cast<int>(EventClasses(canvas->GetDatabase(), 3).size()));

    Close();  // the mask comes back as a mask
    canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, Mask());
    EXPECT_EQ(SELECTION_LAYER, Mask()->GetLayerType());
}

TEST_F(SelectionLayerTest, OneSelectedPixelShadesEverythingElse) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    ASSERT_EQ(0, STVD_EnableSeletionLayerOperation(m_handle, true));
    Refresh();
    // Without content the mask draws nothing and constrains nothing.
    EXPECT_TRUE(Mask()->bEffect());
    CDisplayTexture* picture = canvas->GetActiveLayerTexture();
    EXPECT_EQ(0u, PicturePixel(picture, 100, 100));

    Select(10, 20, 1, 1);
    EXPECT_FALSE(Mask()->bEffect());
    EXPECT_EQ(kRedPixel, PicturePixel(picture, 10, 20));
    EXPECT_EQ(kShadePixel, PicturePixel(picture, 11, 20));  // the same cell
    EXPECT_EQ(kShadePixel, PicturePixel(picture, 200, 200));  // a cell the mask does not have
    Mask()->SetVisible(false);
    EXPECT_TRUE(Mask()->bEffect());
}

TEST_F(SelectionLayerTest, AMaskOfManyCellsFinishesItsRefresh) {
    CPaintCanvas* canvas = Open(1024, STV_RECT{0, 0, 1024, 1024});
    ASSERT_NE(nullptr, canvas);
    ASSERT_EQ(0, STVD_EnableSeletionLayerOperation(m_handle, true));
    Select(0, 0, 1152, 1152);  // 324 cells in view: more than the refresh queue holds
    EXPECT_EQ(CANVAS_REFRESHED, canvas->GetRefreshStatus());
    EXPECT_TRUE(Mask()->HasSelection());
    EXPECT_EQ(kRedPixel, PicturePixel(canvas->GetActiveLayerTexture(), 1000, 1000));
}

TEST_F(SelectionLayerTest, ClearEmptiesTheMaskAsOneStroke) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    ASSERT_EQ(0, STVD_EnableSeletionLayerOperation(m_handle, true));
    EXPECT_EQ(-1, Mask()->Clear(canvas->GetActiveLayerTexture(), canvas->GetCurrentStrokeID()));
    ASSERT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
    EXPECT_EQ(0, RawDb(m_path).Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE LayerID = 99999"));

    Select(70, 10, 80, 8);  // two cells
    const int stroke = canvas->GetCurrentStrokeID();
    ASSERT_EQ(0, Mask()->Clear(canvas->GetActiveLayerTexture(), stroke));
    Refresh();
    EXPECT_FALSE(Mask()->HasSelection());
    EXPECT_EQ(0u, PicturePixel(canvas->GetActiveLayerTexture(), 200, 200));
    ASSERT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
    EXPECT_EQ(2, RawDb(m_path).Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE LayerID = 99999 AND StrokeID = " +
                                   std::to_string(stroke)));
}
