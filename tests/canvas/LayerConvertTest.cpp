// Converting a text layer into a paint layer: the text's picture is drawn 1:1
// in 1024 x 1024 tiles, whose last row and column are partial, and becomes
// the new layer's cells, rows in the layer's order.

#include <algorithm>
#include <cstdlib>

#include "CDisplayTexture.h"
#include "CTexture2D.h"
#include "CanvasOpsFixture.h"

using canvastest::CanvasOpsFixture;
using canvastest::Row;

namespace {

// Canvas pixel (x, y) of the stand-in text: every pixel tells where it is.
void Pattern(int x, int y, unsigned char* px) {
    px[0] = static_cast<unsigned char>(x & 255);
    px[1] = static_cast<unsigned char>(y & 255);
    px[2] = static_cast<unsigned char>(((x >> 8) & 15) | (((y >> 8) & 15) << 4));
    px[3] = 255;
}

// A text layer stand-in: its bound rectangle filled with the pattern, drawn
// into a picture whose size is the view's (1:1), as a text layer draws.
class PatternTextLayer : public CVirtualLayer {
public:
    PatternTextLayer(int id, CDatabase* db, STV_RECT bound)
        : CVirtualLayer(&RowOf(id), STV_RECT{0, 0, 256, 256}, db, nullptr, nullptr, -1), m_bound(bound) {}
    STV_RECT GetBoundRect() override { return m_bound; }
    int Clear(CDisplayTexture*, int) override { return 0; }
    int UpdateInfoToTexture(CDisplayTexture* target, bool) override {
        ++m_draws;
        const STV_RECT view = m_rcView;
        const int left = std::max(view.x, m_bound.x), top = std::max(view.y, m_bound.y);
        const int right = std::min(view.x + view.width, m_bound.x + m_bound.width);
        const int bottom = std::min(view.y + view.height, m_bound.y + m_bound.height);
        if (right <= left || bottom <= top) return 5;
        const int w = right - left, h = bottom - top;
        std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
        // A texture's first row is drawn at the bottom.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                Pattern(left + c, top + r, &pixels[(static_cast<size_t>(h - 1 - r) * w + c) * 4]);
        CTexture2D texture(pixels.data(), w, h);
        texture.SetImageFilter(nullptr, 1.0f);
        target->UpdateTextureToFBOInRect(&texture, static_cast<float>(left - view.x),
                                         static_cast<float>(top - view.y), static_cast<float>(w),
                                         static_cast<float>(h), 1.0f, 1.0f, false);
        m_nStatus = 4;
        return 5;
    }
    int m_draws = 0;

private:
    static const lk_layer_info& RowOf(int id) {
        static lk_layer_info row;
        row = Row(id, TEXT_LAYER, 0.5, 0);
        return row;
    }
    STV_RECT m_bound;
};

class LayerConvertTest : public CanvasOpsFixture {
protected:
    // Pixels of the layer over rect that differ from the pattern by more than 1.
    int Mismatches(int layerID, STV_RECT rect) {
        std::vector<unsigned char> pixels(static_cast<size_t>(rect.width) * rect.height * 4, 0);
        EXPECT_EQ(0, Canvas()->PaintLayer_CopyToContinuousMemory(layerID, rect, pixels.data()));
        int wrong = 0;
        for (int r = 0; r < rect.height; ++r) {
            const int y = rect.y + rect.height - 1 - r;  // the read-back lists the lowest row first
            for (int c = 0; c < rect.width; ++c) {
                unsigned char want[4];
                Pattern(rect.x + c, y, want);
                const unsigned char* got = &pixels[(static_cast<size_t>(r) * rect.width + c) * 4];
                for (int k = 0; k < 4; ++k) wrong += std::abs(got[k] - want[k]) > 1;
            }
        }
        return wrong;
    }
    int Opaque(int layerID, STV_RECT rect) {
        std::vector<unsigned char> pixels(static_cast<size_t>(rect.width) * rect.height * 4, 0);
        EXPECT_EQ(0, Canvas()->PaintLayer_CopyToContinuousMemory(layerID, rect, pixels.data()));
        int n = 0;
        for (size_t i = 3; i < pixels.size(); i += 4) n += pixels[i] != 0;
        return n;
    }
};

}  // namespace

