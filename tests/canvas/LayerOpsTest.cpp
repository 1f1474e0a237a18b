// Layer operations through the function interface: order values, the active
// layer's rules, opacity, copies and conversions refused, bounds, clearing,
// and every recorded operation undone and redone.

#include <functional>
#include <tuple>

#include "CanvasOpsFixture.h"
#include "DocumentLimits.h"

using canvastest::CanvasOpsFixture;
using canvastest::FakeLayer;
using canvastest::Row;

namespace {

class LayerOpsTest : public CanvasOpsFixture {
protected:
    // A stand-in layer of another kind (the selection mask, a text layer).
    void InsertFake(int id, int type, double order, int active = 0) {
        Canvas()->InsertLayer(new FakeLayer(Row(id, type, order, active), Canvas()->GetDatabase()));
    }
    double OrderAt(int position) { return Canvas()->GetLayerAt(position)->GetOrderPara(); }
    bool Active(int id) { return Canvas()->GetLayerFromLayerID(id)->bActived(); }
    // Ids of the active layers other than the mask, bottom first.
    std::vector<int> ActiveLayers() {
        std::vector<int> ids;
        for (int i = 0; i < Canvas()->GetLayerCount(); ++i) {
            CVirtualLayer* layer = Canvas()->GetLayerAt(i);
            if (layer->bActived() && layer->GetLayerType() != SELECTION_LAYER) ids.push_back(layer->GetLayerID());
        }
        return ids;
    }
};

}  // namespace

TEST_F(LayerOpsTest, OrderValuesAtTheFrontAndAboveTheMask) {
    Open();
    ASSERT_DOUBLE_EQ(1.0, OrderAt(0));
    const int front = STVD_Layer_Add(m_handle, 0);
    EXPECT_EQ(front, Layer(0));
    EXPECT_DOUBLE_EQ(0.9, OrderAt(0));
    EXPECT_EQ(front, STVD_Layer_GetActive(m_handle));

    InsertFake(SELECTION_LAYER_ID, SELECTION_LAYER, 99999.0);
    EXPECT_EQ(2, STVD_Layer_GetCount(m_handle));
    const int top = STVD_Layer_Add(m_handle, Canvas()->GetLayerCount());
    EXPECT_EQ(top, Layer(3));
    EXPECT_DOUBLE_EQ(100000.0, OrderAt(3));
    EXPECT_EQ(3, STVD_Layer_GetCount(m_handle));
}

TEST_F(LayerOpsTest, ChangeOrderRules) {
    CPaintCanvas* canvas = Open();
    const int a = Layer(0);
    EXPECT_EQ(-1, STVD_Layer_ChangeOrder(m_handle, a, 0));  // a list of one
    const int b = STVD_Layer_Add(m_handle, 1);
    const int c = STVD_Layer_Add(m_handle, 2);
    const int events = canvas->GetLastEventIndex();
    EXPECT_EQ(0, STVD_Layer_ChangeOrder(m_handle, b, 1));  // its own place: nothing recorded
    EXPECT_EQ(events, canvas->GetLastEventIndex());
    EXPECT_EQ(-1, STVD_Layer_ChangeOrder(m_handle, b, 3));
    EXPECT_EQ(-1, STVD_Layer_ChangeOrder(m_handle, 77, 0));
    EXPECT_EQ(-1, STVD_Layer_GetOrder(m_handle, 77));  // not the bottom layer's 0

    ASSERT_EQ(0, STVD_Layer_ChangeOrder(m_handle, c, 0));  // to the front: 9/10 of the first
    EXPECT_EQ((std::vector<int>{c, a, b}), (std::vector<int>{Layer(0), Layer(1), Layer(2)}));
    EXPECT_DOUBLE_EQ(0.9, OrderAt(0));
    ASSERT_EQ(0, STVD_Layer_ChangeOrder(m_handle, c, 2));  // to the top: one above the last
    EXPECT_DOUBLE_EQ(OrderAt(1) + 1.0, OrderAt(2));
    ASSERT_EQ(0, STVD_Layer_ChangeOrder(m_handle, a, 1));  // between: the mean of the neighbours
    EXPECT_EQ((std::vector<int>{b, a, c}), (std::vector<int>{Layer(0), Layer(1), Layer(2)}));
    EXPECT_DOUBLE_EQ((OrderAt(0) + OrderAt(2)) * 0.5, OrderAt(1));
    EXPECT_EQ(events + 3, canvas->GetLastEventIndex());
    Reopen();  // the rows keep the order
    EXPECT_EQ((std::vector<int>{b, a, c}), (std::vector<int>{Layer(0), Layer(1), Layer(2)}));
}

