// Layer filter chains by layer id: adding, removing, parameters with and
// without recording, the one event each committed change records, and undo
// and redo of a chain.

#include <cstring>

#include "CImageFilter.h"
#include "CanvasOpsFixture.h"

using canvastest::CanvasOpsFixture;
using storetest::RawDb;

namespace {

class LayerFilterTest : public CanvasOpsFixture {
protected:
    VARIABLE_VALUE Float(float f) {
        VARIABLE_VALUE value;
        memset(&value, 0, sizeof(value));
        value.fValue = f;
        return value;
    }
    int FilterEvents() {
        EXPECT_EQ(0, Canvas()->GetDatabase()->WaitFinfishSaving());
        return static_cast<int>(RawDb(m_path).Int("SELECT COUNT(*) FROM EventDataInfo WHERE EventClass = 70"));
    }
};

}  // namespace

TEST_F(LayerFilterTest, ChainsGrowAndRefuseUnknownNames) {
    Open();
    const int a = Layer(0);
    ASSERT_EQ(0, STVD_Layer_SetAlpha(m_handle, a, 128, true));
    EXPECT_EQ(0, STVD_Layer_GetImageFiltersCount(m_handle, a));
    ASSERT_EQ(0, STVD_Layer_AddImageFilter(m_handle, a, "Brightness"));
    ASSERT_EQ(0, STVD_Layer_AddImageFilter(m_handle, a, "Contrast"));
    EXPECT_EQ(-1, STVD_Layer_AddImageFilter(m_handle, a, "Opacity"));
    EXPECT_EQ(-1, STVD_Layer_AddImageFilter(m_handle, 77, "Brightness"));
    EXPECT_EQ(2, STVD_Layer_GetImageFiltersCount(m_handle, a));
    EXPECT_EQ(-1, STVD_Layer_GetImageFiltersCount(m_handle, 77));
    char name[64] = "x";
    STVD_Layer_GetFilterName(m_handle, a, 1, name);
    EXPECT_STREQ("Contrast", name);
    STVD_Layer_GetFilterName(m_handle, a, 2, name);
    EXPECT_STREQ("", name);
    EXPECT_EQ(2, FilterEvents());

    // Only the first filter is drawn, with the layer's opacity as its first parameter.
    EXPECT_EQ(Canvas()->GetLayerFromLayerID(a)->GetFirstImageFilter()->GetFilterName(), "Brightness");
    EXPECT_FLOAT_EQ(0.0f, STVD_Layer_GetFilterParam(m_handle, a, 0, 0).fValue);  // "brightness"
    EXPECT_EQ(-1, STVD_Layer_GetFilterParam(m_handle, 77, 0, 0).nValue);
    EXPECT_EQ(0, STVD_Layer_GetFilterParam(m_handle, a, 5, 0).nValue);

    EXPECT_EQ(-1, STVD_Layer_RemoveImageFilter(m_handle, a, 2));
    ASSERT_EQ(0, STVD_Layer_RemoveImageFilter(m_handle, a, 0));
    STVD_Layer_GetFilterName(m_handle, a, 0, name);
    EXPECT_STREQ("Contrast", name);
    EXPECT_EQ(3, FilterEvents());
}

// A slider drag: values without recording, then one recorded value, give one
// event from the chain before the drag to the chain after it. The interface's
// parameter 0 is the one after the hidden opacity parameter.
TEST_F(LayerFilterTest, DragRecordsOneEventFromTheSavedChain) {
    CPaintCanvas* canvas = Open();
    const int a = Layer(0);
    ASSERT_EQ(0, STVD_Layer_AddImageFilter(m_handle, a, "Haze"));
    const std::string before = canvas->GetLayerFromLayerID(a)->GetImgFiltersSerialString();
    const int events = FilterEvents();
    STVD_Layer_SetFilterParam(m_handle, a, 0, 0, Float(0.3f), false);
    STVD_Layer_SetFilterParam(m_handle, a, 0, 0, Float(0.4f), false);
    EXPECT_EQ(events, FilterEvents());
    STVD_Layer_SetFilterParam(m_handle, a, 0, 0, Float(0.5f), true);
    EXPECT_EQ(events + 1, FilterEvents());
    EXPECT_FLOAT_EQ(0.5f, STVD_Layer_GetFilterParam(m_handle, a, 0, 0).fValue);
    EXPECT_FLOAT_EQ(0.5f, canvas->Layer_GetFilterParam(a, 0, 1).fValue);  // "distance"
    EXPECT_FLOAT_EQ(0.0f, canvas->Layer_GetFilterParam(a, 0, 2).fValue);  // "slope" untouched
    EXPECT_FLOAT_EQ(1.0f, canvas->Layer_GetFilterParam(a, 0, 0).fValue);  // opacity untouched
    RawDb raw(m_path);
    const std::vector<std::string> from = raw.Texts("SELECT FileNameFrom FROM EventDataInfo WHERE EventClass = 70 "
                                                    "ORDER BY EventIndex DESC LIMIT 1");
    ASSERT_EQ(1u, from.size());
    EXPECT_EQ(before, from[0]);
    EXPECT_EQ(-1, canvas->Layer_SetFilterParam(a, 0, 3, Float(1.0f), true));  // no such parameter
    EXPECT_EQ(-1, canvas->Layer_SetFilterParam(a, 1, 1, Float(1.0f), true));  // no such filter
}

// Undo and redo restore the chain, and a reopened document restores the
// latest chain of each layer.
TEST_F(LayerFilterTest, ChainsAreUndoneRedoneAndReopened) {
    CPaintCanvas* canvas = Open();
    const int a = Layer(0);
    ASSERT_EQ(0, STVD_Layer_AddImageFilter(m_handle, a, "Gamma"));
    STVD_Layer_SetFilterParam(m_handle, a, 0, 0, Float(1.25f), true);
    const std::string after = canvas->GetLayerFromLayerID(a)->GetImgFiltersSerialString();

    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_FLOAT_EQ(1.0f, STVD_Layer_GetFilterParam(m_handle, a, 0, 0).fValue);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(0, STVD_Layer_GetImageFiltersCount(m_handle, a));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(after, canvas->GetLayerFromLayerID(a)->GetImgFiltersSerialString());
    Reopen();
    EXPECT_EQ(after, Canvas()->GetLayerFromLayerID(a)->GetImgFiltersSerialString());
}