TEST_F(LayerConvertTest, TextOf1500By1100BecomesExactlyItsPixels) {
    CPaintCanvas* canvas = Open(2048);
    const STV_RECT bound{100, 50, 1500, 1100};
    const int textID = 5;
    auto* text = new PatternTextLayer(textID, canvas->GetDatabase(), bound);
    canvas->InsertLayer(text);
    const STV_RECT view = text->GetViewPos();

    ASSERT_EQ(0, STVD_Layer_Convert(m_handle, textID, PAINT_LAYER));
    EXPECT_EQ(4, text->m_draws);  // two tile rows by two tile columns
    const int converted = STVD_Layer_GetActive(m_handle);
    ASSERT_NE(textID, converted);
    EXPECT_EQ(PAINT_LAYER, STVD_Layer_GetType(m_handle, converted));
    EXPECT_EQ(STVD_Layer_GetOrder(m_handle, textID) + 1, STVD_Layer_GetOrder(m_handle, converted));
    const STV_RECT restored = text->GetViewPos();
    EXPECT_EQ(std::make_tuple(view.x, view.y, view.width, view.height),
              std::make_tuple(restored.x, restored.y, restored.width, restored.height));

    EXPECT_EQ(0, Mismatches(converted, bound));
    // Nothing beyond the bound, although its cells reach further.
    EXPECT_EQ(0, Opaque(converted, STV_RECT{bound.x + bound.width, bound.y, 50, bound.height}));
    EXPECT_EQ(0, Opaque(converted, STV_RECT{bound.x, bound.y + bound.height, bound.width, 40}));
    EXPECT_EQ(0, Opaque(converted, STV_RECT{bound.x - 30, bound.y - 30, 30, 30}));

    // One undo takes the new layer away; one redo brings it back as it was.
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(nullptr, canvas->GetLayerFromLayerID(converted));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    ASSERT_NE(nullptr, canvas->GetLayerFromLayerID(converted));
    EXPECT_EQ(0, Mismatches(converted, STV_RECT{bound.x + 1000, bound.y + 1000, 500, 100}));
    EXPECT_EQ(4, text->m_draws);  // a redo draws nothing again
}

// The first change after an undo cuts the redo tail: an undone conversion
// takes its cells along, one that stays (a later stroke undone) keeps them,
// also when the document is opened again.
TEST_F(LayerConvertTest, ChangeAfterUndoKeepsConvertedCellsExactlyWhileTheConversionStays) {
    const STV_RECT bound{30, 20, 150, 90};
    for (const bool undoConversion : {true, false}) {
        SCOPED_TRACE(undoConversion ? "conversion undone" : "later stroke undone");
        m_path = storetest::NewDocPath("convert");
        CPaintCanvas* canvas = Open();
        canvas->InsertLayer(new PatternTextLayer(5, canvas->GetDatabase(), bound));
        Stroke(200, 200);
        ASSERT_EQ(0, STVD_Layer_Convert(m_handle, 5, PAINT_LAYER));
        const int converted = STVD_Layer_GetActive(m_handle);
        if (!undoConversion) Stroke(220, 30);  // on the converted layer, beside the text
        ASSERT_EQ(0, STVD_UndoStroke(m_handle));
        Stroke(10, 150);

        Reopen();
        if (undoConversion) {
            EXPECT_EQ(nullptr, Canvas()->GetLayerFromLayerID(converted));
            EXPECT_EQ(0, storetest::RawDb(m_path).Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE layerID = " +
                                                      std::to_string(converted)));
        } else {
            ASSERT_NE(nullptr, Canvas()->GetLayerFromLayerID(converted));
            EXPECT_EQ(0, Mismatches(converted, bound));
            EXPECT_EQ(0, Opaque(converted, STV_RECT{192, 0, 64, 64}));
        }
        STVD_CloseDatabase(m_handle);
        m_handle = nullptr;
    }
}