// A move undone gives the layer back its own order value, not one worked out
// from the neighbours it has then: a deleted layer that an undo brings back
// afterwards lands where it was, below the moved one.
TEST_F(LayerOpsTest, UndoneMovesAndDeletesGiveTheOrderBack) {
    Open();
    const int a = Layer(0);                        // 1.0
    const int f = STVD_Layer_Add(m_handle, 1);     // 2.0
    const int h = STVD_Layer_Add(m_handle, 2);     // 3.0
    const int e = STVD_Layer_Add(m_handle, 2);     // 2.5
    const int g = STVD_Layer_Add(m_handle, 3);     // 2.75
    auto order = [&] {
        std::vector<int> ids;
        for (int i = 0; i < STVD_Layer_GetCount(m_handle); ++i) ids.push_back(Layer(i));
        return ids;
    };
    const std::vector<int> before = order();
    ASSERT_EQ((std::vector<int>{a, f, e, g, h}), before);
    ASSERT_EQ(0, STVD_Layer_Delete(m_handle, f, false));
    ASSERT_EQ(0, STVD_Layer_ChangeOrder(m_handle, e, 2));
    const std::vector<int> moved = order();
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(before, order());
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(moved, order());
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    Reopen();
    EXPECT_EQ(before, order());
}

// Exactly one layer is active. Only deleting the active layer moves
// activation: to the layer that was above it, or the new top, never to the
// mask. A stroke lands on the layer reported active.
TEST_F(LayerOpsTest, OnlyDeletingTheActiveLayerMovesActivation) {
    Open();
    const int a = Layer(0);
    const int b = STVD_Layer_Add(m_handle, 1);
    const int c = STVD_Layer_Add(m_handle, 2);
    ASSERT_EQ(0, STVD_Layer_Delete(m_handle, a, false));
    EXPECT_EQ(std::vector<int>{c}, ActiveLayers());
    const int d = STVD_Layer_Add(m_handle, 2);
    EXPECT_EQ(std::vector<int>{d}, ActiveLayers());
    EXPECT_EQ(d, STVD_Layer_GetActive(m_handle));
    Stroke(150, 90);
    EXPECT_GT(Painted(d, 128, 64), 0);
    EXPECT_EQ(0, Painted(c, 128, 64));
    EXPECT_EQ(0, Painted(b, 128, 64));

    ASSERT_EQ(0, STVD_Layer_SetActive(m_handle, b));
    EXPECT_EQ(std::vector<int>{b}, ActiveLayers());
    ASSERT_EQ(0, STVD_Layer_Delete(m_handle, b, false));  // the one above takes over
    EXPECT_EQ(std::vector<int>{c}, ActiveLayers());
    EXPECT_EQ(-1, STVD_Layer_Delete(m_handle, b, false));

    InsertFake(SELECTION_LAYER_ID, SELECTION_LAYER, 99999.0);
    ASSERT_EQ(0, STVD_Layer_SetActive(m_handle, d));
    ASSERT_EQ(0, STVD_Layer_Delete(m_handle, d, false));  // the mask above is passed over
    EXPECT_EQ(std::vector<int>{c}, ActiveLayers());
    EXPECT_FALSE(Active(SELECTION_LAYER_ID));
    EXPECT_EQ(Canvas()->GetLayerFromLayerID(c), Canvas()->GetRealActiveLayer());
    EXPECT_EQ(-1, STVD_Layer_SetActive(m_handle, c));
}

// Undoing an add or a copy gives back the layer that was active before it,
// not the neighbour of the removed layer.
TEST_F(LayerOpsTest, UndoOfAddOrCopyGivesBackTheLayerActiveBefore) {
    Open();
    const int a = Layer(0);
    const int b = STVD_Layer_Add(m_handle, 1);
    Stroke(150, 90);
    const int c = STVD_Layer_Add(m_handle, 2);
    ASSERT_EQ(0, STVD_Layer_SetActive(m_handle, a));
    const int d = STVD_Layer_Add(m_handle, 3);
    ASSERT_EQ(std::vector<int>{d}, ActiveLayers());
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(std::vector<int>{a}, ActiveLayers());
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(std::vector<int>{d}, ActiveLayers());
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));

    ASSERT_EQ(0, STVD_Layer_Copy(m_handle, b));  // directly above b, below c
    const int copy = STVD_Layer_GetActive(m_handle);
    ASSERT_EQ(2, STVD_Layer_GetOrder(m_handle, copy));
    EXPECT_EQ(std::vector<int>{copy}, ActiveLayers());
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(std::vector<int>{a}, ActiveLayers());
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{Layer(0), Layer(1), Layer(2)}));
    Stroke(20, 20);
    EXPECT_GT(Painted(a, 0, 0), 0);
    EXPECT_EQ(0, Painted(b, 0, 0));
    EXPECT_EQ(0, Painted(c, 0, 0));
}

