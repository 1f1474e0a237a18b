// Layer transforms: the preview kept apart from the cells, and the applied
// transform recorded as one stroke of resampled cells.

#include "CanvasViewFixture.h"

using canvastest::CanvasViewFixture;
using canvastest::FakeLayer;
using canvastest::kRedPixel;
using canvastest::Row;

namespace {

// The screen and the canvases opened below are both 256 x 256 with the origin at the corner, so
// logical, layer and picture coordinates agree until a layer is given an offset.
class CanvasTransformTest : public CanvasViewFixture<256, 256> {};

}  // namespace

TEST_F(CanvasTransformTest, PreviewIsKeptUntilCancelled) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    const int layer = STVD_Layer_GetActive(m_handle);
    LKAffineTransform t;
    // Without a preview the query answers -1, which is how the test later tells that cancelling
    // removed it.
    EXPECT_EQ(-1, canvas->Layer_GetPreviewMovingTransform(layer, t));
    // A quarter turn with a shift: b and c differ in sign and the shifts differ from each other,
    // so arguments passed on in the wrong order would show in the comparison below.
    ASSERT_EQ(0, STVD_Layer_PreviewMovingTransform(m_handle, layer, 0, 1, -1, 0, 5, 6));
    ASSERT_EQ(0, canvas->Layer_GetPreviewMovingTransform(layer, t));
    EXPECT_EQ((std::vector<float>{0, 1, -1, 0, 5, 6}), (std::vector<float>{t.a, t.b, t.c, t.d, t.tx, t.ty}));
    ASSERT_EQ(0, STVD_Layer_CancelPreviewTransform(m_handle, layer));
    EXPECT_EQ(-1, canvas->Layer_GetPreviewMovingTransform(layer, t));
    // An id that no layer has is refused by both calls.
    EXPECT_EQ(-1, STVD_Layer_PreviewMovingTransform(m_handle, 4242, 1, 0, 0, 1, 0, 0));
    EXPECT_EQ(-1, STVD_Layer_CancelPreviewTransform(m_handle, 4242));
    // Previews record nothing.
    EXPECT_EQ(std::vector<int>{LAYER_ADD}, EventClasses(canvas->GetDatabase()));
}

TEST_F(CanvasTransformTest, ApplyingResamplesTheCellsAsOneStroke) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    const int layer = STVD_Layer_GetActive(m_handle);
    Fill(layer, 0, 0, 64, 64, kRedPixel);
    // Taken after Fill, because the fill is a recorded import with a stroke and events of its own.
    const int stroke = canvas->GetCurrentStrokeID();
    const size_t before = EventClasses(canvas->GetDatabase()).size();
    // The identity matrix with a shift of (64, 32): the red square at 0 .. 63 lands on columns 64
    // .. 127 and rows 32 .. 95.
    ASSERT_EQ(0, STVD_Layer_ApplyTransform(m_handle, layer, 1, 0, 0, 1, 64, 32));
    EXPECT_EQ(stroke + 1, canvas->GetCurrentStrokeID());
    const std::vector<int> classes = EventClasses(canvas->GetDatabase());
    EXPECT_EQ((std::vector<int>{BEGIN_ONE_STROKE, END_ONE_STROKE}),
              std::vector<int>(classes.begin() + static_cast<long>(before), classes.end()));

    std::vector<unsigned char> moved(4 * 4, 0);
    // Pixel (100, 60) comes from (36, 28) of the old square, so it must be red.
    ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, layer, STV_RECT{100, 60, 2, 2}, moved.data()));
    EXPECT_EQ(kRedPixel, velmora::test::rgba(moved[0], moved[1], moved[2], moved[3]));
    // Filled with 0x11 so that the zeros expected below can come only from the copy.
    std::vector<unsigned char> left(4, 0x11);
    ASSERT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, layer, STV_RECT{10, 10, 1, 1}, left.data()));
    EXPECT_EQ(std::vector<unsigned char>(4, 0), left);  // emptied by the stroke
    // The reads above go to the cells; the picture texture needs a refresh before it shows the
    // stroke.
    Refresh();
    EXPECT_EQ(kRedPixel, PicturePixel(canvas->GetActiveLayerTexture(), 100, 60));
    EXPECT_EQ(0u, PicturePixel(canvas->GetActiveLayerTexture(), 10, 10));
}

