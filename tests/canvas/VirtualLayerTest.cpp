// What every layer shares: the filter chain with its last saved form and its
// restore from the history, opacity previews and the row, the move and
// transform previews, and the thumbnail.

#include <memory>

#include "CPaintLayer.h"
#include "CanvasDocFixture.h"
#include "SerialFormats.h"

using canvastest::CanvasDocFixture;
using canvastest::FakeLayer;
using canvastest::Row;

namespace {

class VirtualLayerTest : public CanvasDocFixture<> {
protected:
    void SetUp() override {
        CanvasDocFixture<>::SetUp();
        m_db.reset(new CDatabase(m_path.c_str(), 8000));
        ASSERT_TRUE(m_db->IsOpen());
    }
    void TearDown() override {
        m_db.reset();
        CanvasDocFixture<>::TearDown();
    }

    std::vector<std::string> Names(CVirtualLayer& layer) {
        std::vector<std::string> names;
        for (int i = 0; i < layer.GetImageFiltersCount(); ++i) names.push_back(layer.GetFilterName(i));
        return names;
    }

    lk_layer_info StoredRow(int id) {
        std::vector<lk_layer_info> rows;
        EXPECT_EQ(0, m_db->GetLayerInfo(id, rows));
        return rows.empty() ? lk_layer_info() : rows.front();
    }

    std::unique_ptr<CDatabase> m_db;
};

}  // namespace

// Adding and removing filters keeps the chain in order and its last saved
// form in step; bad names and indexes change nothing.
TEST_F(VirtualLayerTest, FilterChainAddsAndRemovesInOrder) {
    FakeLayer layer(Row(1, PAINT_LAYER, 1.0, 1), m_db.get());
    EXPECT_EQ(0, layer.GetImageFiltersCount());
    EXPECT_EQ("", layer.GetLastSavedImgFiltersSerialString());
    for (const char* name : {"Brightness", "Contrast", "Gamma", "Hue"}) ASSERT_EQ(0, layer.AddImageFilter(name));
    EXPECT_EQ(-1, layer.AddImageFilter("NoSuchFilter"));
    EXPECT_EQ(4, layer.GetImageFiltersCount());
    EXPECT_EQ(layer.GetImgFiltersSerialString(), layer.GetLastSavedImgFiltersSerialString());

    ASSERT_EQ(0, layer.RemoveImageFilter(1));  // the middle
    ASSERT_EQ(0, layer.RemoveImageFilter(2));  // the last
    EXPECT_EQ((std::vector<std::string>{"Brightness", "Gamma"}), Names(layer));
    for (int bad : {-1, 2}) {
        EXPECT_EQ(-1, layer.RemoveImageFilter(bad));
        EXPECT_EQ("", layer.GetFilterName(bad));
        VARIABLE_VALUE value;
        value.fValue = 0.5f;
        EXPECT_EQ(-1, layer.SetFilterParam(bad, 1, value, true));
        EXPECT_EQ(0, layer.GetFilterParam(bad, 1).nValue);
    }
    ASSERT_EQ(0, layer.RemoveImageFilter(0));
    ASSERT_EQ(0, layer.RemoveImageFilter(0));  // the only one
    EXPECT_EQ(0, layer.GetImageFiltersCount());
    EXPECT_EQ(SerialStringAlgorithms({}), layer.GetLastSavedImgFiltersSerialString());
}