// Setting the saved opacity changes nothing and reports -1, also after a
// preview at another value, which it takes back.
TEST_F(LayerOpsTest, OpacityPreviewsAndTheSavedValue) {
    CPaintCanvas* canvas = Open();
    const int a = Layer(0);
    const int events = canvas->GetLastEventIndex();
    EXPECT_EQ(-1, STVD_Layer_SetAlpha(m_handle, a, 255, true));
    EXPECT_EQ(0, STVD_Layer_SetAlpha(m_handle, a, 100, false));
    EXPECT_EQ(100, STVD_Layer_GetAlpha(m_handle, a));
    EXPECT_EQ(events, canvas->GetLastEventIndex());  // a preview records nothing
    EXPECT_EQ(-1, STVD_Layer_SetAlpha(m_handle, a, 255, false));
    EXPECT_EQ(255, STVD_Layer_GetAlpha(m_handle, a));
    EXPECT_EQ(0, STVD_Layer_SetAlpha(m_handle, a, 120, true));
    EXPECT_EQ(events + 1, canvas->GetLastEventIndex());
    EXPECT_EQ(-1, STVD_Layer_GetAlpha(m_handle, 77));
    EXPECT_EQ(-1, STVD_Layer_SetAlpha(m_handle, 77, 1, true));
    EXPECT_TRUE(STVD_Layer_IsVisible(m_handle, 77));
}

// Only layers with stored cells can be copied; a text layer converts to paint
// only, and a paint layer converts to nothing.
TEST_F(LayerOpsTest, CopiesAndConversionsRefused) {
    Open();
    const int paint = Layer(0);
    EXPECT_EQ(-1, STVD_Layer_Copy(m_handle, paint));  // nothing painted yet
    InsertFake(5, TEXT_LAYER, 2.0);
    EXPECT_EQ(-1, STVD_Layer_Copy(m_handle, 5));
    EXPECT_EQ(-1, STVD_Layer_Convert(m_handle, 5, TEXT_LAYER));
    EXPECT_EQ(-3, STVD_Layer_Convert(m_handle, 5, PAINT_LAYER));  // its bound is empty
    EXPECT_EQ(-2, STVD_Layer_Convert(m_handle, paint, TEXT_LAYER));
    EXPECT_EQ(-1, STVD_Layer_Convert(m_handle, 77, PAINT_LAYER));
    EXPECT_EQ(2, STVD_Layer_GetCount(m_handle));
}

TEST_F(LayerOpsTest, BoundsOfOneLayerAndOfAll) {
    CPaintCanvas empty;
    const STV_RECT none = empty.GetBoundRect(-1);
    EXPECT_EQ(std::make_tuple(0, 0, 0, 0), std::make_tuple(none.x, none.y, none.width, none.height));

    Open();
    const int a = Layer(0);
    Stroke(20, 20);
    const int b = STVD_Layer_Add(m_handle, 1);
    STVD_Layer_Add(m_handle, 2);  // empty: adds nothing to the union
    ASSERT_EQ(0, STVD_Layer_SetActive(m_handle, b));
    Stroke(140, 80);
    int x, y, w, h;
    EXPECT_EQ(0, STVD_GetBoundRect(m_handle, a, &x, &y, &w, &h));
    EXPECT_EQ(std::make_tuple(0, 0, 64, 64), std::make_tuple(x, y, w, h));
    EXPECT_EQ(0, STVD_GetBoundRect(m_handle, -1, &x, &y, &w, &h));
    EXPECT_EQ(std::make_tuple(0, 0, 192, 128), std::make_tuple(x, y, w, h));
    ASSERT_EQ(0, STVD_Layer_SetOffset(m_handle, a, -10, 300));
    EXPECT_EQ(0, STVD_GetBoundRect(m_handle, -1, &x, &y, &w, &h));
    EXPECT_EQ(std::make_tuple(-10, 64, 202, 300), std::make_tuple(x, y, w, h));
}