TEST_F(CanvasTransformTest, OnlyPaintLayersTakeATransform) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    canvas->InsertLayer(new FakeLayer(Row(7, TEXT_LAYER, 50.0, 0), canvas->GetDatabase()));
    const std::vector<int> before = EventClasses(canvas->GetDatabase());
    // -2 means the layer exists but is of a kind that takes no transform, -1 that there is no such
    // layer.
    EXPECT_EQ(-2, STVD_Layer_ApplyTransform(m_handle, 7, 1, 0, 0, 1, 10, 0));
    EXPECT_EQ(-1, STVD_Layer_ApplyTransform(m_handle, 4242, 1, 0, 0, 1, 10, 0));
    // This call records one event, so the event list is taken again before the mask is tried.
    ASSERT_EQ(0, STVD_EnableSeletionLayerOperation(m_handle, false));
    const std::vector<int> withMask = EventClasses(canvas->GetDatabase());
    EXPECT_EQ(-2, STVD_Layer_ApplyTransform(m_handle, SELECTION_LAYER_ID, 1, 0, 0, 1, 10, 0));
    EXPECT_EQ(withMask, EventClasses(canvas->GetDatabase()));
    // Exactly one event more than before also proves that the two refusals above recorded nothing.
    EXPECT_EQ(before.size() + 1, withMask.size());
}

// A transform applied to a moved layer bakes its offset into the cells; undo
// gives back the offset with the pixels, so the picture stays where it was,
// and redo bakes it in again.
TEST_F(CanvasTransformTest, UndoAndRedoOfAnAppliedTransformKeepThePicturePlace) {
    CPaintCanvas* canvas = Open(256, STV_RECT{0, 0, 256, 256});
    ASSERT_NE(nullptr, canvas);
    const int layer = STVD_Layer_GetActive(m_handle);
    // Red covers layer columns 5 .. 34 and rows 8 .. 27; the offset of 10 set next shows it at
    // canvas columns 15 .. 44.
    Fill(layer, 5, 8, 30, 20, kRedPixel);
    ASSERT_EQ(0, STVD_Layer_SetOffset(m_handle, layer, 10, 0));
    Refresh();
    // Reads in the layer's own coordinates, where the offset is not added.
    auto layerPixel = [&](int x, int y) {
        unsigned char p[4] = {0, 0, 0, 0};
        EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(m_handle, layer, STV_RECT{x, y, 1, 1}, p));
        return velmora::test::rgba(p[0], p[1], p[2], p[3]);
    };
    auto offset = [&]() {
        int x = -1, y = -1;
        EXPECT_EQ(0, STVD_Layer_GetOffset(m_handle, layer, &x, &y));
        return std::make_pair(x, y);
    };
    // Canvas columns 15 .. 44 are red throughout.
    auto picturePlace = [&]() {
        Refresh();
        // Column 12 lies left of the red, 15 and 44 are its first and last columns, and 45 is just
        // past it.
        EXPECT_EQ(0u, PicturePixel(canvas->GetActiveLayerTexture(), 12, 10));
        EXPECT_EQ(kRedPixel, PicturePixel(canvas->GetActiveLayerTexture(), 15, 10));
        EXPECT_EQ(kRedPixel, PicturePixel(canvas->GetActiveLayerTexture(), 44, 27));
        EXPECT_EQ(0u, PicturePixel(canvas->GetActiveLayerTexture(), 45, 27));
    };

    // An identity matrix leaves just the offset to bake in: layer column 5 becomes 15 and the
    // offset drops to (0, 0).
    ASSERT_EQ(0, STVD_Layer_ApplyTransform(m_handle, layer, 1, 0, 0, 1, 0, 0));
    EXPECT_EQ(std::make_pair(0, 0), offset());
    EXPECT_EQ(kRedPixel, layerPixel(15, 8));
    picturePlace();

    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(std::make_pair(10, 0), offset());
    EXPECT_EQ(kRedPixel, layerPixel(5, 8));
    // Column 35 was red while the offset was baked in (15 .. 44) and is one past the restored
    // cells (5 .. 34).
    EXPECT_EQ(0u, layerPixel(35, 8));
    picturePlace();

    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(std::make_pair(0, 0), offset());
    EXPECT_EQ(kRedPixel, layerPixel(44, 8));
    EXPECT_EQ(0u, layerPixel(5, 8));
    picturePlace();

    // The offset the undo gave back is the layer's own: it survives reopening.
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    Close();
    Open(256, STV_RECT{0, 0, 256, 256});
    // The lambdas hold canvas by reference, so they use the reopened canvas once it is assigned
    // here; the old pointer belonged to the closed document.
    canvas = Canvas();
    EXPECT_EQ(std::make_pair(10, 0), offset());
    picturePlace();
}