// A parameter change is saved only when committed; a new layer object takes
// its chain from the newest filter event of its layer, and a chain one filter
// longer or shorter is brought in line filter by filter.
TEST_F(VirtualLayerTest, FilterChainFollowsItsSerialForm) {
    FakeLayer first(Row(3, PAINT_LAYER, 1.0, 1), m_db.get());
    ASSERT_EQ(0, first.AddImageFilter("Brightness"));
    ASSERT_EQ(0, first.AddImageFilter("Contrast"));
    const std::string saved = first.GetLastSavedImgFiltersSerialString();
    VARIABLE_VALUE value;
    value.fValue = 0.25f;
    ASSERT_EQ(0, first.SetFilterParam(0, 1, value, false));
    EXPECT_EQ(saved, first.GetLastSavedImgFiltersSerialString());
    EXPECT_EQ(0.25f, first.GetFilterParam(0, 1).fValue);
    ASSERT_EQ(0, first.SetFilterParam(0, 1, value, true));
    const std::string chain = first.GetLastSavedImgFiltersSerialString();
    EXPECT_NE(saved, chain);

    myeventinfo event;
    event.EventIndex = 1;
    event.EventClass = LAYER_SET_FILTERS;
    event.Para1 = 3;
    event.FileName = chain;
    ASSERT_EQ(0, m_db->SaveEventInfo(&event));
    ASSERT_EQ(0, m_db->WaitFinfishSaving());
    FakeLayer restored(Row(3, PAINT_LAYER, 1.0, 1), m_db.get());
    EXPECT_EQ((std::vector<std::string>{"Brightness", "Contrast"}), Names(restored));
    EXPECT_EQ(0.25f, restored.GetFilterParam(0, 1).fValue);
    EXPECT_EQ(chain, restored.GetLastSavedImgFiltersSerialString());
    FakeLayer other(Row(4, PAINT_LAYER, 1.0, 1), m_db.get());
    EXPECT_EQ(0, other.GetImageFiltersCount());

    // One filter fewer drops the one that differs; one more restores it in place.
    FakeLayer target(Row(5, PAINT_LAYER, 1.0, 1), m_db.get());
    for (const char* name : {"Brightness", "Gamma", "Contrast"}) target.AddImageFilter(name);
    const std::string three = target.GetImgFiltersSerialString();
    ASSERT_EQ(0, restored.SetImageFiltersFromSerialString(three));
    EXPECT_EQ((std::vector<std::string>{"Brightness", "Gamma", "Contrast"}), Names(restored));
    ASSERT_EQ(0, restored.SetImageFiltersFromSerialString(chain));
    EXPECT_EQ((std::vector<std::string>{"Brightness", "Contrast"}), Names(restored));
    EXPECT_EQ(chain, restored.GetLastSavedImgFiltersSerialString());
}

// An opacity preview is drawn but not saved; the next row-saving setter
// saves it. Move and transform previews end as the operations say.
TEST_F(VirtualLayerTest, PreviewsAndTheRow) {
    FakeLayer layer(Row(2, PAINT_LAYER, 1.0, 1), m_db.get());
    layer.SaveLayerInfo();
    layer.SetAlpha(100, false);
    EXPECT_EQ(100, layer.GetAlpha());
    EXPECT_EQ(255, layer.GetLastSavedAlpha());
    EXPECT_EQ(255, StoredRow(2).nAlpha);
    layer.SetVisible(false);
    EXPECT_EQ(100, StoredRow(2).nAlpha);
    EXPECT_EQ(0, StoredRow(2).bVisible);
    layer.SetAlpha(50, true);
    EXPECT_EQ(50, layer.GetLastSavedAlpha());
    EXPECT_EQ(50, StoredRow(2).nAlpha);

    int x = 0, y = 0;
    EXPECT_EQ(-1, layer.GetPreviewMovingOffset(x, y));
    layer.PreviewMovingOffset(7, -3);
    ASSERT_EQ(0, layer.GetPreviewMovingOffset(x, y));
    EXPECT_EQ(7, x);
    EXPECT_EQ(-3, y);
    layer.MoveOffsetPos(7, -3);
    EXPECT_EQ(-1, layer.GetPreviewMovingOffset(x, y));
    EXPECT_EQ(7, StoredRow(2).nOffsetX);

    LKAffineTransform t = LKAffineTransformMake(2, 0, 0, 2, 5, 5), out;
    EXPECT_EQ(-1, layer.GetPreviewMovingTransform(out));
    layer.PreviewMovingTransform(t);
    ASSERT_EQ(0, layer.GetPreviewMovingTransform(out));
    EXPECT_EQ(2.0f, out.a);
    layer.CancelPreviewTransform();
    EXPECT_EQ(-1, layer.GetPreviewMovingTransform(out));
}

TEST_F(VirtualLayerTest, EveryKindHasAClearThumbnailOf256) {
    FakeLayer text(Row(6, TEXT_LAYER, 1.0, 0), m_db.get());
    lk_layer_info row = Row(7, PAINT_LAYER, 2.0, 0);
    CPaintLayer paint(&row, STV_RECT{0, 0, 64, 64}, m_db.get(), nullptr, nullptr, -1);
    for (CVirtualLayer* layer : {static_cast<CVirtualLayer*>(&text), static_cast<CVirtualLayer*>(&paint)}) {
        int w = 0, h = 0;
        ASSERT_EQ(0, layer->GetThumbSize(w, h));
        EXPECT_EQ(256, w);
        EXPECT_EQ(256, h);
        std::vector<unsigned char> pixels(256 * 256 * 4, 0xAA);
        ASSERT_EQ(0, layer->GetThumbBuffer(pixels.data()));
        EXPECT_EQ(std::vector<unsigned char>(256 * 256 * 4, 0), pixels);
    }
}