// Clearing a layer that is not active is a stroke of that layer: one undo
// gives its pixels back, one redo clears it again.
TEST_F(LayerOpsTest, ClearOfAnInactiveLayerIsUndone) {
    CPaintCanvas* canvas = Open();
    const int a = Layer(0);
    Stroke(20, 20);
    const int painted = Painted(a, 0, 0);
    STVD_Layer_Add(m_handle, 1);
    const int first = canvas->GetLastEventIndex() + 1;
    ASSERT_EQ(0, STVD_Layer_Clear(m_handle, a));
    EXPECT_EQ(0, Painted(a, 0, 0));
    EXPECT_EQ((std::vector<int>{BEGIN_ONE_STROKE, LAYER_CLEAR, END_ONE_STROKE}),
              EventClasses(canvas->GetDatabase(), first));
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(painted, Painted(a, 0, 0));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(0, Painted(a, 0, 0));
    EXPECT_EQ(-1, STVD_Layer_Clear(m_handle, 77));
}

// A copy is stored under its own step, also after a step that stored no
// cell: undone and followed by a new step, it leaves no cell behind.
TEST_F(LayerOpsTest, UndoneCopyAfterAStepWithoutCellsLeavesNoCells) {
    CPaintCanvas* canvas = Open();
    const int bottom = Layer(0);
    Stroke(20, 20);
    const int top = STVD_Layer_Add(m_handle, 1);
    ASSERT_EQ(0, STVD_Layer_Clear(m_handle, top));  // empty: stores nothing
    ASSERT_EQ(0, STVD_Layer_Copy(m_handle, bottom));
    const int copy = STVD_Layer_GetActive(m_handle);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    Stroke(100, 100);
    ASSERT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
    storetest::RawDb raw(m_path);
    EXPECT_EQ(0, raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE layerID = " + std::to_string(copy)));
}

// An offset a document could not read back is refused: the layer stays
// where it was, also after a reopen.
TEST_F(LayerOpsTest, OffsetPastTheDocumentsCoordinatesIsRefused) {
    Open();
    const int layer = Layer(0);
    ASSERT_EQ(0, STVD_Layer_SetOffset(m_handle, layer, 12, -7));
    EXPECT_EQ(-1, STVD_Layer_SetOffset(m_handle, layer, doclimits::kMaxCoordinate + 1, 0));
    EXPECT_EQ(-1, STVD_Layer_SetOffset(m_handle, layer, 0, -doclimits::kMaxCoordinate - 1));
    Reopen();
    int x = 0, y = 0;
    ASSERT_EQ(0, STVD_Layer_GetOffset(m_handle, layer, &x, &y));
    EXPECT_EQ((std::vector<int>{12, -7}), (std::vector<int>{x, y}));
}

// An import into a layer that is not active is a stroke of that layer: its
// events name it, and one undo takes the picture from it alone, one redo
// gives it back.
TEST_F(LayerOpsTest, ImportIntoAnInactiveLayerIsAStrokeOfThatLayer) {
    CPaintCanvas* canvas = Open();
    const int a = Layer(0);
    Stroke(20, 20);
    const int painted = Painted(a, 0, 0);
    const int b = STVD_Layer_Add(m_handle, 1);
    Stroke(150, 150);
    std::vector<unsigned char> picture(40 * 24 * 4);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : i % 251);
    const int first = canvas->GetLastEventIndex() + 1;
    ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(m_handle, a, picture.data(), 40, 24, 100, 30));
    EXPECT_EQ(40 * 24, Painted(a, 96, 0));
    EXPECT_EQ(0, Painted(b, 96, 0));
    EXPECT_EQ(b, STVD_Layer_GetActive(m_handle));
    ASSERT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
    EXPECT_EQ((std::vector<int>{BEGIN_ONE_STROKE, LAYER_IMPORT_IMAGE, END_ONE_STROKE}),
              EventClasses(canvas->GetDatabase(), first));
    EXPECT_EQ(3, storetest::RawDb(m_path).Int("SELECT COUNT(*) FROM EventDataInfo WHERE EventIndex >= " +
                                              std::to_string(first) + " AND Para1 = " + std::to_string(a)));

    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(0, Painted(a, 96, 0));
    EXPECT_EQ(painted, Painted(a, 0, 0));
    EXPECT_GT(Painted(b, 128, 128), 0);
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(40 * 24, Painted(a, 96, 0));
    EXPECT_GT(Painted(b, 128, 128), 0);
}

// ---- Every recorded operation undone and redone ----

namespace {

// What the layer list shows: per position the id, visibility, opacity,
// active flag and offset.
typedef std::vector<std::tuple<int, bool, int, bool, int, int>> ListState;

// A copy of a layer whose stored cells cannot all be read leaves those out,
// and says so as opening does: the document counts them as damaged.
TEST_F(LayerOpsTest, ACopyLeavingOutUnreadableCellsCountsThemAsDamage) {
    CPaintCanvas* canvas = Open();
    const int layer = Layer(0);
    Stroke(20, 20);
    Stroke(150, 90);
    ASSERT_EQ(0, canvas->GetDatabase()->WaitFinfishSaving());
    int damaged = 0;
    {
        storetest::RawDb raw(m_path);
        damaged = static_cast<int>(raw.Int("SELECT COUNT(*) FROM StrokesDataInfo WHERE posX = 2"));
        ASSERT_GT(damaged, 0);
        ASSERT_EQ(SQLITE_OK, raw.Exec("UPDATE StrokesDataInfo SET getData = x'00' WHERE posX = 2"));
    }
    STVD_DAMAGE damage;
    ASSERT_EQ(0, STVD_GetDamage(m_handle, &damage));
    ASSERT_EQ(0, STVD_Layer_Copy(m_handle, layer));
    const int copy = STVD_Layer_GetActive(m_handle);
    ASSERT_NE(layer, copy);
    EXPECT_GT(Painted(copy, 0, 0), 0);
    EXPECT_EQ(0, Painted(copy, 128, 64));
    EXPECT_EQ(1, STVD_TakeNewDamage(m_handle, &damage));  // news for the user, once
    EXPECT_EQ(0, STVD_TakeNewDamage(m_handle, &damage));
    EXPECT_EQ(1, STVD_GetDamage(m_handle, &damage));
    EXPECT_EQ(damaged, damage.lostCells);
    EXPECT_EQ(0, damage.lostRows);
    // The same rows met again (another copy, the copy redone) are no more
    // damage than they were.
    ASSERT_EQ(0, STVD_Layer_Copy(m_handle, layer));
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(1, STVD_GetDamage(m_handle, &damage));
    EXPECT_EQ(damaged, damage.lostCells);
    EXPECT_EQ(0, STVD_TakeNewDamage(m_handle, &damage));
}

struct OperationCase {
    const char* name;
    // Given the handle and the two layers (bottom a, painted; top b, active).
    std::function<int(STVD_CONTEXT, int, int)> operation;
};

class LayerOperationUndoTest : public LayerOpsTest, public ::testing::WithParamInterface<OperationCase> {
protected:
    ListState State() {
        ListState state;
        for (int i = 0; i < Canvas()->GetLayerCount(); ++i) {
            CVirtualLayer* layer = Canvas()->GetLayerAt(i);
            int x = 0, y = 0;
            layer->GetOffsetPos(x, y);
            state.emplace_back(layer->GetLayerID(), layer->bVisible(), layer->GetAlpha(), layer->bActived(), x, y);
        }
        return state;
    }
};

}  // namespace

TEST_P(LayerOperationUndoTest, UndoRestoresAndRedoRepeats) {
    Open();
    const int a = Layer(0);
    Stroke(20, 20);
    const int b = STVD_Layer_Add(m_handle, 1);
    const ListState before = State();
    ASSERT_EQ(0, GetParam().operation(m_handle, a, b) < 0 ? -1 : 0);
    const ListState after = State();
    ASSERT_NE(before, after);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(before, State());
    EXPECT_GT(Painted(a, 0, 0), 0);
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(after, State());
    EXPECT_EQ(-1, STVD_RedoStroke(m_handle));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, LayerOperationUndoTest,
    ::testing::Values(
        OperationCase{"Hide", [](STVD_CONTEXT h, int a, int) { return STVD_Layer_SetVisible(h, a, false); }},
        OperationCase{"Opacity", [](STVD_CONTEXT h, int a, int) { return STVD_Layer_SetAlpha(h, a, 90, true); }},
        OperationCase{"Reorder", [](STVD_CONTEXT h, int, int b) { return STVD_Layer_ChangeOrder(h, b, 0); }},
        OperationCase{"Offset", [](STVD_CONTEXT h, int a, int) { return STVD_Layer_SetOffset(h, a, 10, -20); }},
        OperationCase{"Activate", [](STVD_CONTEXT h, int a, int) { return STVD_Layer_SetActive(h, a); }},
        OperationCase{"Add", [](STVD_CONTEXT h, int, int) { return STVD_Layer_Add(h, 1); }},
        OperationCase{"DeleteInactive", [](STVD_CONTEXT h, int a, int) { return STVD_Layer_Delete(h, a, false); }},
        OperationCase{"DeleteActive", [](STVD_CONTEXT h, int, int b) { return STVD_Layer_Delete(h, b, false); }},
        OperationCase{"Copy", [](STVD_CONTEXT h, int a, int) { return STVD_Layer_Copy(h, a); }}),
    [](const ::testing::TestParamInfo<OperationCase>& info) { return std::string(info.param.name); });
